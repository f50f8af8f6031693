#pragma once

#include <array>
#include <memory>
#include <string>

#include "backends/gnome/FolderListing.h"
#include "backends/gnome/FolderNode.h"
#include "backends/gnome/SiblingFolders.h"
#include "backends/gnome/StorageContext.h"
#include "platform/storage/StorageFolder.h"

namespace platform::gnome {

// A folder of the local file system.
//
// One listing (made on a worker thread) serves both the folder's file query
// and its subfolder list; once both have taken it, the next query or
// subfolder list lists the folder afresh. Listings run ahead of the walk:
// the first subfolders of a listed folder, and the next siblings of a folder
// being entered, are listed before anyone asks.
class GnomeStorageFolder final : public storage::StorageFolder {
 public:
  struct Setup {
    std::string path;
    FolderNodePtr node;  // where the walk finds it (a root of its own when absent)
    std::string name;    // readable form of the last component
    // A folder that does not exist lists as empty (a library whose folder is missing).
    bool missing_is_empty = false;
    // A listing already under way or made (look-ahead).
    std::shared_ptr<ListingJob> ahead;
  };

  GnomeStorageFolder(StorageContextRef context, Setup setup);
  // A folder for a path (its name is the last component's readable form).
  static std::shared_ptr<GnomeStorageFolder> for_path(StorageContextRef context, const std::string& path,
                                                      bool missing_is_empty = false);

  std::string Path() const override { return path_; }
  std::string Name() const override { return name_; }
  std::string DisplayName() const override { return name_; }

  storage::StorageItemContentPropertiesPtr Properties() override;
  storage::StorageFileQueryResultPtr CreateFileQueryWithOptions(
      const storage::QueryOptions& options) override;
  foundation::IAsyncOperation<std::vector<storage::StorageFolderPtr>> GetFoldersAsync() override;
  foundation::IAsyncAction DeleteAsync(storage::StorageDeleteOption option) override;

  // Starts a look-ahead listing unless one is waiting to be used.
  void list_ahead();
  void set_siblings(std::shared_ptr<SiblingFolders> siblings, std::size_t index);
  const FolderNodePtr& node() const { return node_; }

 private:
  enum Use { ForFiles = 0, ForFolders = 1 };
  FolderListingPtr take_listing(Use use);
  void list_siblings_ahead();

  StorageContextRef context_;
  std::string path_;
  FolderNodePtr node_;
  std::string name_;
  bool missing_is_empty_;
  FolderListingPtr listing_;
  std::array<bool, 2> taken_{false, false};
  std::shared_ptr<SiblingFolders> siblings_;
  std::size_t sibling_index_ = 0;
  bool siblings_listed_ = false;
  storage::StorageItemContentPropertiesPtr properties_;
};

}  // namespace platform::gnome
