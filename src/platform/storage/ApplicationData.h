#pragma once

#include <memory>

#include "platform/storage/ApplicationDataContainer.h"
#include "platform/storage/StorageFolder.h"

namespace platform::storage {

class IStorageService;

// The application's data (through IStorageService):
//
//   ApplicationData::Current()->LocalSettings()->Values()->HasKey("rated")
//   ApplicationData::Current()->LocalFolder()
class ApplicationData {
 public:
  // Throws std::logic_error when no storage service is installed.
  static std::shared_ptr<ApplicationData> Current();

  explicit ApplicationData(std::shared_ptr<IStorageService> service);

  ApplicationDataContainerPtr LocalSettings() const;
  StorageFolderPtr LocalFolder() const;

 private:
  std::shared_ptr<IStorageService> service_;
};

using ApplicationDataPtr = std::shared_ptr<ApplicationData>;

}  // namespace platform::storage
