/*
 * Fills a picture's bytes from a stream and announces the change. SetSource gives each request a
 * generation number and hands the stream to Reader, which loops while reads complete at once and
 * otherwise resumes from a continuation. Every resumed step checks that the image still exists and
 * that its generation is unchanged, so an older stream cannot overwrite a newer one. Bytes gather
 * in a local buffer and reach the image only in Finish.
 */
#include "platform/xaml/BitmapImage.h"

#include <exception>

namespace platform::xaml {

namespace {
constexpr std::uint32_t kChunk = 1u << 20;
// 256 MiB. The size is tested before each read, so the buffer can pass this limit by the last
// chunk read.
constexpr std::uint64_t kMaxPicture = 256ull << 20;
}  // namespace

void BitmapImage::UriSource(std::optional<foundation::Uri> uri) {
  if (uri_ == uri) return;
  uri_ = std::move(uri);
  NotifyChanged("UriSource");
}

// Reads the stream chunk by chunk; goes on in the background when a read does not complete at once.
struct BitmapImage::Reader {
  static void Continue(std::weak_ptr<foundation::Object> weak, storage::IRandomAccessStreamPtr stream,
                       std::uint64_t generation, std::vector<std::uint8_t> bytes) {
    for (;;) {
      auto self = std::static_pointer_cast<BitmapImage>(weak.lock());
      // Holding self keeps the image alive for this pass of the loop; a newer SetSource has raised
      // generation_ and ends this read without touching the image.
      if (!self || self->generation_ != generation) return;
      if (bytes.size() >= stream->Size() || bytes.size() > kMaxPicture) {
        Finish(*self, std::move(bytes));
        return;
      }
      foundation::IAsyncOperation<std::vector<std::uint8_t>> op;
      try {
        op = stream->ReadAsync(kChunk);
      } catch (const std::exception&) {
        Finish(*self, {});
        return;
      }
      if (!op.done()) {
        // Let go of the image before waiting, so that a slow stream does not keep it alive.
        self.reset();
        auto shared_op =
            std::make_shared<foundation::IAsyncOperation<std::vector<std::uint8_t>>>(std::move(op));
        shared_op->then([weak, stream, generation, bytes = std::move(bytes), shared_op]() mutable {
          std::vector<std::uint8_t> chunk;
          bool failed = false;
          try {
            chunk = shared_op->get();
          } catch (const std::exception&) {
            failed = true;
          }
          auto self2 = std::static_pointer_cast<BitmapImage>(weak.lock());
          if (!self2 || self2->generation_ != generation) return;
          if (failed) {
            Finish(*self2, {});
            return;
          }
          // An empty chunk means the end of the data, even if Size() promised more; without this
          // test the loop would never finish.
          if (chunk.empty()) {
            Finish(*self2, std::move(bytes));
            return;
          }
          bytes.insert(bytes.end(), chunk.begin(), chunk.end());
          self2.reset();
          Continue(weak, stream, generation, std::move(bytes));
        });
        return;
      }
      std::vector<std::uint8_t> chunk;
      try {
        chunk = op.get();
      } catch (const std::exception&) {
        Finish(*self, {});
        return;
      }
      if (chunk.empty()) {
        Finish(*self, std::move(bytes));
        return;
      }
      bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
  }

  static void Finish(BitmapImage& image, std::vector<std::uint8_t> bytes) {
    // Equal bytes raise no notification, so setting the same picture again is silent.
    if (image.bytes_ == bytes) return;
    image.bytes_ = std::move(bytes);
    image.NotifyChanged("Bytes");
  }
};

void BitmapImage::SetSource(const storage::IRandomAccessStreamPtr& stream) {
  // Raised even for a null stream, so that a read still under way cannot refill the cleared
  // picture.
  const std::uint64_t generation = ++generation_;
  if (!stream) {
    Reader::Finish(*this, {});
    return;
  }
  // Set before any byte is read, so that a listener for "Bytes" already sees the new type.
  content_type_ = stream->ContentType();
  std::weak_ptr<foundation::Object> weak = weak_from_this();
  if (!weak.expired()) {
    Reader::Continue(weak, stream, generation, {});
    return;
  }
  // Not held by a shared_ptr: only what the stream answers at once can be read.
  std::vector<std::uint8_t> bytes;
  try {
    while (bytes.size() < stream->Size() && bytes.size() <= kMaxPicture) {
      auto op = stream->ReadAsync(kChunk);
      // There is no weak pointer for a continuation to check here, so a read that would have to
      // wait leaves the picture empty.
      if (!op.done()) {
        bytes.clear();
        break;
      }
      auto chunk = op.get();
      if (chunk.empty()) break;
      bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
  } catch (const std::exception&) {
    bytes.clear();
  }
  Reader::Finish(*this, std::move(bytes));
}

}  // namespace platform::xaml
