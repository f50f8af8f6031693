#pragma once

#include <stdexcept>
#include <string>

namespace platform::xaml {

// A value that does not convert to a property's type ("wide" for a width).
class ValueConversionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace platform::xaml
