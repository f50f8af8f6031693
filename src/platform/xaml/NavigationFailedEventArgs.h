#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "platform/foundation/Object.h"
#include "platform/xaml/TypeName.h"

namespace platform::xaml {

// The arguments of a frame's NavigationFailed: the page type that could not be shown and why.
class NavigationFailedEventArgs {
 public:
  NavigationFailedEventArgs(TypeName page, std::exception_ptr error)
      : page_(std::move(page)), error_(std::move(error)) {}
  const TypeName& SourcePageType() const { return page_; }
  const std::exception_ptr& Exception() const { return error_; }
  bool Handled() const { return handled_; }
  void Handled(bool value) const { handled_ = value; }

 private:
  TypeName page_;
  std::exception_ptr error_;
  mutable bool handled_ = false;
};

using NavigationFailedEventHandler =
    std::function<void(const foundation::ObjectPtr& sender, const NavigationFailedEventArgs& e)>;

}  // namespace platform::xaml
