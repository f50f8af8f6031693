#pragma once

// Waiting in tests whose UI thread runs the GLib main loop (the desktop
// backend's, the GUI's, libsoup's): the one way to turn the loop until
// something holds. Only for tests that link GLib.

#include <glib.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/foundation/IAsyncOperation.h"

namespace test_support {

// Turns the thread's default GLib main context until done() holds or the time
// is up, at least once; answers done(). `also` is one step of a second queue
// that runs on this thread (a fake world's dispatcher); it answers whether it
// ran anything. When neither had work, the thread sleeps a millisecond.
inline bool pump_until(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10),
                       const std::function<bool()>& also = {}) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    bool busy = g_main_context_iteration(nullptr, FALSE);
    if (also) busy = also() || busy;
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Turns the loop (and `also`) for span: lets stray work arrive.
inline void pump_for(std::chrono::milliseconds span, const std::function<bool()>& also = {}) {
  pump_until([] { return false; }, span, also);
}

// Turns the loop until op has completed, failed or been abandoned; false when
// the time ran out first.
template <class T>
bool wait_for(const platform::foundation::IAsyncOperation<T>& op,
              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return pump_until([&] { return op.done() || op.Status() == platform::foundation::AsyncStatus::Abandoned; },
                    limit);
}

}  // namespace test_support
