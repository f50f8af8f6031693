/*
 * Validates the file type filter, then passes the options to the installed picker service. This is
 * a plain function and not a coroutine, so a bad filter throws before an operation is returned.
 */
#include "platform/storage/FolderPicker.h"

#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Services.h"
#include "platform/storage/IFolderPickerService.h"

namespace platform::storage {

foundation::IAsyncOperation<StorageFolderPtr> FolderPicker::PickSingleFolderAsync() const {
  using foundation::ErrorCode;
  using foundation::PlatformError;
  if (options_.FileTypeFilter.empty())
    throw PlatformError(ErrorCode::InvalidOperation, "the folder picker's file type filter is empty");
  for (const auto& entry : options_.FileTypeFilter) {
    const bool any = entry == "*";
    // ".jpg" passes; "jpg", "." and "*.jpg" do not. The size test comes first, so an empty entry
    // is rejected without its first character being read.
    const bool type =
        entry.size() > 1 && entry[0] == '.' && entry.find_first_of("*?/\\ ") == std::string::npos;
    if (!any && !type)
      throw PlatformError(ErrorCode::InvalidArgument, "not a file type filter entry: \"" + entry + "\"");
  }
  return foundation::Services::get<IFolderPickerService>().pick_single_folder(options_);
}

}  // namespace platform::storage
