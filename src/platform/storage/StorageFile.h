#pragma once

#include <memory>
#include <string>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/Object.h"
#include "platform/storage/RandomAccessStream.h"
#include "platform/storage/StorageEnums.h"
#include "platform/storage/StorageItemContentProperties.h"

namespace platform::storage {

// A file of the storage system. Backends derive from it.
class StorageFile : public foundation::Object {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.Storage.StorageFile"; }

  virtual std::string Path() const = 0;
  virtual std::string Name() const = 0;
  // The name under which the system shows the file (without its type).
  virtual std::string DisplayName() const = 0;
  // The type with its leading dot (".jpg"); empty for a file without one.
  virtual std::string FileType() const = 0;
  // The system's description of the file type.
  virtual std::string DisplayType() const = 0;

  virtual StorageItemContentPropertiesPtr Properties() = 0;
  virtual foundation::IAsyncOperation<BasicPropertiesPtr> GetBasicPropertiesAsync() = 0;
  virtual foundation::IAsyncAction DeleteAsync(StorageDeleteOption option = StorageDeleteOption::Default) = 0;
  // Completes with a thumbnail stream, or with null when the file has none.
  virtual foundation::IAsyncOperation<StorageItemThumbnailPtr> GetScaledImageAsThumbnailAsync(
      ThumbnailMode mode, std::uint32_t requested_size, ThumbnailOptions options) = 0;
  virtual foundation::IAsyncOperation<IRandomAccessStreamPtr> OpenReadAsync() = 0;
};

using StorageFilePtr = std::shared_ptr<StorageFile>;

}  // namespace platform::storage
