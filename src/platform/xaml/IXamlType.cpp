/*
 * Answers questions about a markup type by following base-type names from record to record.
 * Records hold only the names of their relations, so each step asks XamlTypeInfoProvider, and a
 * base without a record ends the walk.
 */
#include "platform/xaml/IXamlType.h"

#include <stdexcept>

#include "platform/xaml/XamlTypeInfoProvider.h"

namespace platform::xaml {

std::shared_ptr<const IXamlType> IXamlMember::Type() const {
  return XamlTypeInfoProvider::Find(type_name_);
}

std::shared_ptr<const IXamlType> IXamlType::BaseType() const {
  if (base_type_name_.empty()) return nullptr;
  return XamlTypeInfoProvider::Find(base_type_name_);
}

foundation::ObjectPtr IXamlType::ActivateInstance() const {
  if (!activator_) throw std::logic_error("the type " + full_name_ + " cannot be created");
  return activator_();
}

IXamlMemberPtr IXamlType::GetMember(std::string_view name) const {
  // A depth limit guards against a base-type cycle in registered records.
  const IXamlType* type = this;
  // Keeps the base record under examination alive, since type is only a raw pointer into it.
  std::shared_ptr<const IXamlType> hold;
  for (int depth = 0; type && depth < 64; ++depth) {
    for (const auto& member : type->members_)
      if (member->Name() == name) return member;
    hold = type->BaseType();
    type = hold.get();
  }
  return nullptr;
}

IXamlMemberPtr IXamlType::ContentProperty() const {
  const IXamlType* type = this;
  std::shared_ptr<const IXamlType> hold;
  for (int depth = 0; type && depth < 64; ++depth) {
    // The nearest type that names a content property wins, but the lookup restarts at this type,
    // so a derived member of the same name is found first.
    if (!type->content_property_.empty()) return GetMember(type->content_property_);
    hold = type->BaseType();
    type = hold.get();
  }
  return nullptr;
}

bool IXamlType::IsAssignableTo(std::string_view type_name) const {
  const IXamlType* type = this;
  std::shared_ptr<const IXamlType> hold;
  for (int depth = 0; type && depth < 64; ++depth) {
    // Comparing the base name as well lets a type match a base that has no record of its own.
    if (type->full_name_ == type_name || type->base_type_name_ == type_name) return true;
    hold = type->BaseType();
    type = hold.get();
  }
  return false;
}

}  // namespace platform::xaml
