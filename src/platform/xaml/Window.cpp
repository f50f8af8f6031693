/*
 * Finds or creates the one window held by the platform services, and records its activations.
 */
#include "platform/xaml/Window.h"

#include "platform/foundation/Services.h"

namespace platform::xaml {

std::shared_ptr<Window> Window::Current() {
  auto window = foundation::Services::find<Window>();
  if (!window) {
    window = std::make_shared<Window>();
    foundation::Services::set<Window>(window);
  }
  return window;
}

void Window::Activate() {
  activated_ = true;
  ++activations_;
  // The presenter is told last, so it can already read the new state.
  NotifyPresenter("Activated");
}

}  // namespace platform::xaml
