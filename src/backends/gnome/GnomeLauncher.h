#pragma once

#include <optional>
#include <string>

#include "backends/gnome/StorageContext.h"
#include "platform/system/ILauncherService.h"

namespace platform::gnome {

// Opens links and folders with the desktop's default handlers through GIO
// (g_app_info_launch_default_for_uri_async: the handler is started directly,
// never through a shell).
//
// Links: "file:" links are refused (false), as the platform refuses them;
// "microsoft-edge:" followed by a web address opens that address in the
// default browser (anything else after it is refused); "ms-windows-store:"
// links and links whose scheme has no handler complete with false.
class GnomeLauncher final : public system::ILauncherService {
 public:
  explicit GnomeLauncher(StorageContextRef context) : context_(std::move(context)) {}

  foundation::IAsyncOperation<bool> launch_uri(const foundation::Uri& uri) override;
  foundation::IAsyncOperation<bool> launch_folder(const storage::StorageFolderPtr& folder) override;

  // The address the desktop is asked to open for a link, or nothing when the
  // link is refused.
  static std::optional<std::string> target_for(const foundation::Uri& uri);

 private:
  foundation::IAsyncOperation<bool> launch(const std::string& address);

  StorageContextRef context_;
};

}  // namespace platform::gnome
