/*
 * Fetches the access list from the installed storage service anew on each call; nothing is kept
 * here.
 */
#include "platform/storage/StorageApplicationPermissions.h"

#include "platform/foundation/Services.h"
#include "platform/storage/IStorageService.h"

namespace platform::storage {

StorageItemAccessListPtr StorageApplicationPermissions::FutureAccessList() {
  return foundation::Services::get<IStorageService>().future_access_list();
}

}  // namespace platform::storage
