#pragma once

#include <memory>

#include "backends/fake/FakeStorageNode.h"
#include "platform/storage/StorageItemContentProperties.h"

namespace platform::fake {

class FakeStorageService;

// The property store of a fake folder or file: "System.Size" (files),
// "System.FreeSpace" (folders), "System.DateAccessed" (files); image, music
// and video properties from the node's facts.
class FakeStorageItemProperties final : public storage::StorageItemContentProperties {
 public:
  FakeStorageItemProperties(std::weak_ptr<FakeStorageService> world, FakeStorageNodePtr node);

  foundation::IAsyncOperation<foundation::PropertyMapPtr> RetrievePropertiesAsync(
      std::vector<std::string> names) override;
  foundation::IAsyncOperation<storage::ImageProperties> GetImagePropertiesAsync() override;
  foundation::IAsyncOperation<storage::MusicProperties> GetMusicPropertiesAsync() override;
  foundation::IAsyncOperation<storage::VideoProperties> GetVideoPropertiesAsync() override;

 private:
  std::weak_ptr<FakeStorageService> world_;
  FakeStorageNodePtr node_;
};

}  // namespace platform::fake
