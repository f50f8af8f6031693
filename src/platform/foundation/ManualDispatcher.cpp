/*
 * Queues work from any thread under a mutex and runs it oldest first, one item per run_one call.
 * Items run and are dropped with the mutex released, so they may post more.
 */
#include "platform/foundation/ManualDispatcher.h"

#include <stdexcept>

#include "platform/foundation/TurnEnd.h"

namespace platform::foundation {

ManualDispatcher::ManualDispatcher() : owner_(std::this_thread::get_id()) {}

ManualDispatcher::~ManualDispatcher() {
  // Runs while the members are still alive, so work posted by a dropped item's destructor still
  // finds the queue.
  clear();
}

void ManualDispatcher::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

bool ManualDispatcher::has_thread_access() const {
  return std::this_thread::get_id() == owner_;
}

bool ManualDispatcher::run_one() {
  home_.check("dispatcher work run");
  std::function<void()> work;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    work = std::move(queue_.front());
    queue_.pop_front();
  }
  TurnScope turn;
  work();
  return true;
}

std::size_t ManualDispatcher::run_until_idle(std::size_t max_steps) {
  std::size_t ran = 0;
  while (run_one()) {
    // Throws once max_steps items have run, even if none remain: with a limit of 3, two items
    // return 2 but three throw.
    if (++ran >= max_steps) throw std::runtime_error("ManualDispatcher: work keeps coming (livelock?)");
  }
  return ran;
}

std::size_t ManualDispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void ManualDispatcher::clear() {
  home_.check("dispatcher work dropped");
  // Destroy the work outside the lock: dropping a completion may destroy a
  // waiting coroutine, whose destructors may post again.
  for (;;) {
    // Dies at the end of each pass; the next pass picks up whatever its items posted while being
    // destroyed.
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      dropped.swap(queue_);
    }
  }
}

}  // namespace platform::foundation
