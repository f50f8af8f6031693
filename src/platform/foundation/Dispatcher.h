#pragma once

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
};

// The installed UI dispatcher (see Services). Throws std::logic_error when none
// is installed.
IDispatcher& ui_dispatcher();

}  // namespace platform::foundation
