#pragma once

#include <memory>

#include "platform/xaml/DependencyObject.h"
#include "platform/xaml/UIElement.h"

namespace platform::xaml {

// The application's window. Current() is the one window of the installed platform services (created
// there on first use, so each test world has its own). The presenter shows Content and follows the
// hook ("Content", "Activated").
class Window : public DependencyObject {
 public:
  static std::shared_ptr<Window> Current();

  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Window"; }

  const UIElementPtr& Content() const { return content_; }
  void Content(UIElementPtr value) { SetField(content_, std::move(value), "Content"); }

  // Shows the window and gives it the focus.
  void Activate();
  bool Activated() const { return activated_; }
  std::uint32_t ActivationCount() const { return activations_; }

 private:
  UIElementPtr content_;
  bool activated_ = false;
  std::uint32_t activations_ = 0;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace platform::xaml
