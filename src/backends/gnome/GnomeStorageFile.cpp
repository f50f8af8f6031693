#include "backends/gnome/GnomeStorageFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/GnomeBasicProperties.h"
#include "backends/gnome/GnomeFileProperties.h"
#include "backends/gnome/ItemDeletion.h"
#include "backends/gnome/ItemStat.h"
#include "backends/gnome/MediaProbe.h"
#include "backends/gnome/MemoryStream.h"
#include "backends/gnome/PosixFileStream.h"
#include "backends/gnome/StorageErrors.h"
#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

using foundation::IAsyncOperation;

std::string file_type_of(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
  return name.substr(dot);
}

namespace {

// The folder a bare path names its file in.
FolderNodePtr folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return FolderNode::root(".");
  return FolderNode::root(slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

GnomeStorageFile::GnomeStorageFile(StorageContextRef context, std::string path, std::string name,
                                   std::optional<std::uint64_t> size, FileLocation where)
    : context_(std::move(context)),
      path_(std::move(path)),
      name_(std::move(name)),
      size_(size),
      where_(std::move(where)) {
  if (!where_.folder) where_.folder = folder_of(path_);
}

std::string GnomeStorageFile::DisplayName() const {
  const std::string type = file_type_of(name_);
  if (type.empty()) return name_;
  return name_.substr(0, name_.size() - type.size());
}

std::string GnomeStorageFile::FileType() const {
  return file_type_of(name_);
}

std::string GnomeStorageFile::ContentType() const {
  if (!content_type_) content_type_ = guess_content_type(name_);
  return *content_type_;
}

std::string GnomeStorageFile::DisplayType() const {
  // Looked up when first asked for: the content-type database is slow to consult.
  if (!display_type_) display_type_ = describe_content_type(ContentType());
  return *display_type_;
}

storage::StorageItemContentPropertiesPtr GnomeStorageFile::Properties() {
  if (!properties_) properties_ = std::make_shared<GnomeFileProperties>(context_, path_, size_, where_);
  return properties_;
}

IAsyncOperation<storage::BasicPropertiesPtr> GnomeStorageFile::GetBasicPropertiesAsync() {
  return run_on_worker<storage::BasicPropertiesPtr>(
      context_, [path = path_, where = where_]() -> storage::BasicPropertiesPtr {
        return std::make_shared<GnomeBasicProperties>(ItemStat::read(where, path));
      });
}

foundation::IAsyncAction GnomeStorageFile::DeleteAsync(storage::StorageDeleteOption option) {
  return delete_item(context_, path_, option, where_);
}

IAsyncOperation<storage::StorageItemThumbnailPtr> GnomeStorageFile::GetScaledImageAsThumbnailAsync(
    storage::ThumbnailMode, std::uint32_t requested_size, storage::ThumbnailOptions options) {
  using Result = storage::StorageItemThumbnailPtr;
  const auto bits = static_cast<std::uint32_t>(options);
  // No thumbnail cache is kept, and only pictures have thumbnails.
  if ((bits & static_cast<std::uint32_t>(storage::ThumbnailOptions::ReturnOnlyIfCached)) != 0 ||
      ContentType().rfind("image/", 0) != 0)
    return foundation::completed_operation<Result>(nullptr);
  return run_on_worker<Result>(context_, [path = path_, where = where_, requested_size]() -> Result {
    auto png = make_thumbnail(where, path, requested_size);
    if (!png) return nullptr;
    return std::make_shared<MemoryStream>(std::move(*png), "image/png");
  });
}

IAsyncOperation<storage::IRandomAccessStreamPtr> GnomeStorageFile::OpenReadAsync() {
  using Result = storage::IRandomAccessStreamPtr;
  return run_on_worker<Result>(
      context_,
      [weak = context_, path = path_, where = where_, content_type = ContentType()]() mutable -> Result {
        // Never through a link, never blocking: a named pipe posing as a file cannot hold a worker.
        struct stat st {};
        UniqueFd fd = open_regular_file(where, path, st);
        return std::make_shared<PosixFileStream>(std::move(weak), path, std::move(fd),
                                                 static_cast<std::uint64_t>(st.st_size),
                                                 std::move(content_type));
      });
}

}  // namespace platform::gnome
