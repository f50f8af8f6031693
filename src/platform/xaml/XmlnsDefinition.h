#pragma once

#include <string>

namespace platform::xaml {

// A markup namespace and the code namespace it stands for.
struct XmlnsDefinition {
  std::string XmlNamespace;
  std::string Namespace;
};

}  // namespace platform::xaml
