/*
 * Serves sequential reads from supplied bytes or a generated pattern, and keeps the service's
 * count of open streams. The data and the new position are settled during the call; the dispatcher
 * just delivers the result later.
 */
#include "backends/fake/FakeStorageStream.h"

#include <algorithm>

#include "backends/fake/FakeStorageService.h"

namespace platform::fake {

using foundation::ErrorCode;
using foundation::PlatformError;

FakeStorageStream::FakeStorageStream(std::weak_ptr<FakeStorageService> world, FakeStorageNodePtr node,
                                     std::optional<std::vector<std::uint8_t>> bytes, std::uint64_t size,
                                     std::string content_type)
    : world_(std::move(world)),
      node_(std::move(node)),
      bytes_(std::move(bytes)),
      size_(size),
      content_type_(std::move(content_type)) {
  if (auto w = world_.lock()) {
    // The counter is shared, not borrowed, so closing still works after the service is gone.
    counter_ = w->open_stream_counter();
    ++*counter_;
  }
}

FakeStorageStream::~FakeStorageStream() {
  Close();
}

void FakeStorageStream::Close() {
  // Makes a repeated Close harmless, including the one from the destructor, so the count drops
  // once per stream.
  if (closed_) return;
  closed_ = true;
  if (counter_) --*counter_;
}

foundation::IAsyncOperation<std::vector<std::uint8_t>> FakeStorageStream::ReadAsync(std::uint32_t count) {
  using Result = std::vector<std::uint8_t>;
  auto world = FakeStorageService::lock(world_);
  if (closed_)
    return world->deliver_failure<Result>(std::make_exception_ptr(
        PlatformError(ErrorCode::InvalidOperation, "the stream is closed: " + node_->path())));
  if (node_->fails(FakeStorageFault::StreamRead))
    return world->deliver_failure<Result>(
        FakeStorageService::fault_error(*node_, FakeStorageFault::StreamRead));
  // position_ does not pass size_, so the unsigned subtraction cannot wrap. With size 10, position
  // 8 and count 4, this reads 2 bytes; the next read returns an empty vector.
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - position_));
  Result out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto at = position_ + i;
    out[i] = bytes_ ? (*bytes_)[at] : static_cast<std::uint8_t>(at % 251);
  }
  // Advancing before delivery lets two reads issued back to back cover successive ranges. Reads
  // that failed above leave the position alone.
  position_ += n;
  return world->deliver(std::move(out));
}

}  // namespace platform::fake
