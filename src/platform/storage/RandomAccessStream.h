#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/IAsyncOperation.h"

namespace platform::storage {

// A readable stream of bytes with a known size. Close() releases it (also done
// by the destructor); reading a closed stream fails.
class IRandomAccessStream {
 public:
  virtual ~IRandomAccessStream() = default;
  virtual std::uint64_t Size() const = 0;
  virtual std::string ContentType() const { return {}; }
  // Reads up to count bytes from the current position.
  virtual foundation::IAsyncOperation<std::vector<std::uint8_t>> ReadAsync(std::uint32_t count) = 0;
  virtual void Close() = 0;
};

using IRandomAccessStreamPtr = std::shared_ptr<IRandomAccessStream>;

// A thumbnail picture: a readable image stream.
using StorageItemThumbnail = IRandomAccessStream;
using StorageItemThumbnailPtr = std::shared_ptr<StorageItemThumbnail>;

}  // namespace platform::storage
