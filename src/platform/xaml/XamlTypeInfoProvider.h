#pragma once

#include <string_view>
#include <typeindex>

#include "platform/xaml/IXamlType.h"
#include "platform/xaml/TypeName.h"

namespace platform::xaml {

// The markup type information: the records of the platform's own types (every element, brush, run,
// definition, template, the animated-picture behaviour) and of the types the application registers
// (its page, its data items). A lookup of a name or type that nobody registered gives none.
//
// Records live in one process-wide registry: the platform's are there from the first lookup; the
// application registers its own once at start-up (a second record of the same full name replaces the
// first). Lookups and registration happen on the UI thread.
class XamlTypeInfoProvider {
 public:
  XamlTypeInfoProvider() = default;

  IXamlTypePtr GetXamlTypeByType(const TypeName& type) const { return GetXamlTypeByName(type.Name); }
  IXamlTypePtr GetXamlTypeByType(std::type_index type) const;
  IXamlTypePtr GetXamlTypeByName(std::string_view full_name) const;

  static void Register(IXamlTypePtr type);
  static IXamlTypePtr Find(std::string_view full_name);
  static IXamlTypePtr Find(std::type_index type);
};

}  // namespace platform::xaml
