#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/gnome/StorageContext.h"
#include "backends/gnome/UniqueFd.h"
#include "platform/storage/RandomAccessStream.h"

namespace platform::gnome {

// A read stream over an open file. Reads run on a worker thread, one after
// the other from the current position; each read returns as many bytes as
// asked for unless the file ends first.
class PosixFileStream final : public storage::IRandomAccessStream,
                              public std::enable_shared_from_this<PosixFileStream> {
 public:
  PosixFileStream(StorageContextRef context, std::string path, UniqueFd fd, std::uint64_t size,
                  std::string content_type);

  std::uint64_t Size() const override { return size_; }
  std::string ContentType() const override { return content_type_; }
  foundation::IAsyncOperation<std::vector<std::uint8_t>> ReadAsync(std::uint32_t count) override;
  void Close() override;

 private:
  static foundation::IAsyncOperation<std::vector<std::uint8_t>> read(std::shared_ptr<PosixFileStream> self,
                                                                     std::uint32_t count);

  StorageContextRef context_;
  std::string path_;
  // Shared with reads in flight, so closing never pulls the descriptor from
  // under a worker: it is closed when the last of them lets go.
  std::shared_ptr<UniqueFd> fd_;
  std::uint64_t size_;
  std::string content_type_;
  std::uint64_t position_ = 0;
  bool reading_ = false;
};

}  // namespace platform::gnome
