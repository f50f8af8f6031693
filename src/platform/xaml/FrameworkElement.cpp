/*
 * Supplies the tree walks behind Loaded and FindName, both depth first with the parent before its
 * children, and the public access to the local data context. The walks pass through elements that
 * are not FrameworkElements to reach those below them.
 */
#include "platform/xaml/FrameworkElement.h"

namespace platform::xaml {

namespace {

void raise_loaded(UIElement& element) {
  if (auto* fe = dynamic_cast<FrameworkElement*>(&element)) {
    fe->RaiseLoadedHere();
  }
  // Counted after this element's handlers have run, so children they add get Loaded too.
  const std::size_t count = element.VisualChildrenCount();
  for (std::size_t i = 0; i < count; ++i)
    if (auto child = element.VisualChild(i)) raise_loaded(*child);
}

FrameworkElementPtr find_name(UIElement& element, std::string_view name) {
  if (auto* fe = dynamic_cast<FrameworkElement*>(&element)) {
    if (fe->Name() == name) return std::static_pointer_cast<FrameworkElement>(fe->weak_from_this().lock());
  }
  const std::size_t count = element.VisualChildrenCount();
  for (std::size_t i = 0; i < count; ++i) {
    if (auto child = element.VisualChild(i)) {
      if (auto found = find_name(*child, name)) return found;
    }
  }
  return nullptr;
}

}  // namespace

void FrameworkElement::DataContext(foundation::ObjectPtr value) {
  SetLocalDataContext(std::move(value));
}

void FrameworkElement::ClearDataContext() {
  ClearLocalDataContext();
}

const ResourceDictionaryPtr& FrameworkElement::Resources() {
  if (!resources_) resources_ = std::make_shared<ResourceDictionary>();
  return resources_;
}

std::shared_ptr<FrameworkElement> FrameworkElement::FindName(std::string_view name) {
  // Unnamed elements hold an empty name, so an empty search would otherwise match the first of
  // them.
  if (name.empty()) return nullptr;
  return find_name(*this, name);
}

void FrameworkElement::RaiseLoaded() {
  raise_loaded(*this);
}

void FrameworkElement::RaiseLoadedHere() {
  // The event passes a shared pointer as sender, so the element must itself be held by one.
  foundation::ObjectPtr self = weak_from_this().lock();
  loaded_(self, RoutedEventArgs(self));
}

}  // namespace platform::xaml
