/*
 * Presents one file as a slice of a name block shared by its folder listing, together with the
 * size and identity the listing saw. The text getters work on that slice in place and take the
 * longer way through the display form only for names that cannot be shown as they are. The
 * asynchronous calls copy the path and location out of the object before work starts, so the work
 * does not depend on the file object staying alive. A file made from a bare path goes through the
 * same structure, with a ListedFolder of its own that holds a single name.
 */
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

// Copies the type, so it stays valid after the name is gone, unlike the view from file_type_in.
std::string file_type_of(const std::string& name) {
  return std::string(file_type_in(name));
}

// The result points into the caller's bytes and must not outlive them.
std::string_view file_type_in(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // An empty name ends here too, since rfind finds no dot in it. In "a.tar.gz" the last dot is at
  // 5, which gives ".gz".
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
  return name.substr(dot);
}

namespace {

// The folder a bare path names its file in.
FolderNodePtr folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // A name without a slash is looked up in the current directory.
  if (slash == std::string::npos) return FolderNode::root(".");
  // The root keeps its slash: "/x" gives "/", while "/a/b.jpg" gives "/a".
  return FolderNode::root(slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

// A missing size is stored as kNoSize, so no separate flag is needed; listed_size turns it back
// into an empty optional. The name range must lie within folder->names, because file_name cuts it
// out anew on each use.
GnomeStorageFile::GnomeStorageFile(std::shared_ptr<const ListedFolder> folder, std::size_t name_at,
                                   std::uint32_t name_length, bool readable,
                                   std::optional<std::uint64_t> size, FileIdentity identity)
    : folder_(std::move(folder)),
      name_at_(name_at),
      name_length_(name_length),
      readable_(readable),
      size_(size.value_or(kNoSize)),
      identity_(identity) {}

GnomeStorageFile::~GnomeStorageFile() = default;

std::shared_ptr<GnomeStorageFile> GnomeStorageFile::for_path(StorageContextRef context,
                                                             const std::string& path,
                                                             std::optional<std::uint64_t> size) {
  const std::size_t slash = path.find_last_of('/');
  // A bare name leaves the folder's text empty although its node is ".". For "/x" one character is
  // kept, so the folder is "/".
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Length and readability are taken before the name is moved into the shared block below.
  const auto length = static_cast<std::uint32_t>(name.size());
  const bool readable = is_readable_name(name);
  auto listed = std::make_shared<const ListedFolder>(
      ListedFolder{std::move(context), std::move(folder), folder_of(path), std::move(name)});
  // The block holds just this name, so it starts at 0.
  return std::make_shared<GnomeStorageFile>(std::move(listed), 0, length, readable, size);
}

// Joins the raw bytes, not the display form, since only the raw bytes name the file on the disk.
std::string GnomeStorageFile::Path() const {
  return join_path(folder_->path, std::string(file_name()));
}

// The name, its base and its type are read from the name's bytes in place
// when they are readable as they are (almost always, and known since the
// listing): only the returned text is made.
std::string GnomeStorageFile::Name() const {
  const std::string_view bytes = file_name();
  if (readable_) return std::string(bytes);
  return display_file_name(std::string(bytes));
}

// Cuts the type off the name: "photo.jpg" has 9 bytes, less 4 for ".jpg" leaves "photo".
std::string GnomeStorageFile::DisplayName() const {
  const std::string_view bytes = file_name();
  if (readable_) return std::string(bytes.substr(0, bytes.size() - file_type_in(bytes).size()));
  std::string name = display_file_name(std::string(bytes));
  // The type is measured on the converted text, whose length can differ from that of the raw
  // bytes.
  name.resize(name.size() - file_type_in(name).size());
  return name;
}

std::string GnomeStorageFile::FileType() const {
  const std::string_view bytes = file_name();
  if (readable_) return std::string(file_type_in(bytes));
  return file_type_of(display_file_name(std::string(bytes)));
}

std::optional<std::uint64_t> GnomeStorageFile::listed_size() const {
  if (size_ == kNoSize) return std::nullopt;
  return size_;
}

// The guess has only the name to go by, not the file's contents. DisplayType and the thumbnail
// check both rest on it.
std::string GnomeStorageFile::ContentType() const {
  return guess_content_type(Name());
}

std::string GnomeStorageFile::DisplayType() const {
  return describe_content_type(ContentType());
}

// shared_from_this needs an object that a shared_ptr already owns, as for_path makes it; on any
// other it throws.
storage::StorageItemContentPropertiesPtr GnomeStorageFile::Properties() {
  // The store is this object: it shares the file's ownership.
  return storage::StorageItemContentPropertiesPtr(shared_from_this(),
                                                  static_cast<storage::StorageItemContentProperties*>(this));
}

IAsyncOperation<storage::BasicPropertiesPtr> GnomeStorageFile::GetBasicPropertiesAsync() {
  return run_on_worker<storage::BasicPropertiesPtr>(
      folder_->context, [path = Path(), where = location()]() -> storage::BasicPropertiesPtr {
        return std::make_shared<GnomeBasicProperties>(ItemStat::read(where, path));
      });
}

foundation::IAsyncAction GnomeStorageFile::DeleteAsync(storage::StorageDeleteOption option) {
  return delete_item(folder_->context, Path(), option, location());
}

IAsyncOperation<storage::StorageItemThumbnailPtr> GnomeStorageFile::GetScaledImageAsThumbnailAsync(
    storage::ThumbnailMode, std::uint32_t requested_size, storage::ThumbnailOptions options) {
  using Result = storage::StorageItemThumbnailPtr;
  // The options are flags that can be combined, so one bit is masked out instead of comparing
  // whole values.
  const auto bits = static_cast<std::uint32_t>(options);
  // No thumbnail cache is kept, and only pictures have thumbnails.
  if ((bits & static_cast<std::uint32_t>(storage::ThumbnailOptions::ReturnOnlyIfCached)) != 0 ||
      ContentType().rfind("image/", 0) != 0)
    return foundation::completed_operation<Result>(nullptr);
  return run_on_worker<Result>(folder_->context,
                               [path = Path(), where = location(), requested_size]() -> Result {
                                 auto png = make_thumbnail(where, path, requested_size);
                                 // A picture without a thumbnail gives null, the same answer as a
                                 // file that is not a picture.
                                 if (!png) return nullptr;
                                 return std::make_shared<MemoryStream>(std::move(*png), "image/png");
                               });
}

IAsyncOperation<storage::IRandomAccessStreamPtr> GnomeStorageFile::OpenReadAsync() {
  using Result = storage::IRandomAccessStreamPtr;
  // The lambda is mutable so that the captured context and content type can be moved into the
  // stream.
  return run_on_worker<Result>(folder_->context,
                               [weak = folder_->context, path = Path(), where = location(),
                                content_type = ContentType()]() mutable -> Result {
                                 // Never through a link, never blocking: a named pipe posing as a file cannot
                                 // hold a worker.
                                 struct stat st {};
                                 // The stream's size comes from st, filled by this open, and not
                                 // from the listing, which may be out of date. The stream then
                                 // takes over the descriptor.
                                 UniqueFd fd = open_regular_file(where, path, st);
                                 return std::make_shared<PosixFileStream>(
                                     std::move(weak), path, std::move(fd),
                                     static_cast<std::uint64_t>(st.st_size), std::move(content_type));
                               });
}

}  // namespace platform::gnome
