#pragma once

#include <array>
#include <memory>
#include <string>

#include "backends/gnome/PersistentAccessList.h"
#include "backends/gnome/PersistentPropertySet.h"
#include "backends/gnome/SettingsWriter.h"
#include "backends/gnome/StorageContext.h"
#include "backends/gnome/StorageLocations.h"
#include "platform/storage/IStorageService.h"

namespace platform::gnome {

// The storage service on the local file system: libraries, the application's
// data folder, its local settings and its future-access list (both persisted
// in the data folder, written atomically in the background).
//
// The constructor makes the data folder and reads the settings (start-up,
// before the main loop runs). When the data folder cannot be made, it says
// so once on stderr and the settings and the access list live in memory.
class GnomeStorageService final : public storage::IStorageService {
 public:
  GnomeStorageService(StorageContextPtr context, StorageLocations locations);
  ~GnomeStorageService() override;

  storage::StorageFolderPtr known_folder(storage::KnownFolderId id) override;
  storage::StorageFolderPtr local_folder() override;
  storage::IPropertySetPtr local_settings() override;
  storage::StorageItemAccessListPtr future_access_list() override;

  const StorageLocations& locations() const { return locations_; }
  std::string settings_path() const;
  std::string access_list_path() const;
  // Waits until every change so far is on the disk.
  void flush();

 private:
  StorageContextPtr context_;
  StorageLocations locations_;
  std::shared_ptr<SettingsWriter> writer_;
  std::shared_ptr<PersistentPropertySet> settings_;
  std::shared_ptr<PersistentAccessList> access_list_;
};

}  // namespace platform::gnome
