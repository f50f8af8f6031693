#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backends/gnome/FolderNode.h"
#include "backends/gnome/GnomeFileProperties.h"
#include "backends/gnome/StorageContext.h"
#include "platform/storage/StorageFile.h"

namespace platform::gnome {

// What the files of one folder listing share: the backend, the folder's path
// and the folder that listed them.
struct ListedFolder {
  StorageContextRef context;
  std::string path;
  FolderNodePtr node;
};

// A file of the local file system. A scan keeps one per file it has seen, so
// the object is small: the folder is shared with the folder's other files,
// the name is kept once (its bytes exactly, as the file system has them), and
// what only the details view asks for is made when first asked. Path joins
// the folder's path and the name; Name is the name's readable form (the same
// text when the name is UTF-8).
class GnomeStorageFile final : public storage::StorageFile, public GnomeFileProperties {
 public:
  // file_name: the last component's bytes. size: the apparent size read by
  // the listing that found the file, if any; identity: the file's identity
  // then.
  GnomeStorageFile(std::shared_ptr<const ListedFolder> folder, std::string file_name,
                   std::optional<std::uint64_t> size = std::nullopt, FileIdentity identity = {});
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
  struct Types;  // the content type and its description, once looked up
  const Types& types() const;

  std::shared_ptr<const ListedFolder> folder_;
  std::string file_name_;
  std::uint64_t size_ = 0;
  FileIdentity identity_;
  bool size_known_ = false;
  mutable std::unique_ptr<Types> types_;
};

// The type of a file name: from its last dot on (".jpg"), empty when the name
// has no dot, only a leading one (".profile") or a trailing one.
std::string file_type_of(const std::string& name);

}  // namespace platform::gnome
