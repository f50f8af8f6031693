#pragma once

#include <memory>

#include "platform/foundation/Event.h"
#include "platform/xaml/ContentControl.h"
#include "platform/xaml/RoutedEventArgs.h"

namespace platform::xaml {

// A clickable control.
class ButtonBase : public ContentControl {
 public:
  std::string GetRuntimeClassName() const override {
    return "Windows.UI.Xaml.Controls.Primitives.ButtonBase";
  }

  foundation::event_token Click(const RoutedEventHandler& handler) { return click_.add(handler); }
  void Click(foundation::event_token token) { click_.remove(token); }

  // ---- the platform's side ----
  // A click by the user (the presenter's click, a test): does nothing while the control is disabled;
  // otherwise OnClick (a toggle button changes its state there first), then Click. A handler's failure
  // propagates. The click is one turn of the UI thread (TurnEnd.h): the elements show what it changed
  // when it returns.
  void PerformClick();

 protected:
  virtual void OnClick();
  void RaiseClick();

 private:
  foundation::Event<const foundation::ObjectPtr&, const RoutedEventArgs&> click_;
};

using ButtonBasePtr = std::shared_ptr<ButtonBase>;

}  // namespace platform::xaml
