#pragma once

#include <string_view>
#include <vector>

#include "platform/xaml/IXamlType.h"
#include "platform/xaml/TypeName.h"
#include "platform/xaml/XmlnsDefinition.h"

namespace platform::xaml {

// What the application answers when the markup asks for type records (App implements it by passing the
// questions on to its XamlTypeInfoProvider). The loader asks the current application first when it
// is one, then the registered records.
class IXamlMetadataProvider {
 public:
  virtual ~IXamlMetadataProvider() = default;
  virtual IXamlTypePtr GetXamlType(const TypeName& type) = 0;
  virtual IXamlTypePtr GetXamlType(std::string_view fullName) = 0;
  virtual std::vector<XmlnsDefinition> GetXmlnsDefinitions() = 0;
};

}  // namespace platform::xaml
