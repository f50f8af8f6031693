/*
 * Serves bytes from memory in successive reads, each completed at once without a worker. Closing
 * frees the bytes, after which the size is 0 and reads fail.
 */
#include "backends/gnome/MemoryStream.h"

#include <algorithm>

#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes, std::string content_type)
    : bytes_(std::move(bytes)), content_type_(std::move(content_type)) {}

foundation::IAsyncOperation<std::vector<std::uint8_t>> MemoryStream::ReadAsync(std::uint32_t count) {
  if (closed_)
    return foundation::failed_operation<std::vector<std::uint8_t>>(std::make_exception_ptr(
        foundation::PlatformError(foundation::ErrorCode::InvalidOperation, "the stream is closed")));
  // Limited to what is left: with 10 bytes, position 8 and a count of 4, n is 2. At the end it is
  // 0 and the read returns an empty vector.
  const std::size_t n = std::min<std::size_t>(count, bytes_.size() - position_);
  std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                                bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + n));
  position_ += n;
  return foundation::completed_operation(std::move(out));
}

void MemoryStream::Close() {
  closed_ = true;
  bytes_.clear();
  bytes_.shrink_to_fit();
  position_ = 0;
}

}  // namespace platform::gnome
