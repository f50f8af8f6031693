#pragma once

// The tests' own storage objects, for what the fake world (backends/fake)
// does not do: thumbnail requests the test answers in any order, streams
// whose reads and closing the test sees, a folder without a property store;
// and bare files and folders for tests that need an item's names but no
// world. Every operation a double does not script fails with NotSupported.
// Everything else uses the fake world and its fault switches.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/RandomAccessStream.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageFolder.h"

namespace test_doubles {

namespace pf = platform::foundation;
namespace ps = platform::storage;

template <class T>
pf::IAsyncOperation<T> fails_with(pf::ErrorCode code, const char* message) {
  return pf::failed_operation<T>(std::make_exception_ptr(pf::PlatformError(code, message)));
}

template <class T>
pf::IAsyncOperation<T> unsupported() {
  return fails_with<T>(pf::ErrorCode::NotSupported, "not in this test double");
}

// A bare file: its names and type, and nothing else.
class File final : public ps::StorageFile {
 public:
  File(std::string display_name, std::string file_type)
      : display_name_(std::move(display_name)), file_type_(std::move(file_type)) {}

  std::string Path() const override { return "/test/" + Name(); }
  std::string Name() const override { return display_name_ + file_type_; }
  std::string DisplayName() const override { return display_name_; }
  std::string FileType() const override { return file_type_; }
  std::string DisplayType() const override { return "File"; }
  ps::StorageItemContentPropertiesPtr Properties() override { return nullptr; }
  pf::IAsyncOperation<ps::BasicPropertiesPtr> GetBasicPropertiesAsync() override {
    return unsupported<ps::BasicPropertiesPtr>();
  }
  pf::IAsyncAction DeleteAsync(ps::StorageDeleteOption) override { return unsupported<void>(); }
  pf::IAsyncOperation<ps::StorageItemThumbnailPtr> GetScaledImageAsThumbnailAsync(
      ps::ThumbnailMode, std::uint32_t, ps::ThumbnailOptions) override {
    return unsupported<ps::StorageItemThumbnailPtr>();
  }
  pf::IAsyncOperation<ps::IRandomAccessStreamPtr> OpenReadAsync() override {
    return unsupported<ps::IRandomAccessStreamPtr>();
  }

 private:
  std::string display_name_;
  std::string file_type_;
};

// A bare folder: its names, and no property store.
class Folder final : public ps::StorageFolder {
 public:
  explicit Folder(std::string name) : name_(std::move(name)) {}

  std::string Path() const override { return "/test/" + name_; }
  std::string Name() const override { return name_; }
  std::string DisplayName() const override { return name_; }
  ps::StorageItemContentPropertiesPtr Properties() override { return nullptr; }
  ps::StorageFileQueryResultPtr CreateFileQueryWithOptions(const ps::QueryOptions&) override {
    return nullptr;
  }
  pf::IAsyncOperation<std::vector<ps::StorageFolderPtr>> GetFoldersAsync() override {
    return unsupported<std::vector<ps::StorageFolderPtr>>();
  }
  pf::IAsyncAction DeleteAsync(ps::StorageDeleteOption) override { return unsupported<void>(); }

 private:
  std::string name_;
};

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
    return fails_with<T>(pf::ErrorCode::NotFound, "no stream for this file");
  }
};

}  // namespace test_doubles
