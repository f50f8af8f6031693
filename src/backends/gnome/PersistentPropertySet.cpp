/*
 * Presents the values of a shared SettingsFile as a property set. Reads go straight to the map in
 * memory; Insert and Remove change it first and then call save.
 */
#include "backends/gnome/PersistentPropertySet.h"

#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

bool PersistentPropertySet::HasKey(const std::string& key) const {
  return file_->values().count(key) != 0;
}

foundation::PropertyValue PersistentPropertySet::Lookup(const std::string& key) const {
  auto it = file_->values().find(key);
  if (it == file_->values().end())
    throw foundation::PlatformError(foundation::ErrorCode::NotFound, "no setting named " + key);
  return it->second;
}

bool PersistentPropertySet::Insert(const std::string& key, foundation::PropertyValue value) {
  auto& values = file_->values();
  auto it = values.find(key);
  const bool replaced = it != values.end();
  // An equal value skips the save. The result tells whether the key existed, not whether anything
  // changed.
  if (replaced && it->second == value) return true;
  values[key] = std::move(value);
  file_->save();
  return replaced;
}

void PersistentPropertySet::Remove(const std::string& key) {
  // Removing an unknown key causes no write.
  if (!HasKey(key)) return;
  file_->values().erase(key);
  file_->save();
}

}  // namespace platform::gnome
