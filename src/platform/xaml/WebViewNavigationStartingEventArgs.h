#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Uri.h"

namespace platform::xaml {

// The arguments of a web view's NavigationStarting: the target, and Cancel to stop the navigation.
// Copies share one state (as a reference would), so a handler may set Cancel on its copy; Cancel
// counts only while the handlers run.
class WebViewNavigationStartingEventArgs {
 public:
  explicit WebViewNavigationStartingEventArgs(std::optional<foundation::Uri> uri)
      : state_(std::make_shared<State>(State{std::move(uri), false})) {}

  // The target; none for a navigation to no address.
  const std::optional<foundation::Uri>& Uri() const { return state_->uri; }
  bool Cancel() const { return state_->cancel; }
  void Cancel(bool value) const { state_->cancel = value; }

 private:
  struct State {
    std::optional<foundation::Uri> uri;
    bool cancel;
  };
  std::shared_ptr<State> state_;
};

}  // namespace platform::xaml
