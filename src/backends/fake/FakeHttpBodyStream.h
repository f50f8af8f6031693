#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/IInputStream.h"

namespace platform::fake {

// The body of a scripted response. Each read completes through the UI
// dispatcher (a test pumps it) with at most `chunk` bytes (0: as many as
// asked). With `cut_after`, the body breaks off after that many bytes: the
// read that reaches the point fails with a NetworkError, as a connection
// lost in the middle of a body does. Closing is recorded.
class FakeHttpBodyStream final : public net::IInputStream {
 public:
  FakeHttpBodyStream(std::string body, std::size_t chunk = 0, std::optional<std::size_t> cut_after = {});

  foundation::IAsyncOperation<std::vector<std::uint8_t>> ReadAsync(std::uint32_t count) override;
  void Close() override;

  bool Closed() const { return closed_; }
  // How many reads were started, and how many bytes were handed out.
  std::size_t Reads() const { return reads_; }
  std::size_t Delivered() const { return position_; }

 private:
  std::string body_;
  std::size_t chunk_;
  std::optional<std::size_t> cut_after_;
  std::size_t position_ = 0;
  std::size_t reads_ = 0;
  bool closed_ = false;
  // Shared with the posted completion, which may run after the stream is gone.
  std::shared_ptr<bool> reading_ = std::make_shared<bool>(false);
};

}  // namespace platform::fake
