// The thread rule's debug check: an operation, its completer, an event and the
// dispatcher's work are completed, raised, run and dropped on the thread that
// made them. Each breach stops the process with a message that names it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <utility>

#include "platform/foundation/Event.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/ManualDispatcher.h"
#include "support/CaseNames.h"

using namespace platform::foundation;

namespace {

// Joins before returning, so work may capture the caller's locals by reference, and the two
// threads never touch them at the same time.
void on_other_thread(std::function<void()> work) {
  std::thread(std::move(work)).join();
}

struct Breach {
  const char* name;
  // The text expected after "thread rule broken: "; EXPECT_DEATH matches it as a pattern against
  // the error output of the dying process.
  const char* message;
  // Makes something on this thread and breaks the rule on another one.
  std::function<void()> breach;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the case readably instead
// of as raw bytes.
void PrintTo(const Breach& c, std::ostream* os) {
  *os << c.name << " (\"" << c.message << "\")";
}

class ThreadRuleTest : public ::testing::TestWithParam<Breach> {
 protected:
  void SetUp() override {
#ifdef NDEBUG
    // Skipping in SetUp also keeps the test body from running, so no breach is carried out in a
    // build that would not stop it.
    GTEST_SKIP() << "release builds do not check the thread rule";
#endif
    // This style runs the test binary afresh for the child process instead of only forking, which
    // matters because the breaches start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_P(ThreadRuleTest, StopsTheProcessAndNamesTheBreach) {
  // The breach runs in the child process only, so the process that ends is not the one running the
  // remaining cases.
  EXPECT_DEATH(GetParam().breach(), std::string("thread rule broken: ") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Breaches, ThreadRuleTest,
    ::testing::Values(Breach{"CompletingOnAWorker", "an asynchronous operation completed",
                             [] {
                               auto [op, done] = make_async<int>();
                               on_other_thread([&done] { done.complete(1); });
                             }},
                      Breach{"FailingOnAWorker", "an asynchronous operation failed",
                             [] {
                               auto [op, done] = make_async<void>();
                               on_other_thread([&done] { done.fail(std::runtime_error("late")); });
                             }},
                      Breach{"DroppingTheLastCompleterOnAWorker", "an AsyncCompleter dropped",
                             [] {
                               auto [op, done] = make_async<int>();
                               // Moving the capture into a local makes the drop happen inside the
                               // work, on the worker, rather than whenever the closure itself is
                               // destroyed.
                               on_other_thread([d = std::move(done)]() mutable { auto last = std::move(d); });
                             }},
                      Breach{"DroppingACopyOfTheCompleterOnAWorker", "an AsyncCompleter dropped",
                             [] {
                               auto [op, done] = make_async<int>();
                               auto copy = done;
                               // The original completer stays alive on the first thread, so this
                               // is not the last one: dropping a mere copy on the wrong thread is
                               // already a breach.
                               on_other_thread([copy]() mutable { auto gone = std::move(copy); });
                             }},
                      Breach{"DroppingTheOperationOnAWorker", "an asynchronous operation dropped",
                             [] {
                               auto op = completed_operation(7);
                               // The operation is already complete, so the breach lies in where
                               // the handle is dropped and not in any work still pending.
                               on_other_thread([o = std::move(op)]() mutable { auto last = std::move(o); });
                             }},
                      Breach{"RaisingAnEventOnAWorker", "an event raised",
                             [] {
                               Event<int> e;
                               on_other_thread([&e] { e(1); });
                             }},
                      Breach{"DroppingAnEventOnAWorker", "an event dropped",
                             [] {
                               auto e = std::make_unique<Event<int>>();
                               // Only the event is destroyed on the worker; the unique_ptr itself
                               // stays with the thread that made it.
                               on_other_thread([&e] { e.reset(); });
                             }},
                      Breach{"RunningTheDispatcherOnAWorker", "dispatcher work run",
                             [] {
                               ManualDispatcher ui;
                               ui.post([] {});
                               // Posting happened on the dispatcher's own thread, which leaves
                               // running the work as the only breach.
                               on_other_thread([&ui] { ui.run_one(); });
                             }}),
    test_support::ByName());

TEST(ThreadRule, AWorkerHandsItsResultToTheUiThreadFirst) {
  ManualDispatcher ui;
  auto [op, done] = make_async<int>();
  // The worker only posts. The completer moves into the queue with the value, so it is both
  // completed and dropped on this thread, when the queue runs.
  on_other_thread([&ui, d = std::move(done)]() mutable { complete_on_ui(ui, std::move(d), 5); });
  EXPECT_FALSE(op.done());
  ui.run_until_idle();
  ASSERT_TRUE(op.done());
  EXPECT_EQ(op.get(), 5);
}

TEST(ThreadRule, AddingAndRemovingSubscribersIsAllowedOnAnyThread) {
  Event<int> e;
  int calls = 0;
  event_token token;
  on_other_thread([&] {
    token = e.add([&calls](int v) { calls += v; });
    e.add([&calls](int v) { calls += 10 * v; });
  });
  // Removal comes from a different worker than the one that subscribed; the token alone is enough
  // to identify the subscriber.
  on_other_thread([&] { e.remove(token); });
  // The raise stays on the thread that made the event. Only the second subscriber is left, adding
  // 10 * 2 = 20; had the first stayed, the sum would be 22.
  e(2);
  EXPECT_EQ(calls, 20);
}

}  // namespace
