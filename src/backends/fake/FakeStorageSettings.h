#pragma once

#include <map>
#include <string>

#include "platform/storage/IPropertySet.h"

namespace platform::fake {

// The local settings of the fake world, in memory.
class FakeStorageSettings final : public storage::IPropertySet {
 public:
  bool HasKey(const std::string& key) const override;
  foundation::PropertyValue Lookup(const std::string& key) const override;
  bool Insert(const std::string& key, foundation::PropertyValue value) override;
  void Remove(const std::string& key) override;
  std::size_t Size() const override { return values.size(); }

  std::map<std::string, foundation::PropertyValue> values;
  // When set, Insert and Remove throw PlatformError(AccessDenied) and change nothing.
  bool fail_writes = false;
};

}  // namespace platform::fake
