#pragma once

#include <string>
#include <vector>

#include "platform/storage/StorageEnums.h"

namespace platform::storage {

// What a folder picker was asked for: passed to IFolderPickerService.
struct FolderPickerOptions {
  PickerLocationId SuggestedStartLocation = PickerLocationId::Unspecified;
  // "*" or types with their dot (".jpg"); never empty.
  std::vector<std::string> FileTypeFilter;
};

}  // namespace platform::storage
