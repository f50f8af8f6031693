#pragma once

#include <functional>
#include <utility>

#include "platform/foundation/Object.h"

namespace platform::xaml {

// The arguments of Loaded, Click, Checked and Unchecked.
class RoutedEventArgs {
 public:
  RoutedEventArgs() = default;
  explicit RoutedEventArgs(foundation::ObjectPtr source) : source_(std::move(source)) {}
  // The element that raised the event.
  const foundation::ObjectPtr& OriginalSource() const { return source_; }

 private:
  foundation::ObjectPtr source_;
};

// sender: the element whose event it is.
using RoutedEventHandler = std::function<void(const foundation::ObjectPtr& sender, const RoutedEventArgs& e)>;

}  // namespace platform::xaml
