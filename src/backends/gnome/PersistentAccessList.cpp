/*
 * Stores folder paths by token in a shared SettingsFile, saving after each change.
 */
#include "backends/gnome/PersistentAccessList.h"

#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

void PersistentAccessList::AddOrReplace(const std::string& token, const storage::StorageFolderPtr& folder) {
  if (!folder)
    throw foundation::PlatformError(foundation::ErrorCode::InvalidArgument, "no folder to remember");
  file_->values()[token] = folder->Path();
  file_->save();
}

std::string PersistentAccessList::path_of(const std::string& token) const {
  auto it = file_->values().find(token);
  if (it == file_->values().end()) return {};
  // An entry holding something other than text reads as empty, just like an unknown token, so
  // callers cannot tell these apart.
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return {};
}

}  // namespace platform::gnome
