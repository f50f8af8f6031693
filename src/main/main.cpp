// vorta-scanner: the disk-space viewer on the desktop. Opens the window
// through the application's own entry (Program::Main) on the desktop
// backend: GIO storage, the GTK presenter, WebKit and libsoup.

#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/Program.h"
#include "backends/gnome/GnomeBackend.h"
#include "backends/gnome/GstMediaDiscoverer.h"
#include "backends/gnome/PresenterDesktop.h"
#include "platform/foundation/Services.h"
#include "platform/system/AppSettings.h"
#include "platform/system/ResourceLoader.h"

namespace {

namespace fs = std::filesystem;

// The application's resources (markup, texts, pictures): beside the
// executable's installation (<prefix>/bin/../share/vorta-scanner), at the
// prefix it was built for, or, for a run from the build tree, the sources'.
// VORTA_RESOURCE_DIR in the environment overrides them all (the resource
// loader reads it itself).
fs::path resource_directory(const char* argv0) {
  std::vector<fs::path> candidates;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) candidates.push_back(self.parent_path().parent_path() / "share" / "vorta-scanner");
  if (argv0 && *argv0)
    candidates.push_back(fs::absolute(argv0, ec).parent_path().parent_path() / "share" / "vorta-scanner");
  candidates.emplace_back(VORTA_INSTALLED_RESOURCE_DIR);
  candidates.emplace_back(VORTA_SOURCE_RESOURCE_DIR);
  for (const auto& dir : candidates) {
    if (fs::exists(dir / "MainPage.xaml", ec)) return dir;
  }
  return VORTA_SOURCE_RESOURCE_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything can start a thread or a process (WebKit's, a link's
  // handler), so that none inherits the secret.
  platform::system::AppSettings::TakeSecretFromEnvironment();
  std::setlocale(LC_ALL, "");
  if (!platform::gnome::PresenterDesktop::open_display()) {
    std::fputs("vorta-scanner: no display found (set DISPLAY or WAYLAND_DISPLAY)\n", stderr);
    return 1;
  }
  platform::system::ResourceLoader::SetApplicationResourceDirectory(
      resource_directory(argc > 0 ? argv[0] : nullptr));
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    platform::foundation::ServicesGuard services;
    // Music and video files get their play time and bit rates from GStreamer.
    platform::gnome::install_gstreamer_discoverer();
    // The backend's pieces go before the services they belong to.
    auto backend = platform::gnome::install_gnome_backend(services);
    auto host = platform::gnome::PresenterDesktop::install(services, backend, arguments);
    return vorta_scanner_free::Program::Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorta-scanner: %s\n", e.what());
    return 1;
  }
}
