/*
 * Passes a click from PerformClick through the virtual OnClick to RaiseClick, so a subclass can
 * act before the handlers run.
 */
#include "platform/xaml/ButtonBase.h"

namespace platform::xaml {

void ButtonBase::PerformClick() {
  if (!IsEnabled()) return;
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
