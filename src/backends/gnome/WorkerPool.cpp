/*
 * Runs queued jobs on a fixed set of threads. The pool, its Queue handles and the threads share
 * one State, whose mutex guards both deques, the busy count and the released flag. A worker takes
 * a job under the mutex, runs it unlocked, then lowers the count, which is what shutdown waits on
 * before it joins or detaches the threads.
 */
#include "backends/gnome/WorkerPool.h"

#include <utility>

#include "platform/foundation/UnhandledFailure.h"

namespace platform::gnome {

struct WorkerPool::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::condition_variable never;  // what a worker that was let go waits on
  std::deque<std::function<void()>> urgent;
  std::deque<std::function<void()>> ahead;
  // Atomic so that stopping() can read it without the mutex; it is set under the mutex so that a
  // worker about to wait cannot miss the wake-up.
  std::atomic<bool> stop{false};
  bool released = false;
  std::size_t busy = 0;
};

void WorkerPool::Queue::run(std::function<void()> job) const {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stop.load(std::memory_order_relaxed)) return;
    state_->urgent.push_back(std::move(job));
  }
  state_->wake.notify_one();
}

void WorkerPool::Queue::run_ahead(std::function<void()> job) const {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stop.load(std::memory_order_relaxed)) return;
    state_->ahead.push_back(std::move(job));
  }
  state_->wake.notify_one();
}

bool WorkerPool::Queue::stopping() const {
  return state_->stop.load(std::memory_order_relaxed);
}

bool WorkerPool::Queue::hand_over(const std::function<void()>& deliver) const {
  // Held while deliver runs, so shutdown cannot let go halfway through a delivery. The mutex is
  // not recursive: deliver must not call back into the pool's locking methods.
  std::lock_guard lock(state_->mutex);
  if (state_->released) return false;
  deliver();
  return true;
}

WorkerPool::WorkerPool(std::size_t threads, std::chrono::milliseconds grace)
    : state_(std::make_shared<State>()), grace_(grace) {
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  // Captures the shared state and not the pool, because a detached worker can outlive the pool.
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([state = state_] { work(state); });
}

WorkerPool::~WorkerPool() {
  shutdown();
}

bool WorkerPool::stopping() const {
  return state_->stop.load(std::memory_order_relaxed);
}

bool WorkerPool::let_go() const {
  std::lock_guard lock(state_->mutex);
  return state_->released;
}

void WorkerPool::shutdown() {
  // Declared outside the locked block, so the dropped jobs are destroyed on the calling thread
  // after the mutex is released.
  std::deque<std::function<void()>> dropped_urgent, dropped_ahead;
  bool release = false;
  {
    std::unique_lock lock(state_->mutex);
    state_->stop.store(true, std::memory_order_relaxed);
    dropped_urgent.swap(state_->urgent);
    dropped_ahead.swap(state_->ahead);
    state_->wake.notify_all();
    if (!state_->idle.wait_for(lock, grace_, [this] { return state_->busy == 0; })) {
      state_->released = true;
      release = true;
    }
  }
  for (auto& t : threads_) {
    if (!t.joinable()) continue;
    // One busy worker is enough to detach them all; the idle ones see stop and return by
    // themselves.
    if (release) {
      t.detach();
    } else {
      t.join();
    }
  }
  threads_.clear();
}

void WorkerPool::work(const std::shared_ptr<State>& state) {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(state->mutex);
      state->wake.wait(lock, [&] {
        return state->stop.load(std::memory_order_relaxed) || !state->urgent.empty() || !state->ahead.empty();
      });
      if (state->stop.load(std::memory_order_relaxed)) return;
      if (!state->urgent.empty()) {
        job = std::move(state->urgent.front());
        state->urgent.pop_front();
      } else {
        job = std::move(state->ahead.back());
        state->ahead.pop_back();
      }
      ++state->busy;
    }
    try {
      job();
    } catch (...) {
      foundation::report_unhandled_failure(std::current_exception());
    }
    // The job is still intact here. On the normal path the lock, declared later, is released
    // before the job is destroyed.
    std::unique_lock lock(state->mutex);
    --state->busy;
    state->idle.notify_all();
    // Let go while the job ran: the job stays as it is until the process ends.
    if (state->released) state->never.wait(lock, [] { return false; });
  }
}

}  // namespace platform::gnome
