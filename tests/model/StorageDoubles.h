/*
 * Stands in for files and folders without touching the disk: names and paths are put together from
 * constructor arguments. What a test needs to steer goes through PropertyStore, which a Folder
 * hands out from Properties() and which passes a request on to the test's function. The remaining
 * asynchronous calls share unsupported(), so a test that strays into one gets a failed operation.
 */
#pragma once

// Minimal storage objects for the model's and the helpers' tests: a file with
// a display name and a type, a folder with a scriptable property store. Every
// operation the tests do not need fails with NotSupported.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageFolder.h"

namespace test_doubles {

namespace pf = platform::foundation;
namespace ps = platform::storage;

// The error travels inside the returned operation and is not thrown at the call, so the caller
// meets it where it handles the result. With T = void it also serves the actions, such as
// DeleteAsync.
template <class T>
pf::IAsyncOperation<T> unsupported() {
  return pf::failed_operation<T>(
      std::make_exception_ptr(pf::PlatformError(pf::ErrorCode::NotSupported, "not in this test double")));
}

// A property store whose RetrievePropertiesAsync answers with what the test's
// function returns; it records the names it was asked for.
class PropertyStore final : public ps::StorageItemContentProperties {
 public:
  using Answer = std::function<pf::IAsyncOperation<pf::PropertyMapPtr>(const std::vector<std::string>&)>;
  // The function must not be empty: calling an empty std::function throws std::bad_function_call.
  explicit PropertyStore(Answer answer) : answer_(std::move(answer)) {}

  pf::IAsyncOperation<pf::PropertyMapPtr> RetrievePropertiesAsync(std::vector<std::string> names) override {
    // Recorded before the answer runs, so the request is on the list even if the function throws.
    requests.push_back(names);
    return answer_(names);
  }
  pf::IAsyncOperation<ps::ImageProperties> GetImagePropertiesAsync() override {
    return unsupported<ps::ImageProperties>();
  }
  pf::IAsyncOperation<ps::MusicProperties> GetMusicPropertiesAsync() override {
    return unsupported<ps::MusicProperties>();
  }
  pf::IAsyncOperation<ps::VideoProperties> GetVideoPropertiesAsync() override {
    return unsupported<ps::VideoProperties>();
  }

  // One entry per call, in call order, with the names in the order they were asked for.
  std::vector<std::vector<std::string>> requests;

 private:
  Answer answer_;
};

// The type is appended to the display name as it stands: "f" and ".bin" give the name "f.bin" and
// the path "/test/f.bin". A display name that already ends in the type gets it twice in Name(), so
// "a.txt" with ".txt" becomes "a.txt.txt".
class File final : public ps::StorageFile {
 public:
  File(std::string display_name, std::string file_type)
      : display_name_(std::move(display_name)), file_type_(std::move(file_type)) {}

  std::string Path() const override { return "/test/" + Name(); }
  std::string Name() const override { return display_name_ + file_type_; }
  std::string DisplayName() const override { return display_name_; }
  std::string FileType() const override { return file_type_; }
  std::string DisplayType() const override { return "File"; }
  // Null, not a failing store: code that reads a file's properties has to check the pointer first.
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

class Folder final : public ps::StorageFolder {
 public:
  // Without a store, Properties() returns null, as it does for a File.
  explicit Folder(std::string name, std::shared_ptr<PropertyStore> properties = nullptr)
      : name_(std::move(name)), properties_(std::move(properties)) {}

  std::string Path() const override { return "/test/" + name_; }
  std::string Name() const override { return name_; }
  std::string DisplayName() const override { return name_; }
  ps::StorageItemContentPropertiesPtr Properties() override { return properties_; }
  // The result is a plain pointer, not an operation that could carry an error, so null stands for
  // "no query".
  ps::StorageFileQueryResultPtr CreateFileQueryWithOptions(const ps::QueryOptions&) override {
    return nullptr;
  }
  pf::IAsyncOperation<std::vector<ps::StorageFolderPtr>> GetFoldersAsync() override {
    return unsupported<std::vector<ps::StorageFolderPtr>>();
  }
  pf::IAsyncAction DeleteAsync(ps::StorageDeleteOption) override { return unsupported<void>(); }

 private:
  std::string name_;
  std::shared_ptr<PropertyStore> properties_;
};

}  // namespace test_doubles
