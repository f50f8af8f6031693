#pragma once

#include <gio/gio.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "backends/gnome/StorageOptions.h"
#include "backends/gnome/WorkerPool.h"
#include "platform/foundation/Dispatcher.h"
#include "platform/foundation/IAsyncOperation.h"

namespace platform::gnome {

// What the storage objects of one backend instance share: the UI dispatcher,
// the worker pool and a cancellable for GIO calls in flight. Storage objects
// refer to it weakly: once the backend is gone, new operations fail.
//
// Its destructor (on the UI thread) cancels GIO calls and stops the workers;
// completions then still queued are dropped with the dispatcher's queue.
class StorageContext : public std::enable_shared_from_this<StorageContext> {
 public:
  StorageContext(std::shared_ptr<foundation::IDispatcher> ui, StorageOptions options);
  ~StorageContext();
  StorageContext(const StorageContext&) = delete;
  StorageContext& operator=(const StorageContext&) = delete;

  foundation::IDispatcher& ui() const { return *ui_; }
  WorkerPool& pool() { return pool_; }
  const StorageOptions& options() const { return *options_; }
  GCancellable* cancellable() const { return cancellable_; }

  // Keeps an object alive while operations wait for it (UI thread only).
  // When the backend shuts down, each object still held is told so
  // (on_shutdown drops its waiting operations, which abandons them) and let go.
  void hold(const void* key, std::shared_ptr<void> object, std::function<void()> on_shutdown) {
    held_.emplace(key, Held{std::move(object), std::move(on_shutdown)});
  }
  void release(const void* key) { held_.erase(key); }

  // Runs fn (returning T, or throwing) on a worker thread; the operation
  // completes with its result on the UI thread. fn must own only plain data.
  template <class T, class F>
  foundation::IAsyncOperation<T> run_blocking(F fn) {
    auto [op, done] = foundation::make_async<T>();
    foundation::IDispatcher* ui = ui_.get();
    pool_.run([ui, queue = pool_.queue(), done = std::move(done), fn = std::move(fn)]() mutable {
      std::exception_ptr failure;
      if constexpr (std::is_void_v<T>) {
        try {
          fn();
        } catch (...) {
          failure = std::current_exception();
        }
        // Handed over only while the backend is there to take it.
        queue.hand_over([&] {
          if (failure) {
            foundation::fail_on_ui(*ui, std::move(done), failure);
          } else {
            foundation::complete_on_ui(*ui, std::move(done));
          }
        });
      } else {
        std::optional<T> value;
        try {
          value.emplace(fn());
        } catch (...) {
          failure = std::current_exception();
        }
        queue.hand_over([&] {
          if (failure) {
            foundation::fail_on_ui(*ui, std::move(done), failure);
          } else {
            foundation::complete_on_ui(*ui, std::move(done), std::move(*value));
          }
        });
      }
    });
    return op;
  }

  // The options, for jobs that outlive this context.
  const std::shared_ptr<const StorageOptions>& shared_options() const { return options_; }

 private:
  std::shared_ptr<foundation::IDispatcher> ui_;
  std::shared_ptr<const StorageOptions> options_;
  GCancellable* cancellable_;
  WorkerPool pool_;
  struct Held {
    std::shared_ptr<void> object;
    std::function<void()> on_shutdown;
  };
  std::unordered_map<const void*, Held> held_;
};

using StorageContextPtr = std::shared_ptr<StorageContext>;
using StorageContextRef = std::weak_ptr<StorageContext>;

// The failure of an operation started after its backend was shut down.
std::exception_ptr backend_gone();

// StorageContext::run_blocking on the backend that context refers to; fails
// with backend_gone() once that backend is shut down.
template <class T, class F>
foundation::IAsyncOperation<T> run_on_worker(const StorageContextRef& context, F fn) {
  const StorageContextPtr ctx = context.lock();
  if (!ctx) return foundation::failed_operation<T>(backend_gone());
  return ctx->run_blocking<T>(std::move(fn));
}

}  // namespace platform::gnome
