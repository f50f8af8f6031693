#pragma once

#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/Uri.h"
#include "platform/storage/StorageFolder.h"

namespace platform::system {

// Opens links and folders with the system's handlers (through
// ILauncherService). Each operation completes on the UI thread with whether
// the launch succeeded; a launch the system declines completes with false.
// Throws std::logic_error when no launcher service is installed.
class Launcher {
 public:
  Launcher() = delete;
  static foundation::IAsyncOperation<bool> LaunchUriAsync(const foundation::Uri& uri);
  // Throws foundation::PlatformError(InvalidArgument) for a null folder.
  static foundation::IAsyncOperation<bool> LaunchFolderAsync(const storage::StorageFolderPtr& folder);
};

}  // namespace platform::system
