/*
 * Keeps the content object and, when it is an element, a second pointer to it as the visual child.
 * Both change together in Content, and other content leaves the element pointer null.
 */
#include "platform/xaml/ContentControl.h"

#include "platform/xaml/ValueConverter.h"

namespace platform::xaml {

ContentControl::~ContentControl() {
  if (content_element_) UIElement::OrphanChild(*this, *content_element_);
}

void ContentControl::Content(foundation::ObjectPtr value) {
  if (content_ == value) return;
  auto element = std::dynamic_pointer_cast<UIElement>(value);
  if (element) UIElement::AttachChild(*this, *element);
  UIElementPtr old = std::exchange(content_element_, element);
  content_ = std::move(value);
  if (old) UIElement::DetachChild(*this, *old);
  NotifyChanged("Content");
}

void ContentControl::Content(const std::string& text) {
  // Each box is a new object, so the pointer test in the other overload would miss an equal text;
  // the values are compared instead.
  if (!content_element_ && content_) {
    if (auto held = unbox_value<std::string>(content_); held && *held == text) return;
  }
  Content(box_value(text));
}

std::string ContentControl::ContentText() const {
  if (content_element_) return {};
  return value_to_text(content_);
}

}  // namespace platform::xaml
