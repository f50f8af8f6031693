/*
 * Maintains the parent links of the visual tree, which do not own the parent. Attaching and
 * detaching also tell the child that its inherited data context changed; orphaning only cuts the
 * link.
 */
#include "platform/xaml/UIElement.h"

#include <stdexcept>

namespace platform::xaml {

void UIElement::InheritanceChildren(std::vector<DependencyObject*>& out) const {
  const std::size_t count = VisualChildrenCount();
  for (std::size_t i = 0; i < count; ++i)
    if (auto child = VisualChild(i)) out.push_back(child.get());
}

void UIElement::AttachChild(UIElement& parent, UIElement& child) {
  if (child.parent_ == &parent) return;
  if (child.parent_)
    throw std::logic_error("the element already has a parent: " + child.GetRuntimeClassName());
  if (&child == &parent) throw std::logic_error("an element cannot contain itself");
  // If the walk to the root meets the child, linking it would close a loop and later walks up the
  // tree would never end.
  for (const UIElement* p = &parent; p; p = p->parent_)
    if (p == &child) throw std::logic_error("an element cannot contain its own ancestor");
  // Set before the call below, so that InheritanceParent already answers the new parent.
  child.parent_ = &parent;
  child.InheritedDataContextChanged();
}

void UIElement::DetachChild(UIElement& parent, UIElement& child) {
  if (child.parent_ != &parent) return;
  child.parent_ = nullptr;
  child.InheritedDataContextChanged();
}

void UIElement::OrphanChild(UIElement& parent, UIElement& child) {
  if (child.parent_ == &parent) child.parent_ = nullptr;
}

}  // namespace platform::xaml
