#pragma once

#include <memory>
#include <string>

#include "platform/storage/StorageFolder.h"

namespace platform::storage {

// A list of storage items the application keeps access to, each under a
// token of its choice (the future-access list). Backends derive from it.
class StorageItemAccessList {
 public:
  virtual ~StorageItemAccessList() = default;
  // Stores the folder under token, replacing an earlier entry with the same
  // token. Throws foundation::PlatformError when the entry cannot be kept.
  virtual void AddOrReplace(const std::string& token, const StorageFolderPtr& folder) = 0;
};

using StorageItemAccessListPtr = std::shared_ptr<StorageItemAccessList>;

}  // namespace platform::storage
