/*
 * Sets up the state that storage operations share and takes it down in order: GIO calls are
 * cancelled first, then the pool is shut down, then held objects are told.
 */
#include "backends/gnome/StorageContext.h"

#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

StorageContext::StorageContext(std::shared_ptr<foundation::IDispatcher> ui, StorageOptions options)
    : ui_(std::move(ui)),
      options_(std::make_shared<const StorageOptions>(std::move(options))),
      cancellable_(g_cancellable_new()),
      pool_(options_->worker_threads) {}

StorageContext::~StorageContext() {
  g_cancellable_cancel(cancellable_);
  pool_.shutdown();
  // Moved to a local map so that a callback calling release does not change the map being looped
  // over.
  auto held = std::move(held_);
  held_.clear();
  for (auto& [key, h] : held)
    if (h.on_shutdown) h.on_shutdown();
  held.clear();
  g_object_unref(cancellable_);
}

std::exception_ptr backend_gone() {
  return std::make_exception_ptr(foundation::PlatformError(foundation::ErrorCode::InvalidOperation,
                                                           "the storage backend has been shut down"));
}

}  // namespace platform::gnome
