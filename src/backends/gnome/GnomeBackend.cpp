/*
 * Builds the backend from the bottom up: the dispatcher, the storage context that uses it, then
 * storage and the launcher, which share that context. The same objects are registered in the guard
 * and returned to the caller, so both hold references to them.
 */
#include "backends/gnome/GnomeBackend.h"

#include "backends/gnome/GlibDispatcher.h"
#include "backends/gnome/GnomeAdvertising.h"
#include "backends/gnome/SoupTransport.h"
#include "platform/net/IHttpTransport.h"
#include "platform/system/IAdvertisingService.h"
#include "platform/system/ILauncherService.h"

namespace platform::gnome {

GnomeBackend install_gnome_backend(foundation::ServicesGuard& guard, GnomeBackendOptions options) {
  GnomeBackend backend;
  backend.dispatcher = options.dispatcher ? options.dispatcher : std::make_shared<GlibDispatcher>();
  backend.context = std::make_shared<StorageContext>(backend.dispatcher, std::move(options.storage));
  // Storage is constructed before the first registration, so if it throws, the guard has received
  // nothing from this call.
  backend.storage = std::make_shared<GnomeStorageService>(backend.context, std::move(options.locations));
  backend.launcher = std::make_shared<GnomeLauncher>(backend.context);
  // Released in reverse: the launcher, then storage (which stops the
  // workers), then the dispatcher with whatever it still holds.
  guard.set<foundation::IDispatcher>(backend.dispatcher);
  guard.set<storage::IStorageService>(backend.storage);
  guard.set<system::ILauncherService>(backend.launcher);
  guard.set<system::IAdvertisingService>(std::make_shared<GnomeAdvertising>());
  guard.set<net::IHttpTransport>(std::make_shared<SoupTransport>());
  return backend;
}

}  // namespace platform::gnome
