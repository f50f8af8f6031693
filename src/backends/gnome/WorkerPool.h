#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::gnome {

// A small, fixed set of worker threads for blocking file-system calls.
//
// Urgent jobs (something on the UI thread waits for them) run first, oldest
// first. Look-ahead jobs run when no urgent job waits, newest first: the scan
// walks depth first, so the folder announced last is the one it needs next.
//
// A job must not hold the last reference to anything that has to die on the UI
// thread (completers, coroutine frames): it hands its results to the UI
// dispatcher and keeps only plain data and weak references.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void run(std::function<void()> job);
  void run_ahead(std::function<void()> job);

  // True once shutdown has begun; long jobs test it and stop early.
  bool stopping() const { return stop_.load(std::memory_order_relaxed); }
  // Stops the workers: running jobs finish, queued jobs are dropped.
  void shutdown();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> urgent_;
  std::deque<std::function<void()>> ahead_;
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

}  // namespace platform::gnome
