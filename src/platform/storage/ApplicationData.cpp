/*
 * Gives access to the application's settings and data folder by forwarding to the installed
 * storage service.
 */
#include "platform/storage/ApplicationData.h"

#include <utility>

#include "platform/foundation/Services.h"
#include "platform/storage/IStorageService.h"

namespace platform::storage {

std::shared_ptr<ApplicationData> ApplicationData::Current() {
  auto service = foundation::Services::find<IStorageService>();
  if (!service) throw std::logic_error("platform service not installed: storage (ApplicationData::Current)");
  // Each call makes a new object, but they share the service, which stays alive as long as one of
  // them holds it.
  return std::make_shared<ApplicationData>(std::move(service));
}

ApplicationData::ApplicationData(std::shared_ptr<IStorageService> service) : service_(std::move(service)) {}

ApplicationDataContainerPtr ApplicationData::LocalSettings() const {
  // The container is new at each call; the values in it are whatever property set the service
  // returns.
  return std::make_shared<ApplicationDataContainer>(service_->local_settings());
}

StorageFolderPtr ApplicationData::LocalFolder() const {
  return service_->local_folder();
}

}  // namespace platform::storage
