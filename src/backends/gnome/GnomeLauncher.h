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
// Links: only web addresses (http:, https:) and mail links (mailto:) are
// handed to the desktop, and "microsoft-edge:" followed by a web address
// opens that address in the default browser. Every other link is refused
// (false) as "file:" links are: local files, help and source viewers,
// network shares, "ms-windows-store:" (no store on this desktop) and any
// scheme some program registered. A mail link that asks to attach a file is
// refused too. Links whose scheme has no handler complete with false.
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
