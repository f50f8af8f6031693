#pragma once

#include <memory>
#include <string>

#include "backends/gnome/SettingsFile.h"
#include "platform/storage/StorageItemAccessList.h"

namespace platform::gnome {

// The future-access list, kept in a settings file: each token's entry holds
// the folder's path. A list that cannot be saved still takes entries, for
// the life of the process (SettingsFile).
class PersistentAccessList final : public storage::StorageItemAccessList {
 public:
  explicit PersistentAccessList(std::shared_ptr<SettingsFile> file) : file_(std::move(file)) {}

  void AddOrReplace(const std::string& token, const storage::StorageFolderPtr& folder) override;

  // The path stored under token, or empty.
  std::string path_of(const std::string& token) const;

 private:
  std::shared_ptr<SettingsFile> file_;
};

}  // namespace platform::gnome
