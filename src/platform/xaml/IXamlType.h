#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/xaml/IXamlMember.h"

namespace platform::xaml {

// The markup type record of one type: its full name, its base type, its activator (how the markup and
// a frame create an instance), its members, and the member that markup content goes to.
// Build records with XamlTypeBuilder and register them with XamlTypeInfoProvider::Register.
class IXamlType {
 public:
  using Activator = std::function<foundation::ObjectPtr()>;

  IXamlType(std::string full_name, std::string base_type_name, std::type_index underlying,
            Activator activator, std::vector<IXamlMemberPtr> members, std::string content_property)
      : full_name_(std::move(full_name)),
        base_type_name_(std::move(base_type_name)),
        underlying_(underlying),
        activator_(std::move(activator)),
        members_(std::move(members)),
        content_property_(std::move(content_property)) {}

  const std::string& FullName() const { return full_name_; }
  const std::string& BaseTypeName() const { return base_type_name_; }
  // The base type's record, when registered.
  std::shared_ptr<const IXamlType> BaseType() const;
  std::type_index UnderlyingType() const { return underlying_; }

  bool IsConstructible() const { return static_cast<bool>(activator_); }
  // A new instance; throws std::logic_error when the type has no activator.
  foundation::ObjectPtr ActivateInstance() const;

  // The member of this type or of a base type; null when there is none.
  IXamlMemberPtr GetMember(std::string_view name) const;
  // This type's own members, in registration order.
  const std::vector<IXamlMemberPtr>& Members() const { return members_; }
  // The member that markup content (child elements, text) goes to, here or in a base type; null when
  // the type takes no content.
  IXamlMemberPtr ContentProperty() const;

  // Whether this type is type_name or derives from it.
  bool IsAssignableTo(std::string_view type_name) const;

 private:
  std::string full_name_;
  std::string base_type_name_;
  std::type_index underlying_;
  Activator activator_;
  std::vector<IXamlMemberPtr> members_;
  std::string content_property_;
};

using IXamlTypePtr = std::shared_ptr<const IXamlType>;

}  // namespace platform::xaml
