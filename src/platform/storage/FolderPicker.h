#pragma once

#include <string>
#include <vector>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/storage/FolderPickerOptions.h"
#include "platform/storage/StorageEnums.h"
#include "platform/storage/StorageFolder.h"

namespace platform::storage {

// The system's folder picker (through IFolderPickerService):
//
//   FolderPicker picker;
//   picker.SuggestedStartLocation(PickerLocationId::ComputerFolder);
//   picker.FileTypeFilter().push_back("*");
//   StorageFolderPtr folder = co_await picker.PickSingleFolderAsync();  // null: closed
class FolderPicker {
 public:
  PickerLocationId SuggestedStartLocation() const { return options_.SuggestedStartLocation; }
  void SuggestedStartLocation(PickerLocationId location) { options_.SuggestedStartLocation = location; }

  // Entries are "*" or a type with its dot (".jpg").
  std::vector<std::string>& FileTypeFilter() { return options_.FileTypeFilter; }
  const std::vector<std::string>& FileTypeFilter() const { return options_.FileTypeFilter; }

  // Shows the picker. Completes with the chosen folder, or with null when the
  // picker is closed without a choice. Throws foundation::PlatformError at
  // the call when the filter is empty (InvalidOperation) or holds an entry
  // that is neither "*" nor a type with its dot (InvalidArgument), as the
  // platform does. The picker object may be dropped while the pick runs.
  foundation::IAsyncOperation<StorageFolderPtr> PickSingleFolderAsync() const;

 private:
  FolderPickerOptions options_;
};

}  // namespace platform::storage
