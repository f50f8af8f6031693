/*
 * Checks what raising an Event guarantees while its subscribers change, and what an
 * ObservableVector reports about its changes. The event tests record calls in a vector or counter,
 * so order and repetition show as well as the fact of a call. A raise works on the subscribers
 * present when it began; adding, removing or even destroying the event during it affects later
 * raises only.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Event.h"
#include "platform/foundation/ObservableVector.h"

using namespace platform::foundation;

TEST(Event, CallsSubscribersInOrderAndRemovesByToken) {
  Event<int> e;
  std::vector<int> calls;
  // The factors 1 and 10 tell the subscribers apart: raising 2 records 2 and 20, and after the
  // removal raising 3 records only 30.
  auto a = e.add([&](int v) { calls.push_back(v * 1); });
  e.add([&](int v) { calls.push_back(v * 10); });
  e(2);
  EXPECT_EQ(calls, (std::vector<int>{2, 20}));
  e.remove(a);
  e.remove(a);                 // not subscribed any more: nothing changes
  e.remove(event_token{999});  // never subscribed
  calls.clear();
  e(3);
  EXPECT_EQ(calls, (std::vector<int>{30}));
}

TEST(Event, RaiseCallsOneSnapshot) {
  Event<> e;
  int second_calls = 0;
  event_token second;
  // Captures the token by reference, since it is assigned only after this subscriber has been
  // added.
  e.add([&] { e.remove(second); });
  second = e.add([&] { ++second_calls; });
  e();  // removed during this raise, still called once
  e();
  EXPECT_EQ(second_calls, 1);
}

// A raise walks its snapshot to the end whatever its subscribers do meanwhile: subscribe, raise the
// same event again, or drop the event itself (ASan sees a snapshot freed under the raise).
TEST(Event, ARaiseOutlivesWhatItsSubscribersDo) {
  auto e = std::make_unique<Event<int>>();
  std::vector<std::string> calls;
  e->add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    if (v == 1) {
      // The nested raise of 2 takes a new snapshot that includes this subscriber, while the outer
      // raise of 1 goes on without it. That is why "late 2" appears but "late 1" does not.
      e->add([&](int w) { calls.push_back("late " + std::to_string(w)); });
      (*e)(2);
    }
  });
  e->add([&](int v) {
    calls.push_back("second " + std::to_string(v));
    // Destroys the event in the middle of its own raise; the third and late subscribers must still
    // be called with 3.
    if (v == 3) e.reset();
  });
  e->add([&](int v) { calls.push_back("third " + std::to_string(v)); });
  (*e)(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "second 2", "third 2", "late 2",
                                             "second 1", "third 1"}));
  calls.clear();
  (*e)(3);
  EXPECT_FALSE(e);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 3", "second 3", "third 3", "late 3"}));
}

TEST(Event, ConcurrentSubscribersAllEndUpSubscribed) {
  Event<> e;
  constexpr int per_thread = 300;
  auto work = [&] {
    for (int i = 0; i < per_thread; ++i) e.add([] {});
  };
  std::thread t1(work), t2(work);
  t1.join();
  t2.join();
  // Two threads adding 300 each must give 600; an update lost between them would leave fewer.
  EXPECT_EQ(e.size(), 2u * per_thread);
}

struct Thing : Object {
  explicit Thing(int v) : value(v) {}
  int value;
};

TEST(ObservableVector, AnnouncesEveryChangeWithPositions) {
  ObservableVector<std::shared_ptr<Thing>> v;
  std::vector<std::tuple<CollectionChange, unsigned, unsigned>> seen;
  v.VectorChanged([&](IObservableVectorBase&, const VectorChangedEventArgs& e) {
    seen.emplace_back(e.CollectionChange, e.Index, e.OldIndex);
  });
  auto a = std::make_shared<Thing>(1), b = std::make_shared<Thing>(2), c = std::make_shared<Thing>(3);
  v.Append(a);
  v.InsertAt(0, b);
  v.Append(c);
  // The target is the position after the item has been taken out, so b ends up last, at 2. The
  // event carries the new position in Index and the old one, 0, in OldIndex.
  v.Move(0, 2);  // b a c -> a c b
  EXPECT_EQ(v.GetAt(2), b);
  v.RemoveAt(0);
  v.Clear();
  using C = CollectionChange;
  // Insertions and removals carry the same position in both fields, as with c at 2 and 2, and
  // Clear is announced as one Reset rather than a removal per item.
  EXPECT_EQ(seen, (std::vector<std::tuple<C, unsigned, unsigned>>{{C::ItemInserted, 0, 0},
                                                                  {C::ItemInserted, 0, 0},
                                                                  {C::ItemInserted, 2, 2},
                                                                  {C::ItemMoved, 2, 0},
                                                                  {C::ItemRemoved, 0, 0},
                                                                  {C::Reset, 0, 0}}));
  EXPECT_THROW(v.RemoveAt(0), std::out_of_range);
}
