#pragma once

#include "platform/foundation/IAsyncOperation.h"
#include "platform/storage/FolderPickerOptions.h"
#include "platform/storage/StorageFolder.h"

namespace platform::storage {

// Shows the system's folder picker (see IStorageService.h for the services).
class IFolderPickerService {
 public:
  virtual ~IFolderPickerService() = default;
  // Completes on the UI thread with the chosen folder, or with null when the
  // user closes the picker without a choice.
  virtual foundation::IAsyncOperation<StorageFolderPtr> pick_single_folder(
      const FolderPickerOptions& options) = 0;
};

}  // namespace platform::storage
