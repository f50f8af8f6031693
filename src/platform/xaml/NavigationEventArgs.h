#pragma once

#include <optional>
#include <utility>

#include "platform/foundation/Uri.h"

namespace platform::xaml {

// The arguments of a web view's LoadCompleted: the address that was loaded.
class NavigationEventArgs {
 public:
  explicit NavigationEventArgs(std::optional<foundation::Uri> uri) : uri_(std::move(uri)) {}
  const std::optional<foundation::Uri>& Uri() const { return uri_; }

 private:
  std::optional<foundation::Uri> uri_;
};

}  // namespace platform::xaml
