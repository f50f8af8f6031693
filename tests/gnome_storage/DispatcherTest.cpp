/*
 * Drives GlibDispatcher through the main loop that pump_until turns, checking thread, order, slice
 * length and what becomes of work still queued at destruction. Posted closures wait until the test
 * pumps the loop, so a test can queue a known amount of work first and then look at the result.
 * Results come back through locals captured by reference, which outlive the pumping.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "GnomeTestSupport.h"
#include "backends/gnome/GlibDispatcher.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/TurnEnd.h"

using namespace gnome_test;
using platform::gnome::GlibDispatcher;

// Order is checked per producer only, since the four threads interleave freely: seen[t] must read
// 0 to 299. The vectors need no lock because the closures that fill them run on the one pumping
// thread.
TEST(GlibDispatcher, WorkFromManyThreadsRunsOnTheUiThreadInPostingOrder) {
  GlibDispatcher ui;
  EXPECT_TRUE(ui.has_thread_access());
  constexpr int kThreads = 4, kEach = 300;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> off_ui{0};
  std::atomic<bool> worker_access{true};
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      if (!ui.has_thread_access()) worker_access = false;
      for (int i = 0; i < kEach; ++i)
        ui.post([&, t, i] {
          if (std::this_thread::get_id() != ui_thread()) ++off_ui;
          seen[t].push_back(i);
        });
    });
  // Joining first means all 1200 posts are queued before the pump starts, so pending() cannot
  // touch 0 between two posts.
  for (auto& p : producers) p.join();
  EXPECT_FALSE(worker_access.load()) << "a worker has no access to the UI thread";
  ASSERT_TRUE(pump_until([&] { return ui.pending() == 0; }));
  EXPECT_EQ(off_ui.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i);
  }
}

TEST(GlibDispatcher, WorkPostedByWorkRunsLaterNotInside) {
  GlibDispatcher ui;
  std::vector<int> order;
  ui.post([&] {
    // Run inline, this would push 2 before 1 and the order would read {2, 1}.
    ui.post([&] { order.push_back(2); });
    order.push_back(1);
  });
  ASSERT_TRUE(pump_until([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(GlibDispatcher, LongQueueLeavesTheMainLoopTurnsBetweenSlices) {
  // With 2 ms slices, 100 closures of at least 0.5 ms each need 50 ms or more, so the 1 ms timer
  // below falls due long before the queue is empty.
  GlibDispatcher ui(nullptr, G_PRIORITY_DEFAULT_IDLE, std::chrono::milliseconds(2));
  int ran = 0;
  for (int i = 0; i < 100; ++i)
    ui.post([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      ++ran;
    });
  // A source of higher priority (input, drawing) gets a turn while the queue drains.
  struct Probe {
    int* ran;
    // Stays -1 until the timer fires, so that 0 can still mean "fired before any work ran".
    int seen = -1;
  } probe{&ran};
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 1,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Probe*>(data);
        p->seen = *p->ran;
        return G_SOURCE_REMOVE;
      },
      &probe, nullptr);
  ASSERT_TRUE(pump_until([&] { return ran == 100 && probe.seen >= 0; }));
  EXPECT_LT(probe.seen, 100) << "the other source waited for the whole queue";
}

// What waits for the end of a turn runs once the slice that left it is over, before any other source
// gets the loop; left outside any slice (a signal handler), it gets a turn of its own.
TEST(GlibDispatcher, TheTurnEndsWithTheSliceAndIsAskedForOutsideOne) {
  platform::foundation::ServicesGuard services;
  auto ui = std::make_shared<GlibDispatcher>();
  services.set<platform::foundation::IDispatcher>(ui);
  std::vector<std::string> order;
  ui->post([&] {
    platform::foundation::at_turn_end([&] { order.push_back("turn end"); });
    order.push_back("first");
  });
  ui->post([&] { order.push_back("second"); });
  ASSERT_TRUE(pump_until([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "turn end"}));

  bool ran = false;
  platform::foundation::at_turn_end([&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(pump_until([&] { return ran; }));
}

TEST(GlibDispatcher, DroppedQueueAbandonsItsOperations) {
  auto [op, done] = platform::foundation::make_async<int>();
  {
    // The loop is not pumped inside this block, so the completion carrying 7 is still queued when
    // the dispatcher is destroyed.
    GlibDispatcher ui;
    platform::foundation::complete_on_ui(ui, std::move(done), 7);
  }
  EXPECT_EQ(op.Status(), platform::foundation::AsyncStatus::Abandoned);
  // Nothing of it runs later.
  pump_until([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(op.Status(), platform::foundation::AsyncStatus::Abandoned);
}

TEST(GlibDispatcher, AskedToYieldOnlyOnTheUiThreadOnceTheRunningSliceIsOver) {
  GlibDispatcher ui(nullptr, G_PRIORITY_DEFAULT_IDLE, std::chrono::milliseconds(2));
  EXPECT_FALSE(ui.should_yield()) << "outside a dispatch nothing is asked to yield";
  // Each flag starts as the opposite of what is expected, so a value that was never written fails
  // the test.
  bool early = true, late = false, elsewhere = true, done = false;
  ui.post([&] {
    early = ui.should_yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    late = ui.should_yield();
    std::thread([&] { elsewhere = ui.should_yield(); }).join();
    done = true;
  });
  ASSERT_TRUE(pump_until([&] { return done; }));
  EXPECT_FALSE(early);
  EXPECT_TRUE(late);
  EXPECT_FALSE(elsewhere);
  EXPECT_FALSE(ui.should_yield());
}
