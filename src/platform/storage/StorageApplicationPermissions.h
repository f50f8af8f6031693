#pragma once

#include "platform/storage/StorageItemAccessList.h"

namespace platform::storage {

// StorageApplicationPermissions::FutureAccessList()->AddOrReplace(token, folder)
// (through IStorageService).
class StorageApplicationPermissions {
 public:
  StorageApplicationPermissions() = delete;
  // Throws std::logic_error when no storage service is installed.
  static StorageItemAccessListPtr FutureAccessList();
};

}  // namespace platform::storage
