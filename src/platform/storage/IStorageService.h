#pragma once

#include <memory>

#include "platform/storage/IPropertySet.h"
#include "platform/storage/StorageEnums.h"
#include "platform/storage/StorageFolder.h"
#include "platform/storage/StorageItemAccessList.h"

// ---------------------------------------------------------------------------
// The platform services behind the storage and system statics.
//
// The statics resolve through foundation::Services, keyed by these interface
// types. A backend implements one or two of them and installs them at start
// (the executable) or per test (the fake world, in a ServicesGuard):
//
//   foundation::IDispatcher               the UI thread's queue; every
//                                         completion below is delivered there.
//   storage::IStorageService              KnownFolders, ApplicationData
//                                         (LocalFolder, LocalSettings) and
//                                         StorageApplicationPermissions
//                                         (FutureAccessList).
//   storage::IFolderPickerService         FolderPicker::PickSingleFolderAsync.
//                                         Comes with the window on the
//                                         desktop; may be absent without one.
//   system::ILauncherService              Launcher::LaunchUriAsync and
//                                         Launcher::LaunchFolderAsync.
//   system::IAdvertisingService           AdvertisingManager::AdvertisingId;
//                                         optional: without it the identifier
//                                         is the empty text.
//
// system::SystemNavigationManager needs no backend: GetForCurrentView()
// creates the view's manager in the installed services on first use; the
// presenter (or a test) raises back requests on it and follows its back
// button visibility.
//
// A static whose service is not installed throws std::logic_error. Failures
// of the platform are foundation::PlatformError, carrying the system's error
// text and the item's path.
// ---------------------------------------------------------------------------

namespace platform::storage {

class IStorageService {
 public:
  virtual ~IStorageService() = default;

  // The folder of a library; never null. A library whose folder does not
  // exist is an empty folder (its listings complete with nothing).
  virtual StorageFolderPtr known_folder(KnownFolderId id) = 0;
  // The application's own data folder (it exists once this returns).
  virtual StorageFolderPtr local_folder() = 0;
  // The values of the application's local settings container; persistent.
  virtual IPropertySetPtr local_settings() = 0;
  // The future-access list; persistent.
  virtual StorageItemAccessListPtr future_access_list() = 0;
};

}  // namespace platform::storage
