#pragma once

#include <memory>
#include <optional>

#include "platform/xaml/ButtonBase.h"

namespace platform::xaml {

// A button with a state: checked (true), unchecked (false) or, with IsThreeState, indeterminate (no
// value).
//
// Every change of IsChecked, by the code, by a binding or by a click, goes in this order: the value is
// stored; a two-way binding writes it to its source; the change hook hears "IsChecked"; then Checked,
// Unchecked or Indeterminate is raised. Setting the value already held does nothing. A click toggles
// (unchecked -> checked -> indeterminate with IsThreeState -> unchecked) and then raises Click.
class ToggleButton : public ButtonBase {
 public:
  std::string GetRuntimeClassName() const override {
    return "Windows.UI.Xaml.Controls.Primitives.ToggleButton";
  }

  std::optional<bool> IsChecked() const { return checked_; }
  void IsChecked(std::optional<bool> value);
  bool IsThreeState() const { return three_state_; }
  void IsThreeState(bool value) { SetField(three_state_, value, "IsThreeState"); }

  foundation::event_token Checked(const RoutedEventHandler& handler) { return checked_event_.add(handler); }
  void Checked(foundation::event_token token) { checked_event_.remove(token); }
  foundation::event_token Unchecked(const RoutedEventHandler& handler) {
    return unchecked_event_.add(handler);
  }
  void Unchecked(foundation::event_token token) { unchecked_event_.remove(token); }
  foundation::event_token Indeterminate(const RoutedEventHandler& handler) {
    return indeterminate_event_.add(handler);
  }
  void Indeterminate(foundation::event_token token) { indeterminate_event_.remove(token); }

 protected:
  void OnClick() override;

 private:
  std::optional<bool> checked_ = false;
  bool three_state_ = false;
  foundation::Event<const foundation::ObjectPtr&, const RoutedEventArgs&> checked_event_;
  foundation::Event<const foundation::ObjectPtr&, const RoutedEventArgs&> unchecked_event_;
  foundation::Event<const foundation::ObjectPtr&, const RoutedEventArgs&> indeterminate_event_;
};

using ToggleButtonPtr = std::shared_ptr<ToggleButton>;

}  // namespace platform::xaml
