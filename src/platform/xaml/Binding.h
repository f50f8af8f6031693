#pragma once

#include <string>
#include <utility>

#include "platform/foundation/Object.h"
#include "platform/xaml/BindingMode.h"

namespace platform::xaml {

// What a property is bound to: a property path of the data context ("nametext"; "" for the data context
// itself; "a.b" reads through a chain), or of an explicit Source.
//
// The markup's {Binding nametext} and {Binding checkboxchecked, Mode=TwoWay} become Bindings; code calls
// DependencyObject::SetBinding.
class Binding {
 public:
  Binding() = default;
  explicit Binding(std::string path, BindingMode mode = BindingMode::OneWay)
      : path_(std::move(path)), mode_(mode) {}

  const std::string& Path() const { return path_; }
  void Path(std::string path) { path_ = std::move(path); }
  BindingMode Mode() const { return mode_; }
  void Mode(BindingMode mode) { mode_ = mode; }
  // An explicit source; without one the binding reads the target's data context.
  const foundation::ObjectPtr& Source() const { return source_; }
  void Source(foundation::ObjectPtr source) { source_ = std::move(source); }

 private:
  std::string path_;
  BindingMode mode_ = BindingMode::OneWay;
  foundation::ObjectPtr source_;
};

}  // namespace platform::xaml
