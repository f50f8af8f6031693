#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/IAsyncOperation.h"

namespace platform::net {

// A readable stream of bytes whose length need not be known in advance, such
// as the body of an HTTP response that is still arriving.
//
// ReadAsync completes, on the UI thread, with the next bytes of the stream
// (at least one and at most count), or with no bytes at the end of the
// stream. It fails with a foundation::PlatformError when the bytes cannot be
// read (a connection lost before the body was complete, a closed stream). One
// read at a time: a read started while another is under way fails.
//
// Close() releases the stream (the destructor does too); later reads fail.
class IInputStream {
 public:
  virtual ~IInputStream() = default;
  virtual foundation::IAsyncOperation<std::vector<std::uint8_t>> ReadAsync(std::uint32_t count) = 0;
  virtual void Close() = 0;
};

using IInputStreamPtr = std::shared_ptr<IInputStream>;

}  // namespace platform::net
