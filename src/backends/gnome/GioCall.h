#pragma once

#include <memory>
#include <string>
#include <utility>

#include "backends/gnome/StorageContext.h"
#include "platform/foundation/IAsyncOperation.h"

namespace platform::gnome {

// The state of one asynchronous GIO call: its completer, the backend it
// belongs to (weakly) and the path it works on. It travels through GIO as the
// callback's user data (release() on the way in, adopt() in the callback).
// GIO calls its callback on the UI thread's main context; if the backend has
// been shut down by then, the call's operation is abandoned.
template <class T>
struct GioCall {
  foundation::AsyncCompleter<T> done;
  StorageContextRef context;
  std::string path;

  static std::unique_ptr<GioCall> adopt(gpointer data) {
    return std::unique_ptr<GioCall>(static_cast<GioCall*>(data));
  }
  bool backend_alive() const { return !context.expired(); }
};

template <class T>
std::pair<foundation::IAsyncOperation<T>, std::unique_ptr<GioCall<T>>> make_gio_call(
    StorageContextRef context, std::string path) {
  auto [op, done] = foundation::make_async<T>();
  auto call = std::make_unique<GioCall<T>>();
  call->done = std::move(done);
  call->context = std::move(context);
  call->path = std::move(path);
  return {std::move(op), std::move(call)};
}

}  // namespace platform::gnome
