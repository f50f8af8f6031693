/*
 * Runs jobs on a fixed set of threads fed by two queues under one mutex. Adding a job wakes one
 * worker, which runs it outside the lock. shutdown() raises the stop flag, empties both queues and
 * joins the threads; jobs added later are discarded.
 */
#include "backends/gnome/WorkerPool.h"

#include <utility>

#include "platform/foundation/UnhandledFailure.h"

namespace platform::gnome {

WorkerPool::WorkerPool(std::size_t threads) {
  // Without a thread, queued jobs would never run.
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  shutdown();
}

void WorkerPool::run(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping()) return;
    urgent_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkerPool::run_ahead(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping()) return;
    ahead_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkerPool::shutdown() {
  // Dropped jobs are destroyed when this function returns: on the calling thread, outside the lock
  // and after the joins.
  std::deque<std::function<void()>> dropped_urgent, dropped_ahead;
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a worker between testing its condition and sleeping cannot miss the
    // wake-up.
    stop_.store(true, std::memory_order_relaxed);
    dropped_urgent.swap(urgent_);
    dropped_ahead.swap(ahead_);
  }
  wake_.notify_all();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  // Lets the destructor call shutdown() again without harm.
  threads_.clear();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping() || !urgent_.empty() || !ahead_.empty(); });
      if (stopping()) return;
      if (!urgent_.empty()) {
        job = std::move(urgent_.front());
        urgent_.pop_front();
      } else {
        job = std::move(ahead_.back());
        ahead_.pop_back();
      }
    }
    try {
      job();
    } catch (...) {
      // An exception leaving the thread function would end the process.
      foundation::report_unhandled_failure(std::current_exception());
    }
  }
}

}  // namespace platform::gnome
