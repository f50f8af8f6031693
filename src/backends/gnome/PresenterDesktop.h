#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Services.h"

namespace platform::gnome {

struct GnomeBackend;
class GtkApplicationHost;

// The desktop's window side, for the executable (no GTK in this header):
// the display check, and the services that come with the window.
class PresenterDesktop {
 public:
  PresenterDesktop() = delete;

  // Opens the display; false when there is none (no DISPLAY or
  // WAYLAND_DISPLAY, or a display that cannot be opened).
  static bool open_display();

  // Installs into the guard's set the application host (the GTK
  // application that runs the UI) and the folder picker, whose folders are
  // the backend's. Call after install_gnome_backend.
  static std::shared_ptr<GtkApplicationHost> install(foundation::ServicesGuard& guard,
                                                     const GnomeBackend& backend,
                                                     std::vector<std::string> arguments = {});
};

}  // namespace platform::gnome
