/*
 * Presents one node as a storage folder. Path and names come straight from the node, and listing,
 * querying and deletion go through the world. Copies of the node pointer share state, so a change
 * to the tree shows in folder objects already handed out.
 */
#pragma once

#include <memory>

#include "backends/fake/FakeStorageNode.h"
#include "platform/storage/StorageFolder.h"

namespace platform::fake {

class FakeStorageService;

// The storage folder of one fake node (see FakeStorageService).
class FakeStorageFolder final : public storage::StorageFolder {
 public:
  FakeStorageFolder(std::weak_ptr<FakeStorageService> world, FakeStorageNodePtr node);

  // Still answers after removal, since the node outlives its place in the tree.
  std::string Path() const override { return node_->path(); }
  std::string Name() const override { return node_->name(); }
  std::string DisplayName() const override { return node_->display_name(); }

  storage::StorageItemContentPropertiesPtr Properties() override;
  storage::StorageFileQueryResultPtr CreateFileQueryWithOptions(
      const storage::QueryOptions& options) override;
  foundation::IAsyncOperation<std::vector<storage::StorageFolderPtr>> GetFoldersAsync() override;
  foundation::IAsyncAction DeleteAsync(storage::StorageDeleteOption option) override;

  const FakeStorageNodePtr& node() const { return node_; }

 private:
  // Weak, so holding a folder does not keep the world alive.
  std::weak_ptr<FakeStorageService> world_;
  FakeStorageNodePtr node_;
};

}  // namespace platform::fake
