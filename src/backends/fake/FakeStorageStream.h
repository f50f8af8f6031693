#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "backends/fake/FakeStorageNode.h"
#include "platform/storage/RandomAccessStream.h"

namespace platform::fake {

class FakeStorageService;

// A readable stream over a fake file's bytes (or a thumbnail's). Reads are
// delivered through the dispatcher; StreamRead on the node fails them.
// Counted in FakeStorageService::open_streams() until closed.
class FakeStorageStream final : public storage::IRandomAccessStream {
 public:
  // bytes: the stream's bytes; none: size bytes of the node's fixed pattern.
  FakeStorageStream(std::weak_ptr<FakeStorageService> world, FakeStorageNodePtr node,
                    std::optional<std::vector<std::uint8_t>> bytes, std::uint64_t size,
                    std::string content_type = {});
  ~FakeStorageStream() override;

  std::uint64_t Size() const override { return size_; }
  std::string ContentType() const override { return content_type_; }
  foundation::IAsyncOperation<std::vector<std::uint8_t>> ReadAsync(std::uint32_t count) override;
  void Close() override;

  bool closed() const { return closed_; }

 private:
  std::weak_ptr<FakeStorageService> world_;
  FakeStorageNodePtr node_;
  std::optional<std::vector<std::uint8_t>> bytes_;
  std::uint64_t size_;
  std::string content_type_;
  std::uint64_t position_ = 0;
  bool closed_ = false;
  std::shared_ptr<int> counter_;
};

}  // namespace platform::fake
