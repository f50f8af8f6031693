#include "backends/gnome/GnomeStorageService.h"

#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/GnomeStorageFolder.h"

namespace platform::gnome {

GnomeStorageService::GnomeStorageService(StorageContextPtr context, StorageLocations locations)
    : context_(std::move(context)),
      locations_(StorageLocations::resolve(std::move(locations))),
      writer_(std::make_shared<SettingsWriter>()) {
  // Without a data folder the application still runs; its data lasts until it ends.
  const std::string unsaved = locations_.make_local_folder();
  settings_ = std::make_shared<PersistentPropertySet>(
      std::make_shared<SettingsFile>(settings_path(), writer_, unsaved));
  access_list_ = std::make_shared<PersistentAccessList>(
      std::make_shared<SettingsFile>(access_list_path(), writer_, unsaved));
}

// Flushes in the destructor body, while the writer and both stores still exist.
GnomeStorageService::~GnomeStorageService() {
  flush();
}

std::string GnomeStorageService::settings_path() const {
  return join_path(locations_.local_folder, "settings.txt");
}

std::string GnomeStorageService::access_list_path() const {
  return join_path(locations_.local_folder, "access-list.txt");
}

void GnomeStorageService::flush() {
  writer_->flush();
}

// Pictures is the starting choice, so an id that is neither music nor videos gets the pictures
// folder.
storage::StorageFolderPtr GnomeStorageService::known_folder(storage::KnownFolderId id) {
  const std::string* path = &locations_.pictures;
  if (id == storage::KnownFolderId::MusicLibrary) path = &locations_.music;
  if (id == storage::KnownFolderId::VideosLibrary) path = &locations_.videos;
  // A library whose folder is missing is an empty library.
  return GnomeStorageFolder::for_path(context_, *path, true);
}

storage::StorageFolderPtr GnomeStorageService::local_folder() {
  // Its free space is asked for even when the folder could not be made.
  return GnomeStorageFolder::for_path(context_, locations_.local_volume_folder());
}

storage::IPropertySetPtr GnomeStorageService::local_settings() {
  return settings_;
}

storage::StorageItemAccessListPtr GnomeStorageService::future_access_list() {
  return access_list_;
}

}  // namespace platform::gnome
