#pragma once

#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/Uri.h"
#include "platform/storage/StorageFolder.h"

namespace platform::system {

// Opens links and folders outside the application (see
// platform/storage/IStorageService.h for the set of services).
class ILauncherService {
 public:
  virtual ~ILauncherService() = default;
  // Opens the link with the system's handler for its scheme. Completes on the
  // UI thread with true when the launch succeeded, false when the system
  // declined it: a refused scheme ("file:"), a scheme without a handler.
  virtual foundation::IAsyncOperation<bool> launch_uri(const foundation::Uri& uri) = 0;
  // Opens the folder in the system's file manager; never null. Completes with
  // whether the launch succeeded.
  virtual foundation::IAsyncOperation<bool> launch_folder(const storage::StorageFolderPtr& folder) = 0;
};

}  // namespace platform::system
