#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/Object.h"
#include "platform/storage/QueryOptions.h"
#include "platform/storage/StorageEnums.h"
#include "platform/storage/StorageFileQueryResult.h"
#include "platform/storage/StorageItemContentProperties.h"

namespace platform::storage {

class StorageFolder;
using StorageFolderPtr = std::shared_ptr<StorageFolder>;

// A folder of the storage system. Backends derive from it.
class StorageFolder : public foundation::Object {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.Storage.StorageFolder"; }

  virtual std::string Path() const = 0;
  virtual std::string Name() const = 0;
  virtual std::string DisplayName() const = 0;

  virtual StorageItemContentPropertiesPtr Properties() = 0;
  // A query over the folder's own files (not those of its subfolders).
  virtual StorageFileQueryResultPtr CreateFileQueryWithOptions(const QueryOptions& options) = 0;
  // The direct subfolders, in the platform's order; symbolic links are not followed.
  virtual foundation::IAsyncOperation<std::vector<StorageFolderPtr>> GetFoldersAsync() = 0;
  virtual foundation::IAsyncAction DeleteAsync(StorageDeleteOption option = StorageDeleteOption::Default) = 0;
};

}  // namespace platform::storage
