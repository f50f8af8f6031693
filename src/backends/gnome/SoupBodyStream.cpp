/*
 * Reads a response body piece by piece and closes it without blocking, with one read under way at
 * a time. The state sits in a shared block that pending callbacks co-own, so the stream object may
 * be destroyed during a read. Close() then just cancels, and on_read starts the actual close,
 * because a GIO stream allows one pending operation at a time.
 */
#include "backends/gnome/SoupBodyStream.h"

#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

using foundation::ErrorCode;
using foundation::PlatformError;
using Bytes = std::vector<std::uint8_t>;

// What the stream object and its callbacks share: the callbacks may run after
// the object is gone.
struct SoupBodyStream::Shared {
  GObjectPtr<GInputStream> stream;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  bool reading = false;
  bool closed = false;
  bool close_started = false;

  void start_close(std::shared_ptr<Shared> self) {
    if (close_started) return;
    close_started = true;
    // The callback keeps the stream (and this state) alive until the close
    // has finished.
    auto keep = std::make_unique<std::shared_ptr<Shared>>(std::move(self));
    // No cancellable is passed: after Close() has interrupted a read, the shared one is already
    // cancelled and would make the close fail as well.
    g_input_stream_close_async(
        stream.get(), G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<Shared>> keep(static_cast<std::shared_ptr<Shared>*>(data));
          g_input_stream_close_finish(G_INPUT_STREAM(source), result, nullptr);
        },
        keep.release());
  }
};

namespace {

struct ReadCall {
  std::shared_ptr<SoupBodyStream::Shared> shared;
  foundation::AsyncCompleter<Bytes> done;
};

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ReadCall> call(static_cast<ReadCall*>(data));
  auto& shared = *call->shared;
  // Cleared before the completer runs, so code resumed by it can start the next read at once.
  shared.reading = false;
  GError* raw_error = nullptr;
  GBytes* raw_bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &raw_error);
  GErrorPtr error(raw_error);
  std::unique_ptr<GBytes, FnDeleter<g_bytes_unref>> bytes(raw_bytes);
  // Close() came during this read and left the closing to this callback. This also applies when
  // the data arrived before the cancellation took effect; the bytes are then still delivered
  // below.
  if (shared.closed) shared.start_close(call->shared);
  if (!bytes) {
    bool cancelled = error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED);
    std::string message = cancelled ? "the stream was closed while it was read"
                                    : std::string("the response body could not be read: ") +
                                          (error ? error->message : "unknown error");
    call->done.fail(PlatformError(cancelled ? ErrorCode::Cancelled : ErrorCode::NetworkError, message));
    return;
  }
  gsize size = 0;
  auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes.get(), &size));
  // At the end of the body GIO returns zero bytes, so the reader gets an empty vector rather than
  // an error.
  call->done.complete(Bytes(p, p + size));
}

}  // namespace

SoupBodyStream::SoupBodyStream(GInputStream* stream) : shared_(std::make_shared<Shared>()) {
  shared_->stream.reset(stream);
}

SoupBodyStream::~SoupBodyStream() {
  Close();
}

foundation::IAsyncOperation<Bytes> SoupBodyStream::ReadAsync(std::uint32_t count) {
  if (shared_->closed)
    return foundation::failed_operation<Bytes>(
        std::make_exception_ptr(PlatformError(ErrorCode::InvalidOperation, "the stream is closed")));
  if (shared_->reading)
    return foundation::failed_operation<Bytes>(
        std::make_exception_ptr(PlatformError(ErrorCode::InvalidOperation, "a read is already under way")));
  // The empty result looks the same as the end of the body, though the stream has not been
  // touched.
  if (count == 0) return foundation::completed_operation(Bytes());
  auto [op, done] = foundation::make_async<Bytes>();
  shared_->reading = true;
  auto call = std::make_unique<ReadCall>(ReadCall{shared_, std::move(done)});
  // release() hands the call to GIO; on_read takes ownership back, and it runs once for a
  // cancelled read too.
  g_input_stream_read_bytes_async(shared_->stream.get(), count, G_PRIORITY_DEFAULT,
                                  shared_->cancellable.get(), &on_read, call.release());
  return op;
}

void SoupBodyStream::Close() {
  if (shared_->closed) return;
  // Set before the cancellation so that on_read finds it and starts the close.
  shared_->closed = true;
  if (shared_->reading) {
    // The read ends with a cancellation; its callback starts the close.
    g_cancellable_cancel(shared_->cancellable.get());
  } else {
    shared_->start_close(shared_);
  }
}

}  // namespace platform::gnome
