/*
 * Replaces the framed child, attaching the new one before detaching the old, and orphans a
 * remaining child on destruction.
 */
#include "platform/xaml/Border.h"

namespace platform::xaml {

Border::~Border() {
  if (child_) UIElement::OrphanChild(*this, *child_);
}

void Border::Child(UIElementPtr value) {
  if (child_ == value) return;
  if (value) UIElement::AttachChild(*this, *value);
  UIElementPtr old = std::exchange(child_, std::move(value));
  if (old) UIElement::DetachChild(*this, *old);
  NotifyChanged("Child");
}

}  // namespace platform::xaml
