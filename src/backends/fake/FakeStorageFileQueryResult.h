#pragma once

#include <memory>

#include "backends/fake/FakeStorageNode.h"
#include "platform/storage/QueryOptions.h"
#include "platform/storage/StorageFileQueryResult.h"

namespace platform::fake {

class FakeStorageService;

// A fake folder's file query: each page is read from the tree as it stands
// when the page is requested (the folder's own files, in the order added,
// filtered by type).
class FakeStorageFileQueryResult final : public storage::StorageFileQueryResult {
 public:
  FakeStorageFileQueryResult(std::weak_ptr<FakeStorageService> world, FakeStorageNodePtr folder,
                             storage::QueryOptions options);

  foundation::IAsyncOperation<std::vector<storage::StorageFilePtr>> GetFilesAsync(
      std::uint32_t start_index, std::uint32_t max_count) override;

 private:
  bool matches(const FakeStorageNode& file) const;

  std::weak_ptr<FakeStorageService> world_;
  FakeStorageNodePtr folder_;
  storage::QueryOptions options_;
};

}  // namespace platform::fake
