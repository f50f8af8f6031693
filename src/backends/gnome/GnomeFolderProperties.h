#pragma once

#include <string>

#include "backends/gnome/StorageContext.h"
#include "platform/storage/StorageItemContentProperties.h"

namespace platform::gnome {

// A folder's property store: "System.FreeSpace" (the free bytes of the file
// system that holds the folder, from GIO's file-system information),
// "System.DateAccessed" and "System.DateModified". A folder has no media
// properties: those complete with zeros.
class GnomeFolderProperties final : public storage::StorageItemContentProperties {
 public:
  GnomeFolderProperties(StorageContextRef context, std::string path);

  foundation::IAsyncOperation<foundation::PropertyMapPtr> RetrievePropertiesAsync(
      std::vector<std::string> names) override;
  foundation::IAsyncOperation<storage::ImageProperties> GetImagePropertiesAsync() override;
  foundation::IAsyncOperation<storage::MusicProperties> GetMusicPropertiesAsync() override;
  foundation::IAsyncOperation<storage::VideoProperties> GetVideoPropertiesAsync() override;

 private:
  static foundation::IAsyncOperation<foundation::PropertyMapPtr> retrieve(StorageContextRef context,
                                                                          std::string path,
                                                                          std::vector<std::string> names);
  StorageContextRef context_;
  std::string path_;
};

// The free bytes of the file system that holds path (GIO, asynchronous).
foundation::IAsyncOperation<std::uint64_t> query_free_space(StorageContextRef context,
                                                            const std::string& path);

}  // namespace platform::gnome
