/*
 * Presents one node as a storage file. Names, path and types are read from the node at each call,
 * while operations that can fail or need delivery go through the world. Several file objects may
 * share a node and then see the same state.
 */
#pragma once

#include <memory>

#include "backends/fake/FakeStorageNode.h"
#include "platform/storage/StorageFile.h"

namespace platform::fake {

class FakeStorageService;

// The storage file of one fake node (see FakeStorageService).
class FakeStorageFile final : public storage::StorageFile {
 public:
  FakeStorageFile(std::weak_ptr<FakeStorageService> world, FakeStorageNodePtr node);

  // These getters neither log nor check for removal, so a deleted file still tells its path and
  // names.
  std::string Path() const override { return node_->path(); }
  std::string Name() const override { return node_->name(); }
  std::string DisplayName() const override { return node_->display_name(); }
  std::string FileType() const override { return node_->file_type(); }
  std::string DisplayType() const override { return node_->described_type(); }

  storage::StorageItemContentPropertiesPtr Properties() override;
  foundation::IAsyncOperation<storage::BasicPropertiesPtr> GetBasicPropertiesAsync() override;
  foundation::IAsyncAction DeleteAsync(storage::StorageDeleteOption option) override;
  foundation::IAsyncOperation<storage::StorageItemThumbnailPtr> GetScaledImageAsThumbnailAsync(
      storage::ThumbnailMode mode, std::uint32_t requested_size, storage::ThumbnailOptions options) override;
  foundation::IAsyncOperation<storage::IRandomAccessStreamPtr> OpenReadAsync() override;

  const FakeStorageNodePtr& node() const { return node_; }

 private:
  // Weak, so a file held by a caller does not prolong the world's life.
  std::weak_ptr<FakeStorageService> world_;
  // Shared and dereferenced without a check throughout, so it must not be null.
  FakeStorageNodePtr node_;
};

}  // namespace platform::fake
