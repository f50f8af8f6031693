#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace platform::xaml {

enum class TypeKind { Primitive = 0, Metadata = 1, Custom = 2 };

// A type as markup and navigation name it: its full name ("vorta_scanner_free.MainPage").
struct TypeName {
  std::string Name;
  TypeKind Kind = TypeKind::Custom;
  friend bool operator==(const TypeName& a, const TypeName& b) { return a.Name == b.Name; }
};

// The full name under which the type information knows a C++ type; the compiler's name when no type of
// the type information was registered for it.
std::string registered_type_name(std::type_index type);

// The TypeName of T, as the type information knows it: Frame::Navigate(xaml_typename<MainPage>(), ...).
template <class T>
TypeName xaml_typename() {
  return TypeName{registered_type_name(std::type_index(typeid(T))), TypeKind::Custom};
}

}  // namespace platform::xaml
