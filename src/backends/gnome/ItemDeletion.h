#pragma once

#include <string>

#include "backends/gnome/FolderNode.h"
#include "backends/gnome/StorageContext.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/storage/StorageEnums.h"

namespace platform::gnome {

// Deletes a file or a folder. Default moves it, with everything in it, to the
// freedesktop trash; where no trash can take it (a tmpfs, a read-only mount,
// missing permission) the operation fails with the system's reason and the
// item stays where it is: there is no fallback to a permanent delete.
// PermanentDelete removes a file or an empty folder.
//
// First, on a worker thread, the item is checked to be the one that was
// listed: every folder from the root of its walk down to where.folder is
// opened afresh without following links (each the folder it was when it was
// opened first), and the item under its name has the identity in where (when
// known). A folder on the way that is gone, or an item that is gone, fails
// with the system's "not found"; anything else that does not match fails as
// a refusal and nothing is moved. A root folder (where.folder null) is
// checked against its own node.
foundation::IAsyncAction delete_item(StorageContextRef context, std::string path,
                                     storage::StorageDeleteOption option, FileLocation where,
                                     FolderNodePtr root = nullptr);

}  // namespace platform::gnome
