#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backends/gnome/FolderNode.h"
#include "backends/gnome/StorageContext.h"
#include "platform/storage/StorageItemContentProperties.h"

namespace platform::gnome {

// A file's property store, as part of the file object itself (a file has
// one store, and a scan asks every file for it: no object of its own).
// "System.Size" comes from the listing that found the file, so its
// retrieval completes at once; anything else is read from the file system on
// a worker thread.
class GnomeFileProperties : public storage::StorageItemContentProperties {
 public:
  foundation::IAsyncOperation<foundation::PropertyMapPtr> RetrievePropertiesAsync(
      std::vector<std::string> names) override;
  foundation::IAsyncOperation<storage::ImageProperties> GetImagePropertiesAsync() override;
  foundation::IAsyncOperation<storage::MusicProperties> GetMusicPropertiesAsync() override;
  foundation::IAsyncOperation<storage::VideoProperties> GetVideoPropertiesAsync() override;

 protected:
  // What the store reads: the file's path and location, its backend and the
  // size the listing found, if any.
  virtual std::string properties_path() const = 0;
  virtual FileLocation properties_location() const = 0;
  virtual const StorageContextRef& properties_context() const = 0;
  virtual std::optional<std::uint64_t> listed_size() const = 0;
};

}  // namespace platform::gnome
