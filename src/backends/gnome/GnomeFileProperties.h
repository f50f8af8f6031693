#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backends/gnome/FolderNode.h"
#include "backends/gnome/StorageContext.h"
#include "platform/storage/StorageItemContentProperties.h"

namespace platform::gnome {

// A file's property store. "System.Size" comes from the listing that found
// the file, so its retrieval completes at once; anything else is read from
// the file system on a worker thread.
class GnomeFileProperties final : public storage::StorageItemContentProperties {
 public:
  GnomeFileProperties(StorageContextRef context, std::string path, std::optional<std::uint64_t> size,
                      FileLocation where);

  foundation::IAsyncOperation<foundation::PropertyMapPtr> RetrievePropertiesAsync(
      std::vector<std::string> names) override;
  foundation::IAsyncOperation<storage::ImageProperties> GetImagePropertiesAsync() override;
  foundation::IAsyncOperation<storage::MusicProperties> GetMusicPropertiesAsync() override;
  foundation::IAsyncOperation<storage::VideoProperties> GetVideoPropertiesAsync() override;

 private:
  StorageContextRef context_;
  std::string path_;
  std::optional<std::uint64_t> size_;
  FileLocation where_;
};

}  // namespace platform::gnome
