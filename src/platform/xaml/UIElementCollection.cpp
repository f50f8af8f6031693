/*
 * Keeps a panel's list of children in step with their parent links. Append goes through InsertAt
 * and Remove through RemoveAt, so the link and the list change together there, and the owner is
 * notified last.
 */
#include "platform/xaml/UIElementCollection.h"

#include <algorithm>
#include <stdexcept>

namespace platform::xaml {

// Children may outlive the panel through other shared pointers, and their raw parent pointer would
// then dangle.
UIElementCollection::~UIElementCollection() {
  for (auto& child : items_) UIElement::OrphanChild(owner_, *child);
}

const UIElementPtr& UIElementCollection::GetAt(std::uint32_t index) const {
  if (index >= items_.size()) throw std::out_of_range("UIElementCollection: index out of range");
  return items_[index];
}

bool UIElementCollection::IndexOf(const UIElementPtr& element, std::uint32_t& index) const {
  auto it = std::find(items_.begin(), items_.end(), element);
  if (it == items_.end()) return false;
  index = static_cast<std::uint32_t>(it - items_.begin());
  return true;
}

void UIElementCollection::Append(UIElementPtr element) {
  InsertAt(Size(), std::move(element));
}

void UIElementCollection::InsertAt(std::uint32_t index, UIElementPtr element) {
  if (!element) throw std::invalid_argument("UIElementCollection: null element");
  if (index > items_.size()) throw std::out_of_range("UIElementCollection: index out of range");
  // Attaching comes first because it throws for a child of another parent; the list is then still
  // untouched.
  UIElement::AttachChild(owner_, *element);
  items_.insert(items_.begin() + index, std::move(element));
  changed();
}

void UIElementCollection::RemoveAt(std::uint32_t index) {
  // A copy of the pointer, not a reference into the list: it keeps the child alive after the
  // erase, until it is detached.
  UIElementPtr removed = GetAt(index);
  items_.erase(items_.begin() + index);
  UIElement::DetachChild(owner_, *removed);
  changed();
}

bool UIElementCollection::Remove(const UIElementPtr& element) {
  std::uint32_t index = 0;
  if (!IndexOf(element, index)) return false;
  RemoveAt(index);
  return true;
}

void UIElementCollection::Clear() {
  if (items_.empty()) return;
  std::vector<UIElementPtr> removed;
  // The list is already empty when the children are detached, and one notification covers them
  // all.
  removed.swap(items_);
  for (auto& child : removed) UIElement::DetachChild(owner_, *child);
  changed();
}

void UIElementCollection::changed() {
  owner_.NotifyPresenter("Children");
}

}  // namespace platform::xaml
