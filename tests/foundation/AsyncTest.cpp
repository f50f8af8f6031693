/*
 * Pins down how coroutines returning IAsyncOperation, IAsyncAction or fire_and_forget start,
 * suspend, resume, fail and get destroyed. Most tests make an operation and its completer with
 * make_async, hand the operation to a small coroutine below and then drive the completer by hand.
 * A ManualDispatcher plays the UI queue: posted work waits there until a test runs it or clears
 * it. Logs, out pointers and the alive counter show from outside how far a coroutine got.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/FireAndForget.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/ManualDispatcher.h"
#include "platform/foundation/Services.h"

using namespace platform::foundation;

namespace {

struct AsyncFixture : ::testing::Test {
  ServicesGuard guard;
  std::shared_ptr<ManualDispatcher> ui = std::make_shared<ManualDispatcher>();
  // The services and the test share one dispatcher, so a test can count, run or drop what the code
  // under test posts.
  AsyncFixture() { guard.set<IDispatcher>(ui); }
};

// The two log entries bracket the await: "start" alone means it is still suspended or the await
// threw. The log is a raw pointer, so the vector must outlive the coroutine.
IAsyncOperation<int> add_later(IAsyncOperation<int> a, int b, std::vector<std::string>* log) {
  log->push_back("start");
  int v = co_await a;
  log->push_back("resumed");
  co_return v + b;
}

IAsyncAction throws_after(IAsyncAction a) {
  co_await a;
  throw std::runtime_error("boom");
}

fire_and_forget forget(IAsyncOperation<int> a, int* out) {
  *out = co_await a;
}

// Nobody holds a result object for this coroutine, so its exception has no get() to surface from.
fire_and_forget forget_throwing(IAsyncAction a) {
  co_await a;
  throw std::runtime_error("lost");
}

// As a local of a coroutine it lives in the frame, so the count falls back both when the body
// finishes and when a suspended frame is destroyed.
struct Tracker {
  int* alive;
  explicit Tracker(int* a) : alive(a) { ++*alive; }
  ~Tracker() { --*alive; }
};

IAsyncAction holds_tracker(IAsyncAction a, int* alive) {
  Tracker t(alive);
  co_await a;
}

}  // namespace

TEST_F(AsyncFixture, CoroutineRunsEagerlyAndResumesWhenCompleted) {
  auto [op, done] = make_async<int>();
  std::vector<std::string> log;
  auto sum = add_later(op, 2, &log);
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  EXPECT_EQ(sum.Status(), AsyncStatus::Started);
  // This only posts the completion, so the log still holds one entry until the queue runs; then 40
  // + 2 gives 42.
  complete_on_ui(*ui, done, 40);
  EXPECT_EQ(log.size(), 1u) << "completion waits for the dispatcher";
  ui->run_until_idle();
  EXPECT_EQ(log.back(), "resumed");
  ASSERT_TRUE(sum.done());
  EXPECT_EQ(sum.get(), 42);
}

TEST_F(AsyncFixture, AwaitingACompletedOperationGoesOnAtOnce) {
  std::vector<std::string> log;
  auto sum = add_later(completed_operation(1), 1, &log);
  // An operation that is already complete does not suspend the caller: 1 + 1 is ready on return
  // and nothing was posted.
  EXPECT_EQ(log.back(), "resumed");
  EXPECT_EQ(sum.get(), 2);
  EXPECT_EQ(ui->pending(), 0u);
}

TEST_F(AsyncFixture, FailureRethrowsAtTheAwait) {
  auto [op, done] = make_async<void>();
  auto failing = throws_after(op);
  // Completing resumes the waiting coroutine inside this call, so the status can be checked
  // without running the dispatcher.
  done.complete();
  ASSERT_EQ(failing.Status(), AsyncStatus::Error);
  EXPECT_THROW(failing.get(), std::runtime_error);

  auto [op2, done2] = make_async<int>();
  std::vector<std::string> log;
  auto sum = add_later(op2, 1, &log);
  // The await throws before "resumed" is logged, and the failure passes on to the operation of
  // add_later itself.
  done2.fail(std::runtime_error("no"));
  EXPECT_EQ(sum.Status(), AsyncStatus::Error);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(AsyncFixture, OperationMayBeAwaitedOnlyOnce) {
  auto op = completed_operation(3);
  std::vector<std::string> log;
  auto first = add_later(op, 0, &log);
  // Both calls get copies of one operation with one result. The first await takes it; the second
  // throws inside the coroutine, which shows only at get().
  auto second = add_later(op, 0, &log);
  EXPECT_EQ(first.get(), 3);
  EXPECT_THROW(second.get(), std::logic_error);
}

TEST_F(AsyncFixture, DroppedOperationDiscardsItsResult) {
  auto [op, done] = make_async<int>();
  { auto dropped = std::move(op); }
  EXPECT_TRUE(done.pending()) << "dropping the operation does not cancel its work";
  done.complete(5);  // nobody waits: the result is discarded
  EXPECT_FALSE(done.pending());
  EXPECT_EQ(ui->pending(), 0u);
}

TEST_F(AsyncFixture, FireAndForgetFailureGoesToTheHook) {
  std::string seen;
  auto previous = set_unhandled_failure_handler([&](std::exception_ptr e) { seen = describe_failure(e); });
  auto [op, done] = make_async<void>();
  forget_throwing(op);
  done.complete();
  // The handler refers to the local string, so it must be replaced before that string goes away.
  set_unhandled_failure_handler(previous);
  EXPECT_EQ(seen, "lost");

  int out = 0;
  forget(completed_operation(9), &out);
  EXPECT_EQ(out, 9);
}

TEST_F(AsyncFixture, AbandonedProducerDestroysTheWaitingChain) {
  int alive = 0;
  IAsyncAction outer;
  {
    auto [op, done] = make_async<void>();
    outer = holds_tracker(op, &alive);
    EXPECT_EQ(alive, 1);
    ui->post([d = done] {});  // a queued copy keeps the producer alive
    // The coroutine stays suspended although the test lets go of both its handles, because the
    // completer copy in the queue can still complete it.
    op = {};
    done = {};
    EXPECT_EQ(alive, 1);
    ui->clear();  // the last copy goes: the waiting coroutine is destroyed
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(outer.Status(), AsyncStatus::Abandoned);
}

TEST_F(AsyncFixture, ThenCallsBackOnCompletion) {
  auto [op, done] = make_async<int>();
  int calls = 0;
  op.then([&] { ++calls; });
  EXPECT_EQ(calls, 0);
  done.complete(1);
  EXPECT_EQ(calls, 1);
  // The callback did not use up the result, which can still be taken once.
  EXPECT_EQ(op.get(), 1);
}

namespace {

TEST(AsyncCompleterTest, ACompleterAssignedToItselfOrACopyStillCompletes) {
  auto [op, done] = make_async<int>();
  const auto& same = done;
  // Self-assignment must not let go of the only completer, or the operation would be abandoned
  // here.
  done = same;
  AsyncCompleter<int> copy;
  copy = done;
  done = AsyncCompleter<int>();
  EXPECT_EQ(op.Status(), AsyncStatus::Started) << "the copy keeps the operation going";
  copy.complete(3);
  ASSERT_TRUE(op.done());
  EXPECT_EQ(op.get(), 3);
}

}  // namespace

namespace {

// A UI dispatcher whose running work is told to yield whenever `yield` is set.
class YieldingDispatcher final : public IDispatcher {
 public:
  void post(std::function<void()> work) override { queue.post(std::move(work)); }
  bool has_thread_access() const override { return queue.has_thread_access(); }
  bool should_yield() const override { return yield; }
  ManualDispatcher queue;
  bool yield = false;
};

// Adds a middle link, so that completing the inner operation has to travel through two waiting
// coroutines.
IAsyncAction passes_on(IAsyncAction a) {
  co_await a;
}

}  // namespace

TEST(AsyncYield, ALongRunningDispatchPostsTheNextLinkOfAChainAndDropsItWhenTheQueueGoes) {
  for (const bool yield : {false, true}) {
    for (const bool drop : {false, true}) {
      SCOPED_TRACE(std::string(yield ? "yield" : "no yield") + (drop ? ", queue dropped" : ""));
      ServicesGuard guard;
      auto ui = std::make_shared<YieldingDispatcher>();
      guard.set<IDispatcher>(ui);
      int alive = 0;
      auto [op, done] = make_async<void>();
      IAsyncAction outer = holds_tracker(passes_on(op), &alive);
      ui->yield = yield;
      done.complete();
      // Without yielding the whole chain unwinds at once; with it the outer
      // link waits for its turn in the queue.
      EXPECT_EQ(outer.done(), !yield);
      EXPECT_EQ(ui->queue.pending(), yield ? 1u : 0u);
      if (drop) {
        // Without yielding the queue is already empty and this changes nothing. With it, the
        // dropped work held the outer link's only resumption, so its frame is destroyed and it
        // ends as Abandoned.
        ui->queue.clear();
        EXPECT_EQ(outer.Status(), yield ? AsyncStatus::Abandoned : AsyncStatus::Completed);
      } else {
        ui->queue.run_until_idle();
        EXPECT_EQ(outer.Status(), AsyncStatus::Completed);
      }
      EXPECT_EQ(alive, 0) << "the coroutine frame is released either way";
    }
  }
}
