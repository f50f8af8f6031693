/*
 * Asks for the service with find rather than get, so a missing one yields empty text instead of an
 * exception.
 */
#include "platform/system/AdvertisingManager.h"

#include "platform/foundation/Services.h"
#include "platform/system/IAdvertisingService.h"

namespace platform::system {

std::string AdvertisingManager::AdvertisingId() {
  auto service = foundation::Services::find<IAdvertisingService>();
  return service ? service->advertising_id() : std::string();
}

}  // namespace platform::system
