#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/xaml/DependencyObject.h"
#include "platform/xaml/IXamlType.h"
#include "platform/xaml/TypeName.h"
#include "platform/xaml/ValueConverter.h"
#include "platform/xaml/XamlTypeInfoProvider.h"

// Builds the markup type record of a C++ type from lambdas; values are boxed and converted
// automatically from the lambdas' types:
//
//   XamlTypeBuilder<vortaItem>("vorta_scanner_free.vortaItem", "Object")
//       .Property("nametext", [](vortaItem& i) { return i.nametext(); })
//       .Property("checkboxchecked", [](vortaItem& i) { return i.checkboxchecked(); },
//                 [](vortaItem& i, std::optional<bool> v) { i.checkboxchecked(v); })
//       .Register();
//
//   XamlTypeBuilder<MainPage>("vorta_scanner_free.MainPage", "Windows.UI.Xaml.Controls.Page")
//       .Activator([] { return std::make_shared<MainPage>(); })
//       .Property("_DeleteButton", [](MainPage& p) { return p._DeleteButton(); })  //
//       "Windows.UI.Xaml.Controls.Button" .Register();
//
// A getter takes T& and returns the value; a setter takes T& and the value. The member's type name
// follows from the value's C++ type (a registered class by its full name); Typed() overrides it.

namespace platform::xaml {

namespace detail {
template <class F>
struct setter_traits : setter_traits<decltype(&F::operator())> {};
template <class C, class R, class A0, class A1>
struct setter_traits<R (C::*)(A0, A1) const> {
  using value = std::decay_t<A1>;
};
template <class C, class R, class A0, class A1>
struct setter_traits<R (C::*)(A0, A1)> {
  using value = std::decay_t<A1>;
};
template <class R, class A0, class A1>
struct setter_traits<R (*)(A0, A1)> {
  using value = std::decay_t<A1>;
};
}  // namespace detail

// The name under which the type information lists a value of C++ type V.
template <class V>
std::string value_type_name() {
  if constexpr (detail::is_optional<V>::value) {
    using U = typename V::value_type;
    if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, foundation::Uri>) {
      return value_type_name<U>();
    } else {
      return "Windows.Foundation.IReference`1<" + value_type_name<U>() + ">";
    }
  } else if constexpr (std::is_same_v<V, std::string>) {
    return "String";
  } else if constexpr (std::is_same_v<V, bool>) {
    return "Boolean";
  } else if constexpr (std::is_same_v<V, std::int32_t>) {
    return "Int32";
  } else if constexpr (std::is_same_v<V, std::uint32_t>) {
    return "UInt32";
  } else if constexpr (std::is_same_v<V, std::int64_t>) {
    return "Int64";
  } else if constexpr (std::is_same_v<V, std::uint64_t>) {
    return "UInt64";
  } else if constexpr (std::is_same_v<V, double>) {
    return "Double";
  } else if constexpr (std::is_same_v<V, float>) {
    return "Single";
  } else if constexpr (std::is_same_v<V, Visibility>) {
    return "Windows.UI.Xaml.Visibility";
  } else if constexpr (std::is_same_v<V, Thickness>) {
    return "Windows.UI.Xaml.Thickness";
  } else if constexpr (std::is_same_v<V, GridLength>) {
    return "Windows.UI.Xaml.GridLength";
  } else if constexpr (std::is_same_v<V, FontWeight>) {
    return "Windows.UI.Text.FontWeight";
  } else if constexpr (std::is_same_v<V, Color>) {
    return "Windows.UI.Color";
  } else if constexpr (std::is_same_v<V, foundation::Uri>) {
    return "Windows.Foundation.Uri";
  } else if constexpr (std::is_same_v<V, RepeatBehavior>) {
    return "Windows.UI.Xaml.Media.Animation.RepeatBehavior";
  } else if constexpr (std::is_same_v<V, foundation::ObjectPtr>) {
    return "Object";
  } else if constexpr (detail::is_shared_ptr<V>::value) {
    return registered_type_name(std::type_index(typeid(typename V::element_type)));
  } else if constexpr (std::is_enum_v<V>) {
    return registered_type_name(std::type_index(typeid(V)));
  } else {
    return "Object";
  }
}

template <class T>
class XamlTypeBuilder {
 public:
  XamlTypeBuilder(std::string full_name, std::string base_type_name)
      : full_name_(std::move(full_name)), base_type_name_(std::move(base_type_name)) {}

  XamlTypeBuilder& Activator(std::function<std::shared_ptr<T>()> activator) {
    activator_ = [activator = std::move(activator)]() -> foundation::ObjectPtr { return activator(); };
    return *this;
  }
  XamlTypeBuilder& DefaultActivator() {
    activator_ = []() -> foundation::ObjectPtr { return std::make_shared<T>(); };
    return *this;
  }

  // A read-only property.
  template <class G>
  XamlTypeBuilder& Property(std::string name, G getter) {
    using V = std::decay_t<std::invoke_result_t<G, T&>>;
    add(std::make_shared<IXamlMember>(std::move(name), value_type_name<V>(), IXamlMember::Kind::Property,
                                      make_getter(std::move(getter)), IXamlMember::Setter{}));
    return *this;
  }
  // A writable property; the empty object sets V's empty value.
  template <class G, class S>
  XamlTypeBuilder& Property(std::string name, G getter, S setter) {
    using V = typename detail::setter_traits<S>::value;
    return PropertyWithDefault(std::move(name), std::move(getter), std::move(setter), std::optional<V>{});
  }
  // A writable property whose empty value (for the empty object, as when a binding finds nothing) is
  // given here.
  template <class G, class S, class D>
  XamlTypeBuilder& PropertyWithDefault(std::string name, G getter, S setter, D empty) {
    using V = typename detail::setter_traits<S>::value;
    std::optional<V> fallback(std::move(empty));
    IXamlMember::Setter set = [setter = std::move(setter), fallback](foundation::Object& instance,
                                                                     const foundation::ObjectPtr& value) {
      T& self = cast(instance);
      if (!value && fallback) {
        setter(self, *fallback);
      } else {
        setter(self, convert_value<V>(value));
      }
    };
    add(std::make_shared<IXamlMember>(std::move(name), value_type_name<V>(), IXamlMember::Kind::Property,
                                      make_getter(std::move(getter)), std::move(set)));
    return *this;
  }
  // A collection property: markup children (or a property element's children) are added with adder,
  // which takes T& and the child object and throws ValueConversionError for a child that does not fit.
  template <class A>
  XamlTypeBuilder& Collection(std::string name, std::string type_name, A adder) {
    IXamlMember::Adder add_item = [adder = std::move(adder)](foundation::Object& instance,
                                                             const foundation::ObjectPtr& item) {
      adder(cast(instance), item);
    };
    add(std::make_shared<IXamlMember>(std::move(name), std::move(type_name), IXamlMember::Kind::Property,
                                      IXamlMember::Getter{}, IXamlMember::Setter{}, std::move(add_item)));
    return *this;
  }
  // An event, known by name (the component's Connect subscribes it).
  XamlTypeBuilder& Event(std::string name) {
    add(std::make_shared<IXamlMember>(std::move(name), "Event", IXamlMember::Kind::Event,
                                      IXamlMember::Getter{}, IXamlMember::Setter{}));
    return *this;
  }
  // An attached property that this type offers to elements of target_type_name; getter and setter take
  // the element (as Target&, a DependencyObject type).
  template <class Target, class G, class S>
  XamlTypeBuilder& Attached(std::string name, std::string target_type_name, G getter, S setter) {
    using V = typename detail::setter_traits<S>::value;
    IXamlMember::Getter get = [getter = std::move(getter)](foundation::Object& instance) {
      return box_value(getter(cast_target<Target>(instance)));
    };
    IXamlMember::Setter set = [setter = std::move(setter)](foundation::Object& instance,
                                                           const foundation::ObjectPtr& value) {
      setter(cast_target<Target>(instance), convert_value<V>(value));
    };
    add(std::make_shared<IXamlMember>(std::move(name), value_type_name<V>(), IXamlMember::Kind::Attached,
                                      std::move(get), std::move(set), IXamlMember::Adder{},
                                      std::move(target_type_name)));
    return *this;
  }
  // Overrides the type name of the member added last.
  XamlTypeBuilder& Typed(std::string type_name) {
    if (!members_.empty()) members_.back()->TypeName(std::move(type_name));
    return *this;
  }
  XamlTypeBuilder& ContentProperty(std::string name) {
    content_property_ = std::move(name);
    return *this;
  }

  IXamlTypePtr Build() const {
    return std::make_shared<IXamlType>(full_name_, base_type_name_, std::type_index(typeid(T)), activator_,
                                       std::vector<IXamlMemberPtr>(members_.begin(), members_.end()),
                                       content_property_);
  }
  IXamlTypePtr Register() const {
    auto type = Build();
    XamlTypeInfoProvider::Register(type);
    return type;
  }

 private:
  static T& cast(foundation::Object& instance) {
    auto* self = dynamic_cast<T*>(&instance);
    if (!self)
      throw ValueConversionError("the object is a " + instance.GetRuntimeClassName() +
                                 ", not the member's type");
    return *self;
  }
  template <class Target>
  static Target& cast_target(foundation::Object& instance) {
    auto* self = dynamic_cast<Target*>(&instance);
    if (!self)
      throw ValueConversionError("the property cannot be attached to a " + instance.GetRuntimeClassName());
    return *self;
  }
  template <class G>
  static IXamlMember::Getter make_getter(G getter) {
    return [getter = std::move(getter)](foundation::Object& instance) {
      return box_value(getter(cast(instance)));
    };
  }
  void add(std::shared_ptr<IXamlMember> member) {
    member->DeclaringTypeName(full_name_);
    members_.push_back(std::move(member));
  }

  std::string full_name_;
  std::string base_type_name_;
  IXamlType::Activator activator_;
  std::vector<std::shared_ptr<IXamlMember>> members_;
  std::string content_property_;
};

}  // namespace platform::xaml
