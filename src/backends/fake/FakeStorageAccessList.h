#pragma once

#include <map>
#include <memory>
#include <string>

#include "backends/fake/FakeWorldLog.h"
#include "platform/storage/StorageItemAccessList.h"

namespace platform::fake {

// The future-access list of the fake world, in memory: token -> folder.
class FakeStorageAccessList final : public storage::StorageItemAccessList {
 public:
  explicit FakeStorageAccessList(std::shared_ptr<FakeWorldLog> log) : log_(std::move(log)) {}

  void AddOrReplace(const std::string& token, const storage::StorageFolderPtr& folder) override;

  std::map<std::string, storage::StorageFolderPtr> entries;
  // When set, AddOrReplace throws PlatformError(AccessDenied) and changes nothing.
  bool fail_writes = false;

 private:
  std::shared_ptr<FakeWorldLog> log_;
};

}  // namespace platform::fake
