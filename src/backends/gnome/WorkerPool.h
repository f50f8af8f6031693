#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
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
// dispatcher through hand_over and keeps only plain data and weak references.
//
// Shutting down never waits long for a job that is stuck in a system call: a
// worker still busy after a short grace is let go. From then on hand_over
// refuses it, and it keeps its job (and whatever the job holds) until the
// process ends, so nothing of the job is destroyed off the UI thread or
// delivered to a dispatcher that is gone.
class WorkerPool {
  struct State;

 public:
  // What jobs keep of the pool: valid after the pool itself is gone.
  class Queue {
   public:
    void run(std::function<void()> job) const;
    void run_ahead(std::function<void()> job) const;
    bool stopping() const;
    // Calls deliver (which hands a result to the UI thread) unless shutdown
    // has let go of the workers; answers whether it did.
    bool hand_over(const std::function<void()>& deliver) const;

   private:
    friend class WorkerPool;
    explicit Queue(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  explicit WorkerPool(std::size_t threads, std::chrono::milliseconds grace = std::chrono::milliseconds(500));
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void run(std::function<void()> job) { queue().run(std::move(job)); }
  void run_ahead(std::function<void()> job) { queue().run_ahead(std::move(job)); }
  Queue queue() const { return Queue(state_); }

  // True once shutdown has begun; long jobs test it and stop early.
  bool stopping() const;
  // Stops the workers: queued jobs are dropped, running jobs get the grace
  // to finish, and workers still busy after it are let go.
  void shutdown();
  // Whether the last shutdown had to let a busy worker go.
  bool let_go() const;

 private:
  static void work(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
  std::chrono::milliseconds grace_;
  std::vector<std::thread> threads_;
};

}  // namespace platform::gnome
