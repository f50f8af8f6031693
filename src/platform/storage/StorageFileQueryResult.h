#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/storage/StorageFile.h"

namespace platform::storage {

// A folder's file query. GetFilesAsync serves up to max_count files from
// start_index on, in the query's order; an empty list once none is left.
class StorageFileQueryResult {
 public:
  virtual ~StorageFileQueryResult() = default;
  virtual foundation::IAsyncOperation<std::vector<StorageFilePtr>> GetFilesAsync(std::uint32_t start_index,
                                                                                 std::uint32_t max_count) = 0;
};

using StorageFileQueryResultPtr = std::shared_ptr<StorageFileQueryResult>;

}  // namespace platform::storage
