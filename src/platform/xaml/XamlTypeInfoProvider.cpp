#include "platform/xaml/XamlTypeInfoProvider.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform::xaml {

void register_platform_types();  // PlatformTypes.cpp

namespace {

// The mutex is recursive because registry() holds it while register_platform_types runs, and a
// Register call made from there locks it again on the same thread.
struct Registry {
  std::recursive_mutex mutex;
  std::map<std::string, IXamlTypePtr, std::less<>> by_name;
  std::unordered_map<std::type_index, IXamlTypePtr> by_type;
  bool platform_registered = false;
};

Registry& registry() {
  static Registry r;
  std::lock_guard lock(r.mutex);
  // The flag is set before the call so that a nested registry() skips this block instead of
  // recursing without end.
  if (!r.platform_registered) {
    r.platform_registered = true;
    register_platform_types();
  }
  return r;
}

}  // namespace

std::string registered_type_name(std::type_index type) {
  if (auto found = XamlTypeInfoProvider::Find(type)) return found->FullName();
  return type.name();
}

IXamlTypePtr XamlTypeInfoProvider::GetXamlTypeByType(std::type_index type) const {
  return Find(type);
}

IXamlTypePtr XamlTypeInfoProvider::GetXamlTypeByName(std::string_view full_name) const {
  return Find(full_name);
}

void XamlTypeInfoProvider::Register(IXamlTypePtr type) {
  if (!type) return;
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.by_name[type->FullName()] = type;
  // The first record of a C++ type answers lookups by type (a platform class may stand for two records,
  // as ListView does for ListViewBase); a record that replaces one of the same name takes its place.
  auto it = r.by_type.find(type->UnderlyingType());
  if (it == r.by_type.end() || it->second->FullName() == type->FullName())
    r.by_type[type->UnderlyingType()] = type;
}

IXamlTypePtr XamlTypeInfoProvider::Find(std::string_view full_name) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.by_name.find(full_name);
  return it == r.by_name.end() ? nullptr : it->second;
}

IXamlTypePtr XamlTypeInfoProvider::Find(std::type_index type) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.by_type.find(type);
  return it == r.by_type.end() ? nullptr : it->second;
}

}  // namespace platform::xaml
