/*
 * Keeps folders under tokens in a map, logging each attempt before checking it, so rejected writes
 * are logged too.
 */
#include "backends/fake/FakeStorageAccessList.h"

#include "platform/foundation/PlatformError.h"

namespace platform::fake {

void FakeStorageAccessList::AddOrReplace(const std::string& token, const storage::StorageFolderPtr& folder) {
  log_->add(
      {FakeWorldCall::Kind::AccessListAddOrReplace, folder ? folder->Path() : std::string(), 0, 0, token});
  // This check precedes the write fault, whose message dereferences folder.
  if (!folder)
    throw foundation::PlatformError(foundation::ErrorCode::InvalidArgument, "no folder for the access list");
  if (fail_writes)
    throw foundation::PlatformError(foundation::ErrorCode::AccessDenied,
                                    "access denied: the access list cannot be written: " + folder->Path());
  // A token already present gets the new folder.
  entries[token] = folder;
}

}  // namespace platform::fake
