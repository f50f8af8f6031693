#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/foundation/Object.h"

namespace platform::xaml {

// A value (a text, a number, a flag, a visibility, a colour, ...) held as an Object, so that the type
// information, the binding engine and the markup loader can pass every property value in one form.
//
//   auto v = box_value(std::string("Bold"));     // Boxed<std::string>
//   auto n = box_value(std::optional<bool>{});    // null: an absent value is the empty object
//   auto s = unbox_value<std::string>(v);         // std::optional<std::string>{"Bold"}
//
// Element and brush pointers are Objects already: box_value passes them through.
template <class T>
class Boxed final : public foundation::Object {
 public:
  explicit Boxed(T value) : value_(std::move(value)) {}
  std::string GetRuntimeClassName() const override { return "Windows.Foundation.IReference"; }
  const T& Value() const { return value_; }

 private:
  T value_;
};

namespace detail {
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_shared_ptr : std::false_type {};
template <class T>
struct is_shared_ptr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct is_object_ptr : std::false_type {};
template <class T>
struct is_object_ptr<std::shared_ptr<T>> : std::is_base_of<foundation::Object, T> {};
}  // namespace detail

template <class T>
foundation::ObjectPtr box_value(T value) {
  using V = std::decay_t<T>;
  if constexpr (detail::is_optional<V>::value) {
    if (!value) return nullptr;
    return box_value(std::move(*value));
  } else if constexpr (detail::is_object_ptr<V>::value) {
    return std::static_pointer_cast<foundation::Object>(std::move(value));
  } else {
    return std::make_shared<Boxed<V>>(std::move(value));
  }
}

inline foundation::ObjectPtr box_value(const char* text) {
  return box_value(std::string(text));
}
inline foundation::ObjectPtr box_value(std::string_view text) {
  return box_value(std::string(text));
}

// The value of a box of exactly T, or nothing (also for the empty object and other boxes).
template <class T>
std::optional<T> unbox_value(const foundation::ObjectPtr& object) {
  if (auto box = std::dynamic_pointer_cast<Boxed<T>>(object)) return box->Value();
  return std::nullopt;
}

}  // namespace platform::xaml
