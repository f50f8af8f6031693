#pragma once

#include <memory>
#include <utility>

#include "platform/storage/IFolderPickerService.h"

namespace platform::fake {

// A folder picker whose user always chooses the same folder, at once: for
// benchmarks and whole-application tests on real storage.
class FixedFolderPicker final : public storage::IFolderPickerService {
 public:
  explicit FixedFolderPicker(storage::StorageFolderPtr folder) : folder_(std::move(folder)) {}
  foundation::IAsyncOperation<storage::StorageFolderPtr> pick_single_folder(
      const storage::FolderPickerOptions&) override {
    return foundation::completed_operation(folder_);
  }

 private:
  storage::StorageFolderPtr folder_;
};

}  // namespace platform::fake
