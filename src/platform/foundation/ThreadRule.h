#pragma once

#include <cstdio>
#include <cstdlib>
#include <thread>

// The thread rule: an asynchronous operation, its completer and an event are
// completed (raised) and dropped on the UI thread, the thread that made them.
// Backends hand results from their worker threads to the UI dispatcher first
// (complete_on_ui, fail_on_ui). Debug builds check the rule where it matters
// and stop the process with a message naming what broke it; release builds
// check nothing and store nothing.

namespace platform::foundation::detail {

#ifdef NDEBUG

class HomeThread {
 public:
  void check(const char*) const {}
};

#else

[[noreturn]] inline void thread_rule_broken(const char* what) {
  std::fprintf(stderr, "thread rule broken: %s off the UI thread (the thread that made it)\n", what);
  std::fflush(stderr);
  std::abort();
}

// The thread an object was made on, and the check that the caller is on it.
class HomeThread {
 public:
  void check(const char* what) const {
    if (std::this_thread::get_id() != home_) thread_rule_broken(what);
  }

 private:
  std::thread::id home_ = std::this_thread::get_id();
};

#endif

}  // namespace platform::foundation::detail
