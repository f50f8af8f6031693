// A long observable list (held in chunks) against a plain vector: random
// insertions, removals, moves and replacements, with runs at the front as a
// scan makes them, and the owner's hook kept in step.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/foundation/ObservableVector.h"

namespace {

using namespace platform::foundation;

struct Thing : Object {
  explicit Thing(int v) : value(v) {}
  int value;
};
using ThingPtr = std::shared_ptr<Thing>;
using List = ObservableVector<ThingPtr>;

// What the hook has heard: the items inside and the first one.
struct Owner {
  std::vector<const Thing*> inside;
  const Thing* front = nullptr;
  static void entered(void* owner, const ThingPtr& item) {
    static_cast<Owner*>(owner)->inside.push_back(item.get());
  }
  static void left(void* owner, const ThingPtr& item) {
    auto& in = static_cast<Owner*>(owner)->inside;
    auto it = std::find(in.begin(), in.end(), item.get());
    ASSERT_NE(it, in.end());
    in.erase(it);
  }
  static void first(void* owner, const ThingPtr* item) {
    static_cast<Owner*>(owner)->front = item ? item->get() : nullptr;
  }
  static constexpr List::ItemHook kHook{&entered, &left, &first};
};

// The model's key of an item: what was last stored with it, 0 since it
// entered.
using Keys = std::map<const Thing*, std::uint64_t>;

void expectSame(const List& list, const std::vector<ThingPtr>& model, const Owner& owner, int step,
                Keys& keys) {
  ASSERT_EQ(list.Size(), model.size()) << "step " << step;
  for (std::uint32_t i = 0; i < model.size(); ++i) {
    ASSERT_EQ(list.GetAt(i), model[i]) << "step " << step << " at " << i;
    ASSERT_EQ(list.KeyAt(i), keys[model[i].get()]) << "step " << step << " at " << i;
  }
  ASSERT_EQ(owner.front, model.empty() ? nullptr : model.front().get()) << "step " << step;
  ASSERT_EQ(owner.inside.size(), model.size()) << "step " << step;
}

TEST(ObservableVectorLong, FollowsAPlainVectorThroughRandomChanges) {
  for (unsigned seed : {1u, 2u}) {
    std::mt19937 rng(seed);
    List list;
    Owner owner;
    list.SetItemHook(&Owner::kHook, &owner);
    std::vector<ThingPtr> model;
    Keys keys;
    int next = 0;
    // Phases that grow the list far past its chunked threshold, then shrink
    // it, so chunks split, join and empty.
    for (int step = 0; step < 16000; ++step) {
      const bool growing = (step / 4000) % 2 == 0;
      const unsigned p = rng() % 100;
      const auto n = static_cast<std::uint32_t>(model.size());
      const bool atFront = rng() % 3 == 0;
      if (p < (growing ? 55u : 10u)) {
        const std::uint32_t at = atFront ? 0 : rng() % (n + 1);
        auto item = std::make_shared<Thing>(next++);
        list.InsertAt(at, item);
        model.insert(model.begin() + at, item);
      } else if (p < 50) {
        if (n == 0) continue;
        const std::uint32_t at = atFront ? 0 : rng() % n;
        list.RemoveAt(at);
        model.erase(model.begin() + at);
      } else if (p < 80) {
        if (n == 0) continue;
        const std::uint32_t from = atFront ? 0 : rng() % n;
        const std::uint32_t to = rng() % 4 == 0 ? 0 : rng() % n;
        list.Move(from, to);
        auto item = model[from];
        model.erase(model.begin() + from);
        model.insert(model.begin() + to, item);
      } else if (p < 90) {
        auto item = std::make_shared<Thing>(next++);
        list.Append(item);
        model.push_back(item);
      } else if (p < 92) {
        if (n == 0) continue;
        const std::uint32_t at = atFront ? 0 : rng() % n;
        auto item = std::make_shared<Thing>(next++);
        list.SetAt(at, item);
        model[at] = item;
      } else if (p < 96) {
        if (n == 0) continue;
        const std::uint32_t at = rng() % n;
        const std::uint64_t key = 1 + rng();
        list.SetKeyAt(at, key);
        keys[model[at].get()] = key;
      } else {
        if (n == 0) continue;
        const std::uint32_t at = rng() % n;
        ASSERT_EQ(list.GetAt(at), model[at]) << "seed " << seed << " step " << step;
      }
      if (step % 1000 == 0) expectSame(list, model, owner, step, keys);
    }
    expectSame(list, model, owner, -1, keys);
    // Far past the length at which the list is held in chunks.
    ASSERT_GT(model.size(), 3000u);
    if (!model.empty()) {
      std::uint32_t at = 0;
      ASSERT_TRUE(list.IndexOf(model.back(), at));
      EXPECT_EQ(at, model.size() - 1);
    }
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_TRUE(owner.inside.empty());
    EXPECT_EQ(owner.front, nullptr);
  }
}

// The scan's pattern on one big folder: each new item enters at the front,
// then moves to its place in size order, found once over the items and once
// over the keys that carry their values.
TEST(ObservableVectorLong, FrontInsertionsMovedIntoOrderStayInOrder) {
  List list;
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    const int v = static_cast<int>(rng() % 100000);
    list.InsertAt(0, std::make_shared<Thing>(v));
    if (list.Size() > 1) list.SetKeyAt(1, static_cast<std::uint64_t>(list.GetAt(1)->value));
    const auto key = static_cast<std::uint64_t>(v);
    const std::uint32_t place = list.PartitionPoint(1, [&](const ThingPtr& t) { return v <= t->value; });
    ASSERT_EQ(list.PartitionPointOfKeys(1, [&](std::uint64_t k) { return key <= k; }), place) << i;
    // From any start as well.
    const std::uint32_t from = 1 + rng() % list.Size();
    ASSERT_EQ(list.PartitionPointOfKeys(from, [&](std::uint64_t k) { return key <= k; }),
              list.PartitionPoint(from, [&](const ThingPtr& t) { return v <= t->value; }))
        << i;
    if (place > 1) {
      list.Move(0, place - 1);
      list.SetKeyAt(place - 1, key);
    }
  }
  ASSERT_EQ(list.Size(), 20000u);
  for (std::uint32_t i = 1; i < list.Size(); ++i)
    ASSERT_GE(list.GetAt(i - 1)->value, list.GetAt(i)->value) << i;
}

}  // namespace
