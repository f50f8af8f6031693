#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/PropertyValue.h"
#include "platform/storage/MediaProperties.h"

namespace platform::storage {

// A storage item's property store. RetrievePropertiesAsync completes with a
// map from each known property name to its value ("System.Size": uint64_t,
// "System.FreeSpace": uint64_t), or with a null map.
class StorageItemContentProperties {
 public:
  virtual ~StorageItemContentProperties() = default;
  virtual foundation::IAsyncOperation<foundation::PropertyMapPtr> RetrievePropertiesAsync(
      std::vector<std::string> names) = 0;
  virtual foundation::IAsyncOperation<ImageProperties> GetImagePropertiesAsync() = 0;
  virtual foundation::IAsyncOperation<MusicProperties> GetMusicPropertiesAsync() = 0;
  virtual foundation::IAsyncOperation<VideoProperties> GetVideoPropertiesAsync() = 0;
};

// A file's basic properties; RetrievePropertiesAsync serves
// "System.DateAccessed" (a foundation::DateTime).
class BasicProperties {
 public:
  virtual ~BasicProperties() = default;
  virtual std::uint64_t Size() const = 0;
  virtual foundation::IAsyncOperation<foundation::PropertyMapPtr> RetrievePropertiesAsync(
      std::vector<std::string> names) = 0;
};

using StorageItemContentPropertiesPtr = std::shared_ptr<StorageItemContentProperties>;
using BasicPropertiesPtr = std::shared_ptr<BasicProperties>;

}  // namespace platform::storage
