#pragma once

#include <gio/gio.h>

#include <memory>

#include "backends/gnome/GlibHandles.h"
#include "platform/net/IInputStream.h"

namespace platform::gnome {

// The body of a libsoup response, read with g_input_stream_read_bytes_async
// on the thread's GLib main context (the UI thread). Close() and the
// destructor close the stream asynchronously, after a read under way has
// ended; nothing waits for the network on the calling thread.
class SoupBodyStream final : public net::IInputStream {
 public:
  // Takes over the reference to stream.
  explicit SoupBodyStream(GInputStream* stream);
  ~SoupBodyStream() override;
  SoupBodyStream(const SoupBodyStream&) = delete;
  SoupBodyStream& operator=(const SoupBodyStream&) = delete;

  foundation::IAsyncOperation<std::vector<std::uint8_t>> ReadAsync(std::uint32_t count) override;
  void Close() override;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform::gnome
