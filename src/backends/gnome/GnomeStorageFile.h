#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backends/gnome/FolderNode.h"
#include "backends/gnome/StorageContext.h"
#include "platform/storage/StorageFile.h"

namespace platform::gnome {

// A file of the local file system. Path keeps the file name's bytes exactly;
// Name is its readable form (the same text when the name is UTF-8).
class GnomeStorageFile final : public storage::StorageFile {
 public:
  // size: the apparent size read by the listing that found the file, if any;
  // where: the folder that listed it (without one, the folder its path names).
  GnomeStorageFile(StorageContextRef context, std::string path, std::string name,
                   std::optional<std::uint64_t> size = std::nullopt, FileLocation where = {});

  std::string Path() const override { return path_; }
  std::string Name() const override { return name_; }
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

 private:
  StorageContextRef context_;
  std::string path_;
  std::string name_;
  std::optional<std::uint64_t> size_;
  FileLocation where_;
  storage::StorageItemContentPropertiesPtr properties_;
  mutable std::optional<std::string> content_type_;
  mutable std::optional<std::string> display_type_;
};

// The type of a file name: from its last dot on (".jpg"), empty when the name
// has no dot, only a leading one (".profile") or a trailing one.
std::string file_type_of(const std::string& name);

}  // namespace platform::gnome
