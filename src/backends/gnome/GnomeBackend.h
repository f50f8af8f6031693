#pragma once

#include <memory>

#include "backends/gnome/GnomeBackendOptions.h"
#include "backends/gnome/GnomeLauncher.h"
#include "backends/gnome/GnomeStorageService.h"
#include "backends/gnome/StorageContext.h"
#include "platform/foundation/Dispatcher.h"
#include "platform/foundation/Services.h"

namespace platform::gnome {

// The pieces of an installed backend, for callers that want to reach them
// directly (tests, benchmarks). Drop it before the services guard ends.
struct GnomeBackend {
  std::shared_ptr<foundation::IDispatcher> dispatcher;
  StorageContextPtr context;
  std::shared_ptr<GnomeStorageService> storage;
  std::shared_ptr<GnomeLauncher> launcher;
};

// Installs the desktop backend's services into the guard's set: the UI
// dispatcher, storage (libraries, application data, settings, access list),
// the launcher, the advertising identifier and the HTTP transport. The folder picker and the
// system back button come with the window. Call it on the UI thread, before
// the main loop runs.
GnomeBackend install_gnome_backend(foundation::ServicesGuard& guard, GnomeBackendOptions options = {});

}  // namespace platform::gnome
