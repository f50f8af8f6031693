#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/foundation/Object.h"

namespace platform::xaml {

class IXamlType;

// One member of a markup type: a property (read-only or writable, possibly a collection that markup
// children are added to), an event (known by name only: the component's Connect wires it), or an
// attached property that the type offers to other elements ("Grid.Row": member "Row" of "Grid",
// attachable to elements of TargetTypeName).
//
// Values pass as Objects (see Boxed.h): GetValue boxes the property's value; SetValue converts the
// given object as the platform's type converters do (ValueConverter.h) and throws
// ValueConversionError when it does not convert. For an attached member the instance is the element
// it is attached to.
class IXamlMember {
 public:
  enum class Kind { Property, Event, Attached };
  using Getter = std::function<foundation::ObjectPtr(foundation::Object& instance)>;
  using Setter = std::function<void(foundation::Object& instance, const foundation::ObjectPtr& value)>;
  using Adder = std::function<void(foundation::Object& instance, const foundation::ObjectPtr& item)>;

  IXamlMember(std::string name, std::string type_name, Kind kind, Getter getter, Setter setter,
              Adder adder = {}, std::string target_type_name = {})
      : name_(std::move(name)),
        type_name_(std::move(type_name)),
        kind_(kind),
        getter_(std::move(getter)),
        setter_(std::move(setter)),
        adder_(std::move(adder)),
        target_type_name_(std::move(target_type_name)) {}

  const std::string& Name() const { return name_; }
  // The full name of the member's type ("String", "Windows.UI.Xaml.Controls.Button").
  const std::string& TypeName() const { return type_name_; }
  void TypeName(std::string name) { type_name_ = std::move(name); }
  // The type record of the member's type, when the type information has one.
  std::shared_ptr<const IXamlType> Type() const;
  // The type that declares the member ("Windows.UI.Xaml.Controls.Grid").
  const std::string& DeclaringTypeName() const { return declaring_type_name_; }
  void DeclaringTypeName(std::string name) { declaring_type_name_ = std::move(name); }
  // For an attached member: the type it attaches to.
  const std::string& TargetTypeName() const { return target_type_name_; }

  Kind MemberKind() const { return kind_; }
  bool IsEvent() const { return kind_ == Kind::Event; }
  bool IsAttachable() const { return kind_ == Kind::Attached; }
  bool IsReadOnly() const { return !setter_; }
  bool IsCollection() const { return static_cast<bool>(adder_); }

  foundation::ObjectPtr GetValue(foundation::Object& instance) const {
    if (!getter_) throw std::logic_error("member " + name_ + " has no value");
    return getter_(instance);
  }
  void SetValue(foundation::Object& instance, const foundation::ObjectPtr& value) const {
    if (!setter_) throw std::logic_error("member " + name_ + " is read-only");
    setter_(instance, value);
  }
  // Adds an item to a collection member (a panel's Children, a grid's RowDefinitions).
  void AddItem(foundation::Object& instance, const foundation::ObjectPtr& item) const {
    if (!adder_) throw std::logic_error("member " + name_ + " is not a collection");
    adder_(instance, item);
  }

 private:
  std::string name_;
  std::string type_name_;
  Kind kind_;
  Getter getter_;
  Setter setter_;
  Adder adder_;
  std::string target_type_name_;
  std::string declaring_type_name_;
};

using IXamlMemberPtr = std::shared_ptr<const IXamlMember>;

}  // namespace platform::xaml
