/*
 * Checks a launch request and passes it to the ILauncherService found through Services, whose
 * operation goes back to the caller unchanged.
 */
#include "platform/system/Launcher.h"

#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Services.h"
#include "platform/system/ILauncherService.h"

namespace platform::system {

foundation::IAsyncOperation<bool> Launcher::LaunchUriAsync(const foundation::Uri& uri) {
  return foundation::Services::get<ILauncherService>().launch_uri(uri);
}

foundation::IAsyncOperation<bool> Launcher::LaunchFolderAsync(const storage::StorageFolderPtr& folder) {
  // Thrown at once, before any operation exists and before the service is looked up.
  if (!folder) throw foundation::PlatformError(foundation::ErrorCode::InvalidArgument, "no folder to launch");
  return foundation::Services::get<ILauncherService>().launch_folder(folder);
}

}  // namespace platform::system
