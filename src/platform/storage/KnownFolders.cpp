/*
 * Each getter passes its own KnownFolderId to one shared helper, which looks up the installed
 * storage service on every call, so no folder or service is cached here.
 */
#include "platform/storage/KnownFolders.h"

#include "platform/foundation/Services.h"
#include "platform/storage/IStorageService.h"

namespace platform::storage {

namespace {
StorageFolderPtr library(KnownFolderId id) {
  return foundation::Services::get<IStorageService>().known_folder(id);
}
}  // namespace

StorageFolderPtr KnownFolders::PicturesLibrary() {
  return library(KnownFolderId::PicturesLibrary);
}

StorageFolderPtr KnownFolders::MusicLibrary() {
  return library(KnownFolderId::MusicLibrary);
}

StorageFolderPtr KnownFolders::VideosLibrary() {
  return library(KnownFolderId::VideosLibrary);
}

}  // namespace platform::storage
