/*
 * Swaps a user control's single child, attaching the new element before the old one is let go, so
 * a refused element leaves Content unchanged.
 */
#include "platform/xaml/UserControl.h"

namespace platform::xaml {

UserControl::~UserControl() {
  if (content_) UIElement::OrphanChild(*this, *content_);
}

void UserControl::Content(UIElementPtr value) {
  if (content_ == value) return;
  if (value) UIElement::AttachChild(*this, *value);
  UIElementPtr old = std::exchange(content_, std::move(value));
  if (old) UIElement::DetachChild(*this, *old);
  NotifyChanged("Content");
}

}  // namespace platform::xaml
