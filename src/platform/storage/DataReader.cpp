/*
 * Buffers bytes from a random access stream so that they can be taken out synchronously. LoadAsync
 * checks and marks the state, then the coroutine load appends to the buffer, from which ReadBytes
 * copies. The state is shared with the coroutine, so a load can outlast the reader object and
 * notice on resuming that it was closed.
 */
#include "platform/storage/DataReader.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/PlatformError.h"

namespace platform::storage {

using foundation::ErrorCode;
using foundation::IAsyncOperation;
using foundation::PlatformError;

struct DataReader::State {
  IRandomAccessStreamPtr stream;
  std::vector<std::uint8_t> buffer;  // loaded bytes; consumed from the front
  std::size_t consumed = 0;
  bool loading = false;
  bool closed = false;

  // Repeated calls do nothing, so Close() followed by the destructor closes the stream once.
  void close() {
    if (closed) return;
    closed = true;
    buffer.clear();
    consumed = 0;
    if (auto s = std::exchange(stream, nullptr)) s->Close();
  }
};

IAsyncOperation<std::uint32_t> DataReader::load(std::shared_ptr<State> state, std::uint32_t count) {
  struct Loading {
    State* s;
    ~Loading() { s->loading = false; }
  } guard{state.get()};
  std::uint32_t loaded = 0;
  while (loaded < count) {
    // The local copy keeps the stream object alive during the read, because close() empties
    // state->stream.
    auto stream = state->stream;
    auto bytes = co_await stream->ReadAsync(count - loaded);
    // Checked before the buffer is touched, since close() may have run during the wait and cleared
    // it.
    if (state->closed)
      throw PlatformError(ErrorCode::InvalidOperation, "the data reader was closed during a load");
    if (bytes.empty()) break;  // end of the stream
    // Reads may come back short, so the loop asks for the rest: 10 wanted and 6 received leaves 4.
    // The cap keeps an overlong answer from exceeding count. If a later read fails, bytes already
    // appended stay readable.
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), count - loaded));
    state->buffer.insert(state->buffer.end(), bytes.begin(), bytes.begin() + n);
    loaded += n;
  }
  co_return loaded;
}

DataReader::DataReader(IRandomAccessStreamPtr stream) : state_(std::make_shared<State>()) {
  if (!stream) throw PlatformError(ErrorCode::InvalidArgument, "a data reader needs a stream");
  state_->stream = std::move(stream);
}

DataReader::~DataReader() {
  state_->close();
}

IAsyncOperation<std::uint32_t> DataReader::LoadAsync(std::uint32_t count) {
  if (state_->closed) throw PlatformError(ErrorCode::InvalidOperation, "the data reader is closed");
  if (state_->loading) throw PlatformError(ErrorCode::InvalidOperation, "the data reader is already loading");
  state_->loading = true;
  return load(state_, count);
}

std::uint32_t DataReader::UnconsumedBufferLength() const {
  return static_cast<std::uint32_t>(state_->buffer.size() - state_->consumed);
}

void DataReader::ReadBytes(std::vector<std::uint8_t>& value) {
  if (state_->closed) throw PlatformError(ErrorCode::InvalidOperation, "the data reader is closed");
  if (value.size() > UnconsumedBufferLength())
    throw PlatformError(ErrorCode::InvalidOperation, "the data reader holds fewer bytes than asked for: " +
                                                         std::to_string(UnconsumedBufferLength()) + " of " +
                                                         std::to_string(value.size()));
  auto first = state_->buffer.begin() + static_cast<std::ptrdiff_t>(state_->consumed);
  std::copy(first, first + static_cast<std::ptrdiff_t>(value.size()), value.begin());
  state_->consumed += value.size();
  // Read bytes stay at the front until everything is consumed: with 10 loaded and 4 consumed,
  // reading 6 more empties the buffer and resets the offset.
  if (state_->consumed == state_->buffer.size()) {
    state_->buffer.clear();
    state_->consumed = 0;
  }
}

void DataReader::Close() {
  state_->close();
}

}  // namespace platform::storage
