#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/gnome/FolderListing.h"
#include "backends/gnome/GnomeStorageFile.h"
#include "backends/gnome/StorageContext.h"
#include "platform/storage/QueryOptions.h"
#include "platform/storage/StorageFileQueryResult.h"

namespace platform::gnome {

// A folder's file query over one listing: the folder's own non-folder
// entries, sorted by name, that pass the file-type filter ("*" passes all;
// otherwise types compare without regard to case). Each file comes with its
// size, so its "System.Size" is at hand.
//
// A page completes through the UI dispatcher (never inside GetFilesAsync),
// so a walk over folders that were all listed ahead still gives the window a
// turn between pages.
class GnomeFileQueryResult final : public storage::StorageFileQueryResult {
 public:
  GnomeFileQueryResult(StorageContextRef context, std::string folder_path, FolderListingPtr listing,
                       const storage::QueryOptions& options);

  foundation::IAsyncOperation<std::vector<storage::StorageFilePtr>> GetFilesAsync(
      std::uint32_t start_index, std::uint32_t max_count) override;

 private:
  struct Terms {
    StorageContextRef context;
    std::string folder_path;
    // Shared by the files of every page; made with the first page (it names
    // the folder that listed them and holds the names of its files).
    std::shared_ptr<const ListedFolder> folder;
    std::vector<std::size_t> name_at;  // where each entry's name starts in folder->names
    std::vector<std::string> types;    // lower-case; empty: every type
    // Positions of the entries that pass the filter, made when first needed.
    bool filtered = false;
    std::vector<std::size_t> selected;
  };
  static std::vector<storage::StorageFilePtr> page(Terms& terms, ListingJob& listing, std::uint32_t start,
                                                   std::uint32_t count);

  std::shared_ptr<Terms> terms_;
  FolderListingPtr listing_;
};

}  // namespace platform::gnome
