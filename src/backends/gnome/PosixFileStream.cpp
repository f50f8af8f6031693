/*
 * Reads an open file in sequence, doing the blocking work on a worker thread. Each read takes a
 * copy of the shared descriptor, the position and the path, so the worker never touches the stream
 * object. The position moves on only after the bytes have arrived, and one read at a time is
 * allowed.
 */
#include "backends/gnome/PosixFileStream.h"

#include <unistd.h>

#include <cerrno>

#include "backends/gnome/StorageErrors.h"
#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

using foundation::ErrorCode;
using foundation::IAsyncOperation;
using foundation::PlatformError;

PosixFileStream::PosixFileStream(StorageContextRef context, std::string path, UniqueFd fd, std::uint64_t size,
                                 std::string content_type)
    : context_(std::move(context)),
      path_(std::move(path)),
      fd_(std::make_shared<UniqueFd>(std::move(fd))),
      size_(size),
      content_type_(std::move(content_type)) {}

void PosixFileStream::Close() {
  // An empty fd_ is what marks the stream as closed, so closing twice is harmless.
  fd_.reset();
}

namespace {

std::vector<std::uint8_t> read_at(const UniqueFd& fd, std::uint64_t offset, std::uint32_t count,
                                  const std::string& path) {
  std::vector<std::uint8_t> buffer(count);
  std::size_t got = 0;
  // pread may return fewer bytes than asked, so the loop goes on until count is reached or the
  // file ends. It takes an explicit offset and leaves the descriptor's own position alone.
  while (got < count) {
    const ssize_t n = ::pread(fd.get(), buffer.data() + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw errno_error(errno, path);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  buffer.resize(got);
  return buffer;
}

}  // namespace

IAsyncOperation<std::vector<std::uint8_t>> PosixFileStream::ReadAsync(std::uint32_t count) {
  // Needs a stream owned by a shared_ptr. The pointer passed along lives in the coroutine and
  // keeps the stream alive while a read waits.
  return read(shared_from_this(), count);
}

IAsyncOperation<std::vector<std::uint8_t>> PosixFileStream::read(std::shared_ptr<PosixFileStream> self,
                                                                 std::uint32_t count) {
  if (!self->fd_)
    throw PlatformError(ErrorCode::InvalidOperation, "the stream is closed: " + display_path(self->path_));
  if (self->reading_)
    throw PlatformError(ErrorCode::InvalidOperation, "a read of this stream is already under way");
  auto context = self->context_.lock();
  if (!context) std::rethrow_exception(backend_gone());
  self->reading_ = true;
  // Clears the flag on every way out, exceptions included. It is set up only after the checks
  // above, so a refused second read does not clear the flag of the first.
  struct Reset {
    PosixFileStream* s;
    ~Reset() { s->reading_ = false; }
  } reset{self.get()};
  auto fd = self->fd_;
  const std::uint64_t offset = self->position_;
  std::string path = self->path_;
  // The operation is made apart from the co_await: a lambda temporary inside
  // a co_await expression is destroyed twice by some compilers.
  auto pending = context->run_blocking<std::vector<std::uint8_t>>(
      [fd = std::move(fd), offset, count, path = std::move(path)]() {
        return read_at(*fd, offset, count, path);
      });
  context.reset();  // a waiting read does not keep the backend alive
  auto bytes = co_await std::move(pending);
  // A failed read throws before this and leaves the position unchanged. In a 10-byte file, reads
  // of 4 move it to 4, 8 and 10, and the next read is empty.
  self->position_ += bytes.size();
  co_return bytes;
}

}  // namespace platform::gnome
