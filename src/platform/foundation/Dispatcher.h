#pragma once

#include <coroutine>
#include <functional>
#include <memory>

namespace platform::foundation {

// The UI thread's queue. post() may be called from any thread; the work runs
// later on the UI thread, in the order posted.
class IDispatcher {
 public:
  virtual ~IDispatcher() = default;
  virtual void post(std::function<void()> work) = 0;
  virtual bool has_thread_access() const = 0;
  // True while the work running now on the UI thread has had its share of
  // the loop: a continuation that may wait should then be posted, so that
  // input and drawing get their turn. A dispatcher without a loop to share
  // never asks for that.
  virtual bool should_yield() const { return false; }
  // Asks for a turn soon: work was left for the end of a turn (TurnEnd.h)
  // while the UI thread ran none of this dispatcher's work. A dispatcher
  // pumped by hand ends a turn at its next step and needs nothing.
  virtual void request_turn() {}
};

// The installed UI dispatcher (see Services). Throws std::logic_error when none
// is installed.
IDispatcher& ui_dispatcher();

// Posts the resumption of a coroutine that waits for a completed operation,
// when the installed UI dispatcher asks the running work to yield; false (and
// nothing posted) otherwise, or when no dispatcher is installed. A resumption
// that is dropped unrun destroys the coroutine, which abandons what it holds.
bool resume_later(std::coroutine_handle<> waiter) noexcept;

}  // namespace platform::foundation
