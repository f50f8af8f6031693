/*
 * Checks that a display can be used and registers the services that need a window. The folder
 * picker gets its folders from the backend's storage context and its parent window from the
 * application host.
 */
#include "backends/gnome/PresenterDesktop.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "backends/gnome/GnomeBackend.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "backends/gnome/GtkApplicationHost.h"
#include "backends/gnome/GtkFolderPicker.h"

namespace platform::gnome {

bool PresenterDesktop::open_display() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as missing, and GTK is not initialised then.
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
  return gtk_init_check();
}

std::shared_ptr<GtkApplicationHost> PresenterDesktop::install(foundation::ServicesGuard& guard,
                                                              const GnomeBackend& backend,
                                                              std::vector<std::string> arguments) {
  auto host = std::make_shared<GtkApplicationHost>(std::move(arguments));
  guard.set<xaml::IApplicationHost>(host);
  StorageContextRef context = backend.context;
  // The picker holds the host weakly, so it does not keep it alive; once the host is gone, the
  // window is null.
  std::weak_ptr<GtkApplicationHost> weak_host = host;
  auto picker = std::make_shared<GtkFolderPicker>(
      [context](const std::string& path) -> storage::StorageFolderPtr {
        return GnomeStorageFolder::for_path(context, path);
      },
      [weak_host]() -> GtkWindow* {
        auto h = weak_host.lock();
        return h ? h->gtk_window() : nullptr;
      });
  guard.set<storage::IFolderPickerService>(picker);
  return host;
}

}  // namespace platform::gnome
