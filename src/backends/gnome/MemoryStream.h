#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/RandomAccessStream.h"

namespace platform::gnome {

// A read stream over bytes held in memory (a thumbnail picture).
class MemoryStream final : public storage::IRandomAccessStream {
 public:
  MemoryStream(std::vector<std::uint8_t> bytes, std::string content_type);

  std::uint64_t Size() const override { return bytes_.size(); }
  std::string ContentType() const override { return content_type_; }
  foundation::IAsyncOperation<std::vector<std::uint8_t>> ReadAsync(std::uint32_t count) override;
  void Close() override;

  // The bytes, for a consumer that takes a picture as a whole.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::string content_type_;
  std::size_t position_ = 0;
  bool closed_ = false;
};

}  // namespace platform::gnome
