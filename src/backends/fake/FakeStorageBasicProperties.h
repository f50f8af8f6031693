/*
 * Gives a view of one node rather than a snapshot: the size is read from the node at each call.
 */
#pragma once

#include <memory>

#include "backends/fake/FakeStorageNode.h"
#include "platform/storage/StorageItemContentProperties.h"

namespace platform::fake {

class FakeStorageService;

// A fake file's basic properties: its size and "System.DateAccessed".
class FakeStorageBasicProperties final : public storage::BasicProperties {
 public:
  FakeStorageBasicProperties(std::weak_ptr<FakeStorageService> world, FakeStorageNodePtr node);

  std::uint64_t Size() const override { return node_->size; }
  foundation::IAsyncOperation<foundation::PropertyMapPtr> RetrievePropertiesAsync(
      std::vector<std::string> names) override;

 private:
  // Weak, so these properties do not keep the world alive; node_ is shared and stays readable
  // after the node leaves the tree.
  std::weak_ptr<FakeStorageService> world_;
  FakeStorageNodePtr node_;
};

}  // namespace platform::fake
