/*
 * Passes failures to one process-wide handler, or to stderr when none is set. The slot is read and
 * replaced under handler_mutex.
 */
#include "platform/foundation/UnhandledFailure.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace platform::foundation {

namespace {
std::mutex handler_mutex;
UnhandledFailureHandler& handler_slot() {
  static UnhandledFailureHandler h;
  return h;
}
}  // namespace

std::string describe_failure(std::exception_ptr error) {
  // Rethrowing a null exception_ptr is undefined, so null is answered first.
  if (!error) return "no failure";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

void report_unhandled_failure(std::exception_ptr error) noexcept {
  UnhandledFailureHandler h;
  {
    // The handler is copied here and called after the lock is released, so it may itself install
    // another handler without deadlock.
    std::lock_guard lock(handler_mutex);
    h = handler_slot();
  }
  try {
    if (h) {
      h(error);
      return;
    }
    std::fprintf(stderr, "vorta-scanner: unhandled failure: %s\n", describe_failure(error).c_str());
  } catch (...) {
    // An exception leaving a noexcept function ends the process, so the handler's own are stopped
    // here.
    std::fprintf(stderr, "vorta-scanner: unhandled failure in the failure handler\n");
  }
}

UnhandledFailureHandler set_unhandled_failure_handler(UnhandledFailureHandler handler) {
  std::lock_guard lock(handler_mutex);
  return std::exchange(handler_slot(), std::move(handler));
}

}  // namespace platform::foundation
