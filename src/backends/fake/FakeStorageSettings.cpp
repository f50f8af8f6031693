/*
 * Stores settings in a plain map that tests can also read and change directly. Reads ignore
 * fail_writes; both writing methods test it before touching the map, so a refused write leaves the
 * contents as they were.
 */
#include "backends/fake/FakeStorageSettings.h"

#include "platform/foundation/PlatformError.h"

namespace platform::fake {

using foundation::ErrorCode;
using foundation::PlatformError;

bool FakeStorageSettings::HasKey(const std::string& key) const {
  return values.count(key) != 0;
}

foundation::PropertyValue FakeStorageSettings::Lookup(const std::string& key) const {
  auto it = values.find(key);
  if (it == values.end()) throw PlatformError(ErrorCode::NotFound, "no local setting \"" + key + "\"");
  return it->second;
}

// Returns true when an existing value was replaced: the first Insert of a key gives false, a
// second one true.
bool FakeStorageSettings::Insert(const std::string& key, foundation::PropertyValue value) {
  if (fail_writes)
    throw PlatformError(ErrorCode::AccessDenied, "access denied: the local settings cannot be written");
  auto [it, added] = values.insert_or_assign(key, std::move(value));
  return !added;
}

void FakeStorageSettings::Remove(const std::string& key) {
  if (fail_writes)
    throw PlatformError(ErrorCode::AccessDenied, "access denied: the local settings cannot be written");
  // Erasing an absent key does nothing and raises no error.
  values.erase(key);
}

}  // namespace platform::fake
