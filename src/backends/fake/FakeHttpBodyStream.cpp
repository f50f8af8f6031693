/*
 * Hands out a fixed body in slices, one read at a time. A read chooses its bytes and moves the
 * position at once, but its result arrives later through the UI dispatcher, and until then a
 * further read is refused. At the end of the body reads give an empty result, or an error if the
 * body was cut short.
 */
#include "backends/fake/FakeHttpBodyStream.h"

#include <algorithm>

#include "platform/foundation/Dispatcher.h"
#include "platform/foundation/PlatformError.h"

namespace platform::fake {

using foundation::ErrorCode;
using foundation::PlatformError;

FakeHttpBodyStream::FakeHttpBodyStream(std::string body, std::size_t chunk,
                                       std::optional<std::size_t> cut_after)
    : body_(std::move(body)), chunk_(chunk), cut_after_(cut_after) {}

foundation::IAsyncOperation<std::vector<std::uint8_t>> FakeHttpBodyStream::ReadAsync(std::uint32_t count) {
  using Bytes = std::vector<std::uint8_t>;
  ++reads_;
  if (closed_)
    return foundation::failed_operation<Bytes>(
        std::make_exception_ptr(PlatformError(ErrorCode::InvalidOperation, "the stream is closed")));
  if (*reading_)
    return foundation::failed_operation<Bytes>(
        std::make_exception_ptr(PlatformError(ErrorCode::InvalidOperation, "a read is already under way")));

  std::size_t end = std::min(body_.size(), cut_after_.value_or(body_.size()));
  std::size_t n = std::min<std::size_t>(count, end - position_);
  if (chunk_ > 0) n = std::min(n, chunk_);
  // With a 10-byte body cut after 4, a read of 8 returns 4 bytes; the next finds n at 0 and
  // breaks. A cut at or past the body's end gives an ordinary empty read instead.
  bool breaks = n == 0 && count > 0 && cut_after_ && *cut_after_ < body_.size();

  auto [op, done] = foundation::make_async<Bytes>();
  *reading_ = true;
  Bytes bytes(body_.begin() + static_cast<std::ptrdiff_t>(position_),
              body_.begin() + static_cast<std::ptrdiff_t>(position_ + n));
  position_ += n;
  // The flag is cleared before the completer is called, so code resumed by the result can start
  // the next read.
  foundation::ui_dispatcher().post(
      [reading = reading_, done = std::move(done), bytes = std::move(bytes), breaks]() mutable {
        *reading = false;
        if (breaks) {
          done.fail(PlatformError(ErrorCode::NetworkError,
                                  "the connection was closed before the body was complete"));
        } else {
          done.complete(std::move(bytes));
        }
      });
  return op;
}

void FakeHttpBodyStream::Close() {
  // A read already under way still delivers its result; those started later fail.
  closed_ = true;
}

}  // namespace platform::fake
