#pragma once

#include <exception>
#include <utility>

#include "platform/foundation/UnhandledFailure.h"

namespace platform::gnome {

// Runs work that GTK called into (a click, a toggle, a change hook): a
// failure that leaves it is reported as an unhandled failure of the UI
// thread (one line on stderr) instead of unwinding through GTK, and the
// window stays up.
template <class F>
void guarded(F&& work) noexcept {
  try {
    std::forward<F>(work)();
  } catch (...) {
    foundation::report_unhandled_failure(std::current_exception());
  }
}

}  // namespace platform::gnome
