#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/storage/RandomAccessStream.h"

namespace platform::storage {

// Reads bytes from a stream into a buffer, then hands them out:
//
//   DataReader reader(stream);
//   co_await reader.LoadAsync(n);
//   std::vector<std::uint8_t> bytes(n);
//   reader.ReadBytes(bytes);
//
// Closing the reader (Close() or its destructor) closes the stream as well.
class DataReader {
 public:
  explicit DataReader(IRandomAccessStreamPtr stream);
  ~DataReader();
  DataReader(const DataReader&) = delete;
  DataReader& operator=(const DataReader&) = delete;

  // Reads count more bytes from the stream into the buffer; completes with the
  // number loaded, which is less than count only at the end of the stream.
  // One load at a time: a second load while one runs throws
  // foundation::PlatformError(InvalidOperation), as does a load on a closed
  // reader. A stream failure fails the load.
  foundation::IAsyncOperation<std::uint32_t> LoadAsync(std::uint32_t count);

  // Bytes loaded and not yet read.
  std::uint32_t UnconsumedBufferLength() const;

  // Fills the whole of value from the loaded bytes. Throws
  // foundation::PlatformError(InvalidOperation) when fewer bytes are loaded
  // (nothing is consumed then) or the reader is closed.
  void ReadBytes(std::vector<std::uint8_t>& value);

  // Releases the reader and closes the stream; a load under way then fails.
  void Close();

 private:
  struct State;
  static foundation::IAsyncOperation<std::uint32_t> load(std::shared_ptr<State> state, std::uint32_t count);
  std::shared_ptr<State> state_;
};

}  // namespace platform::storage
