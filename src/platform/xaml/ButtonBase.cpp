#include "platform/xaml/ButtonBase.h"

#include "platform/foundation/TurnEnd.h"

namespace platform::xaml {

void ButtonBase::PerformClick() {
  if (!IsEnabled()) return;
  // A click is a turn of the UI thread of its own: what it changes is on the elements when it returns.
  foundation::TurnScope turn;
  OnClick();
}

void ButtonBase::OnClick() {
  RaiseClick();
}

void ButtonBase::RaiseClick() {
  foundation::ObjectPtr self = weak_from_this().lock();
  click_(self, RoutedEventArgs(self));
}

}  // namespace platform::xaml
