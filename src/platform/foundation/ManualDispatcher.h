#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/foundation/Dispatcher.h"
#include "platform/foundation/ThreadRule.h"

namespace platform::foundation {

// A dispatcher that a test pumps by hand, so it can act between any two waits.
// The thread that makes it is the UI thread: only that thread runs or drops
// its work (debug builds check it; see ThreadRule.h).
class ManualDispatcher final : public IDispatcher {
 public:
  ManualDispatcher();
  ~ManualDispatcher() override;

  void post(std::function<void()> work) override;
  bool has_thread_access() const override;

  // Runs the oldest queued work item; false when the queue was empty.
  bool run_one();
  // Runs until the queue is empty (work may post more work); returns how many
  // items ran. Stops after max_steps to catch a livelock in a test.
  std::size_t run_until_idle(std::size_t max_steps = 1'000'000);
  std::size_t pending() const;
  // Drops every queued item without running it.
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::thread::id owner_;
  detail::HomeThread home_;
};

}  // namespace platform::foundation
