// Shutting the workers down while a job is stuck in a system call.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "backends/gnome/WorkerPool.h"

using platform::gnome::WorkerPool;

namespace {

// Closes both ends when the last owner lets go; -1 marks an end that was never opened.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() {
    if (::pipe(fds) != 0) fds[0] = fds[1] = -1;
  }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
};

}  // namespace

TEST(WorkerPoolShutdown, AJobStuckInAReadDoesNotHoldTheShutdownAndDeliversNothing) {
  // Kept alive for the stuck worker, which outlives the test.
  auto pipe = std::make_shared<Pipe>();
  ASSERT_GE(pipe->fds[0], 0);
  auto delivered = std::make_shared<std::atomic<int>>(0);
  // One worker, and a shutdown that waits only 50 ms for it.
  auto pool = std::make_unique<WorkerPool>(1, std::chrono::milliseconds(50));
  std::promise<void> started;
  auto running = started.get_future();
  // The job holds its own copies of the pipe, the counter and the queue, because it still uses
  // them after the pool is destroyed. Only the promise is borrowed, and the test waits for that
  // before going on.
  pool->run([pipe, delivered, queue = pool->queue(), &started] {
    started.set_value();
    char c = 0;
    (void)!::read(pipe->fds[0], &c, 1);  // blocks until the test writes
    queue.hand_over([&] { ++*delivered; });
  });
  ASSERT_EQ(running.wait_for(std::chrono::seconds(10)), std::future_status::ready);

  auto shutdown = std::async(std::launch::async, [&] { pool->shutdown(); });
  ASSERT_EQ(shutdown.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the shutdown waited for the stuck worker";
  // True tells that a worker was left behind still running.
  EXPECT_TRUE(pool->let_go());
  pool.reset();

  // Set free afterwards, the job hands nothing over.
  ASSERT_EQ(::write(pipe->fds[1], "x", 1), 1);
  // Gives the freed job time to reach hand_over(), which must then drop the call.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(delivered->load(), 0);
}

TEST(WorkerPoolShutdown, JobsThatEndInTimeAreWaitedForAndDelivered) {
  auto delivered = std::make_shared<std::atomic<int>>(0);
  WorkerPool pool(2);
  std::promise<void> started;
  auto running = started.get_future();
  pool.run([delivered, queue = pool.queue(), &started] {
    started.set_value();
    // Keeps the job busy when the shutdown begins, yet ends well before the wait runs out.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.hand_over([&] { ++*delivered; });
  });
  ASSERT_EQ(running.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  pool.shutdown();
  EXPECT_FALSE(pool.let_go());
  EXPECT_EQ(delivered->load(), 1);
  // Queued after the shutdown: dropped.
  pool.run([delivered] { ++*delivered; });
  // Still 1: the late job would have made it 2.
  EXPECT_EQ(delivered->load(), 1);
}
