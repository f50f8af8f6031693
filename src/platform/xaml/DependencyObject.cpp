/*
 * Stores an object's attached values, bindings and local data context, and reports their changes
 * through NotifyChanged. Bindings find their target property through the type information, while
 * EffectiveDataContext climbs the parents to find the context that applies. A change of context
 * travels the other way: InheritedDataContextChanged refreshes this object's bindings, then
 * descends to the children that inherit.
 */
#include "platform/xaml/DependencyObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/xaml/BindingExpression.h"
#include "platform/xaml/XamlTypeInfoProvider.h"

namespace platform::xaml {

DependencyObject::DependencyObject() = default;

DependencyObject::~DependencyObject() {
  for (auto& b : bindings_) b->Unfollow();
}

foundation::ObjectPtr DependencyObject::GetAttachedValue(std::string_view name) const {
  for (const auto& [key, value] : attached_)
    if (key == name) return value;
  return nullptr;
}

// Also true for a name stored with a null value, which GetAttachedValue alone cannot tell from an
// unset one.
bool DependencyObject::HasAttachedValue(std::string_view name) const {
  return std::any_of(attached_.begin(), attached_.end(), [&](const auto& e) { return e.first == name; });
}

void DependencyObject::SetAttachedValue(std::string_view name, foundation::ObjectPtr value) {
  for (auto& [key, held] : attached_) {
    if (key == name) {
      // Compares pointers, not contents: two calls with box_value(1) pass two different boxes, so
      // the second still stores and notifies.
      if (held == value) return;
      held = std::move(value);
      NotifyChanged(name);
      // The hook may attach another value and reallocate the vector, so the loop must not continue
      // after notifying.
      return;
    }
  }
  attached_.emplace_back(std::string(name), std::move(value));
  NotifyChanged(name);
}

void DependencyObject::SetBinding(std::string_view property, const Binding& binding) {
  auto type = XamlTypeInfoProvider::Find(GetRuntimeClassName());
  if (!type) type = XamlTypeInfoProvider::Find(std::type_index(typeid(*this)));
  IXamlMemberPtr member = type ? type->GetMember(property) : nullptr;
  if (!member || member->IsEvent() || member->IsReadOnly())
    throw std::invalid_argument("no writable property '" + std::string(property) + "' to bind on " +
                                GetRuntimeClassName());
  // Comes after the check above, so a rejected property name leaves the earlier binding in place.
  ClearBinding(property);
  auto expression =
      std::make_shared<BindingExpression>(*this, std::string(property), binding, std::move(member));
  bindings_.push_back(expression);
  expression->Refresh(true);
}

void DependencyObject::ClearBinding(std::string_view property) {
  auto it = std::find_if(bindings_.begin(), bindings_.end(),
                         [&](const auto& b) { return b->Property() == property; });
  if (it == bindings_.end()) return;
  (*it)->Detach();
  bindings_.erase(it);
}

bool DependencyObject::HasBinding(std::string_view property) const {
  return std::any_of(bindings_.begin(), bindings_.end(),
                     [&](const auto& b) { return b->Property() == property; });
}

foundation::ObjectPtr DependencyObject::EffectiveDataContext() const {
  // The flag decides, not the pointer: a context set locally to null ends the search and hides the
  // parent's.
  for (const DependencyObject* o = this; o; o = o->InheritanceParent())
    if (o->has_data_context_) return o->data_context_;
  return nullptr;
}

void DependencyObject::NotifyChanged(std::string_view property) {
  const auto writes_back = [&](const std::shared_ptr<BindingExpression>& b) {
    return b->Mode() == BindingMode::TwoWay && b->Property() == property;
  };
  if (std::any_of(bindings_.begin(), bindings_.end(), writes_back)) {
    // Iterates over a copy because writing to the source can run code that adds or clears bindings
    // here.
    for (auto b : std::vector<std::shared_ptr<BindingExpression>>(bindings_))
      if (writes_back(b)) b->UpdateSource();
  }
  if (hook_) hook_(*this, property);
  OnPropertyChanged(property);
}

void DependencyObject::SetLocalDataContext(foundation::ObjectPtr context) {
  // Setting null where no local context exists still counts as a change, since it stops
  // inheritance.
  if (has_data_context_ && data_context_ == context) return;
  has_data_context_ = true;
  data_context_ = std::move(context);
  NotifyChanged("DataContext");
  InheritedDataContextChanged();
}

void DependencyObject::ClearLocalDataContext() {
  if (!has_data_context_) return;
  has_data_context_ = false;
  data_context_.reset();
  NotifyChanged("DataContext");
  InheritedDataContextChanged();
}

void DependencyObject::DetachBindings() {
  for (auto& b : bindings_) b->Detach();
  std::vector<DependencyObject*> children;
  InheritanceChildren(children);
  // Unlike a context change, this also enters children that have a data context of their own.
  for (DependencyObject* child : children)
    if (child) child->DetachBindings();
}

void DependencyObject::RefreshBindings() {
  if (bindings_.empty()) return;
  for (auto b : std::vector<std::shared_ptr<BindingExpression>>(bindings_)) b->Refresh();
}

void DependencyObject::InheritedDataContextChanged() {
  RefreshBindings();
  std::vector<DependencyObject*> children;
  InheritanceChildren(children);
  // A child with its own context is skipped with its whole subtree, because nothing below it reads
  // the context that changed.
  for (DependencyObject* child : children)
    if (child && !child->has_data_context_) child->InheritedDataContextChanged();
}

}  // namespace platform::xaml
