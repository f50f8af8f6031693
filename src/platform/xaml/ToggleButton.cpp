/*
 * Moves a toggle button through its states and raises the event that matches the new one; a click
 * picks the next state and goes through the same setter.
 */
#include "platform/xaml/ToggleButton.h"

namespace platform::xaml {

void ToggleButton::IsChecked(std::optional<bool> value) {
  if (checked_ == value) return;
  checked_ = value;
  NotifyChanged("IsChecked");
  // The locked pointer keeps the button alive while its handlers run.
  foundation::ObjectPtr self = weak_from_this().lock();
  const RoutedEventArgs args(self);
  if (!checked_) {
    indeterminate_event_(self, args);
  } else if (*checked_) {
    checked_event_(self, args);
  } else {
    unchecked_event_(self, args);
  }
}

void ToggleButton::OnClick() {
  std::optional<bool> next;
  if (checked_ == true) {
    next = three_state_ ? std::optional<bool>() : std::optional<bool>(false);
  } else if (checked_ == false) {
    next = true;
  } else {
    next = false;
  }
  IsChecked(next);
  RaiseClick();
}

}  // namespace platform::xaml
