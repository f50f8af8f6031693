#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/gnome/FolderNode.h"
#include "backends/gnome/GnomeFileProperties.h"
#include "backends/gnome/StorageContext.h"
#include "platform/storage/StorageFile.h"

namespace platform::gnome {

// What the files of one folder listing share: the backend, the folder's path,
// the folder that listed them and their names (the bytes of each, one after
// the other).
struct ListedFolder {
  StorageContextRef context;
  std::string path;
  FolderNodePtr node;
  std::string names;
};

// A file of the local file system. A scan keeps one per file it has seen, so
// the object is small: the folder is shared with the folder's other files,
// and so are the names (each kept once, its bytes exactly as the file system
// has them), and
// what only the details view asks for (the content type) is looked up when
// asked. Path joins
// the folder's path and the name; Name is the name's readable form (the same
// text when the name is UTF-8).
class GnomeStorageFile final : public storage::StorageFile, public GnomeFileProperties {
 public:
  // The file's name is folder->names from name_at, name_length bytes;
  // readable: whether those bytes can be shown as they are. size: the
  // apparent size read by the listing that found the file, if any; identity:
  // the file's identity then.
  GnomeStorageFile(std::shared_ptr<const ListedFolder> folder, std::size_t name_at, std::uint32_t name_length,
                   bool readable, std::optional<std::uint64_t> size = std::nullopt,
                   FileIdentity identity = {});
  // A file for a path (in the folder its path names).
  static std::shared_ptr<GnomeStorageFile> for_path(StorageContextRef context, const std::string& path,
                                                    std::optional<std::uint64_t> size = std::nullopt);
  ~GnomeStorageFile() override;

  std::string Path() const override;
  std::string Name() const override;
  std::string DisplayName() const override;
  std::string FileType() const override;
  std::string DisplayType() const override;

  storage::StorageItemContentPropertiesPtr Properties() override;
  foundation::IAsyncOperation<storage::BasicPropertiesPtr> GetBasicPropertiesAsync() override;
  foundation::IAsyncAction DeleteAsync(storage::StorageDeleteOption option) override;
  foundation::IAsyncOperation<storage::StorageItemThumbnailPtr> GetScaledImageAsThumbnailAsync(
      storage::ThumbnailMode mode, std::uint32_t requested_size, storage::ThumbnailOptions options) override;
  foundation::IAsyncOperation<storage::IRandomAccessStreamPtr> OpenReadAsync() override;

  std::string ContentType() const;
  FileLocation location() const { return FileLocation{folder_->node, identity_}; }

 protected:
  std::string properties_path() const override { return Path(); }
  FileLocation properties_location() const override { return location(); }
  const StorageContextRef& properties_context() const override { return folder_->context; }
  std::optional<std::uint64_t> listed_size() const override;

 private:
  // A size no file has (sizes fit in 63 bits): the listing found none.
  static constexpr std::uint64_t kNoSize = ~std::uint64_t{0};

  // The last component's bytes.
  std::string_view file_name() const {
    return std::string_view(folder_->names).substr(name_at_, name_length_);
  }

  std::shared_ptr<const ListedFolder> folder_;
  std::size_t name_at_;
  std::uint32_t name_length_;
  bool readable_;
  std::uint64_t size_ = kNoSize;
  FileIdentity identity_;
};

// The type of a file name: from its last dot on (".jpg"), empty when the name
// has no dot, only a leading one (".profile") or a trailing one.
std::string file_type_of(const std::string& name);
// The same, as a part of the name.
std::string_view file_type_in(std::string_view name);

}  // namespace platform::gnome
