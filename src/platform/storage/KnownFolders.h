#pragma once

#include "platform/storage/StorageFolder.h"

namespace platform::storage {

// The user's libraries (through IStorageService::known_folder). Each getter
// gives the library's folder, never null; throws std::logic_error when no
// storage service is installed.
class KnownFolders {
 public:
  KnownFolders() = delete;
  static StorageFolderPtr PicturesLibrary();
  static StorageFolderPtr MusicLibrary();
  static StorageFolderPtr VideosLibrary();
};

}  // namespace platform::storage
