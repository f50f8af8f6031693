#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/foundation/Dispatcher.h"

namespace platform::gnome {

// The UI dispatcher over a GLib main context (by default the thread-default
// context of the thread that creates it, which becomes the UI thread).
//
// post() may be called from any thread: the work joins one queue, in order,
// and one idle source of the context runs it. Each dispatch runs work for at
// most a short slice of time and then lets the context serve its other sources
// (input, drawing) before it goes on, so a flood of completions does not
// freeze the window.
class GlibDispatcher final : public foundation::IDispatcher {
 public:
  explicit GlibDispatcher(GMainContext* context = nullptr, int priority = G_PRIORITY_DEFAULT_IDLE,
                          std::chrono::microseconds slice = std::chrono::milliseconds(8));
  ~GlibDispatcher() override;
  GlibDispatcher(const GlibDispatcher&) = delete;
  GlibDispatcher& operator=(const GlibDispatcher&) = delete;

  void post(std::function<void()> work) override;
  bool has_thread_access() const override;
  // True on the UI thread once the dispatch running now has used up its
  // slice.
  bool should_yield() const override;
  // The turn ends before GTK lays out and draws its next frame, ahead of any
  // queued work.
  void request_turn() override;

  GMainContext* context() const;
  // Work posted and not yet run.
  std::size_t pending() const;

 private:
  struct Queue;
  std::shared_ptr<Queue> queue_;
  std::thread::id owner_;
};

}  // namespace platform::gnome
