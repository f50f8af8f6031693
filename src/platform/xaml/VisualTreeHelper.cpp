/*
 * Answers visual tree queries by casting the reference to UIElement; a null or non-element
 * reference counts as having no children and no parent.
 */
#include "platform/xaml/VisualTreeHelper.h"

#include <stdexcept>

#include "platform/xaml/UIElement.h"

namespace platform::xaml {

std::int32_t VisualTreeHelper::GetChildrenCount(const DependencyObjectPtr& reference) {
  auto* element = dynamic_cast<UIElement*>(reference.get());
  return element ? static_cast<std::int32_t>(element->VisualChildrenCount()) : 0;
}

DependencyObjectPtr VisualTreeHelper::GetChild(const DependencyObjectPtr& reference,
                                               std::int32_t childIndex) {
  auto* element = dynamic_cast<UIElement*>(reference.get());
  // With three children, 0 to 2 pass and 3 throws. A null or non-element reference throws for
  // every index, even 0.
  if (!element || childIndex < 0 || static_cast<std::size_t>(childIndex) >= element->VisualChildrenCount())
    throw std::out_of_range("VisualTreeHelper::GetChild: index out of range");
  return element->VisualChild(static_cast<std::size_t>(childIndex));
}

DependencyObjectPtr VisualTreeHelper::GetParent(const DependencyObjectPtr& reference) {
  auto* element = dynamic_cast<UIElement*>(reference.get());
  if (!element || !element->VisualParent()) return nullptr;
  // lock() yields null instead of throwing when no shared_ptr owns the parent any more.
  return std::static_pointer_cast<DependencyObject>(element->VisualParent()->weak_from_this().lock());
}

}  // namespace platform::xaml
