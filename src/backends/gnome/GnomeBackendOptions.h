#pragma once

#include <memory>

#include "backends/gnome/StorageLocations.h"
#include "backends/gnome/StorageOptions.h"
#include "platform/foundation/Dispatcher.h"

namespace platform::gnome {

// How install_gnome_backend sets the backend up.
struct GnomeBackendOptions {
  StorageOptions storage;
  StorageLocations locations;
  // The UI dispatcher to use; by default a GlibDispatcher over the calling
  // thread's main context, which becomes the UI thread.
  std::shared_ptr<foundation::IDispatcher> dispatcher;
};

}  // namespace platform::gnome
