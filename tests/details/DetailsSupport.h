#pragma once

// The fixture of the file-details tests: a fake world, an English culture, a
// record of the failures that leave fire-and-forget operations, and test
// doubles for what the fake world cannot script: thumbnail requests the test
// completes in any order, and streams whose closing and reads the test sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/fake/FakeWorld.h"
#include "model/Recorder.h"
#include "model/vortaItem.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/Culture.h"
#include "support/FailureLog.h"

namespace details_test {

namespace pf = platform::foundation;
namespace ps = platform::storage;
using vorta_scanner_free::vortaItem;
using vorta_scanner_free::vortaItemPtr;

using test_support::FailureLog;

// A readable stream over bytes that answers every read at once, as a picture
// held in memory does. The test keeps a reference and looks at it afterwards.
class TrackedStream final : public ps::IRandomAccessStream {
 public:
  explicit TrackedStream(std::vector<std::uint8_t> bytes, std::string content_type = "image/png")
      : bytes_(std::move(bytes)), content_type_(std::move(content_type)) {}

  // The size the stream claims; by default the number of its bytes.
  std::uint64_t Size() const override { return claimed_size ? *claimed_size : bytes_.size(); }
  std::optional<std::uint64_t> claimed_size;
  std::string ContentType() const override {
    if (fail_at_once) throw pf::PlatformError(pf::ErrorCode::Fail, "the picture stream is broken");
    return content_type_;
  }
  pf::IAsyncOperation<std::vector<std::uint8_t>> ReadAsync(std::uint32_t count) override {
    ++reads;
    if (closed) throw pf::PlatformError(pf::ErrorCode::InvalidOperation, "read of a closed stream");
    if (fail_reads) throw pf::PlatformError(pf::ErrorCode::AccessDenied, "the picture cannot be read");
    const std::size_t n = std::min<std::size_t>(count, bytes_.size() - position_);
    std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + n));
    position_ += n;
    bytes_read += n;
    return pf::completed_operation(std::move(out));
  }
  void Close() override {
    if (!closed) ++closes;
    closed = true;
  }

  // Every call to ContentType() throws: a source the bitmap refuses.
  bool fail_at_once = false;
  // Every read throws.
  bool fail_reads = false;
  bool closed = false;
  int closes = 0;
  int reads = 0;
  std::size_t bytes_read = 0;

 private:
  std::vector<std::uint8_t> bytes_;
  std::string content_type_;
  std::size_t position_ = 0;
};

// A picture file whose thumbnail requests wait until the test answers them,
// in any order; every other operation fails.
class ScriptedPictureFile final : public ps::StorageFile {
 public:
  struct Request {
    ps::ThumbnailMode mode;
    std::uint32_t size;
    ps::ThumbnailOptions options;
    pf::AsyncCompleter<ps::StorageItemThumbnailPtr> answer;
  };

  std::string Path() const override { return "/scripted/picture.png"; }
  std::string Name() const override { return "picture.png"; }
  std::string DisplayName() const override { return "picture"; }
  std::string FileType() const override { return ".png"; }
  std::string DisplayType() const override { return "PNG image"; }
  ps::StorageItemContentPropertiesPtr Properties() override { return nullptr; }
  pf::IAsyncOperation<ps::BasicPropertiesPtr> GetBasicPropertiesAsync() override {
    return unsupported<ps::BasicPropertiesPtr>();
  }
  pf::IAsyncAction DeleteAsync(ps::StorageDeleteOption) override { return unsupported<void>(); }
  pf::IAsyncOperation<ps::StorageItemThumbnailPtr> GetScaledImageAsThumbnailAsync(
      ps::ThumbnailMode mode, std::uint32_t size, ps::ThumbnailOptions options) override {
    auto [op, answer] = pf::make_async<ps::StorageItemThumbnailPtr>();
    requests.push_back({mode, size, options, answer});
    return op;
  }
  pf::IAsyncOperation<ps::IRandomAccessStreamPtr> OpenReadAsync() override {
    return unsupported<ps::IRandomAccessStreamPtr>();
  }

  std::vector<Request> requests;

 private:
  template <class T>
  static pf::IAsyncOperation<T> unsupported() {
    return pf::failed_operation<T>(
        std::make_exception_ptr(pf::PlatformError(pf::ErrorCode::NotSupported, "not scripted")));
  }
};

// A file whose every opening hands out the next of the streams the test gave.
class StreamFile final : public ps::StorageFile {
 public:
  std::string Path() const override { return "/scripted/data.bin"; }
  std::string Name() const override { return "data.bin"; }
  std::string DisplayName() const override { return "data"; }
  std::string FileType() const override { return ".bin"; }
  std::string DisplayType() const override { return "BIN File"; }
  ps::StorageItemContentPropertiesPtr Properties() override { return nullptr; }
  pf::IAsyncOperation<ps::BasicPropertiesPtr> GetBasicPropertiesAsync() override {
    return failed<ps::BasicPropertiesPtr>();
  }
  pf::IAsyncAction DeleteAsync(ps::StorageDeleteOption) override { return failed<void>(); }
  pf::IAsyncOperation<ps::StorageItemThumbnailPtr> GetScaledImageAsThumbnailAsync(
      ps::ThumbnailMode, std::uint32_t, ps::ThumbnailOptions) override {
    return pf::completed_operation<ps::StorageItemThumbnailPtr>(nullptr);
  }
  pf::IAsyncOperation<ps::IRandomAccessStreamPtr> OpenReadAsync() override {
    if (streams.empty()) return failed<ps::IRandomAccessStreamPtr>();
    ps::IRandomAccessStreamPtr next = streams.front();
    streams.erase(streams.begin());
    return pf::completed_operation(std::move(next));
  }

  std::vector<ps::IRandomAccessStreamPtr> streams;

 private:
  template <class T>
  static pf::IAsyncOperation<T> failed() {
    return pf::failed_operation<T>(
        std::make_exception_ptr(pf::PlatformError(pf::ErrorCode::NotFound, "no stream for this file")));
  }
};

// A fake world with an English culture, for one test.
struct DetailsTest : ::testing::Test {
  platform::fake::FakeWorld world;
  platform::system::Culture::ScopedOverride culture{"en-US"};
  FailureLog failures;
  test_model::Recorder rec;

  // A file item for a file of the fake world, named as the scan names it.
  vortaItemPtr file_item(const std::string& path) {
    auto file = world.storage().storage_file(path);
    auto item = std::make_shared<vortaItem>();
    item->storageFile = file;
    item->name(file->Name());
    return item;
  }
  platform::fake::FakeStorageNode& node(const std::string& path) { return world.storage().node(path); }
};

}  // namespace details_test
