#pragma once

#include <string>

#include "backends/gnome/StorageContext.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/storage/StorageEnums.h"

namespace platform::gnome {

// Deletes a file or a folder. Default moves it, with everything in it, to the
// freedesktop trash; where no trash can take it (a tmpfs, a read-only mount,
// missing permission) the operation fails with the system's reason and the
// item stays where it is: there is no fallback to a permanent delete.
// PermanentDelete removes a file or an empty folder.
foundation::IAsyncAction delete_item(StorageContextRef context, const std::string& path,
                                     storage::StorageDeleteOption option);

}  // namespace platform::gnome
