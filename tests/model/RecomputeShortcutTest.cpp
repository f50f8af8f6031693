// The recomputations take their shortcuts on trees linked as the scan links
// them (a child gets its parent before it joins the list); a tree linked the
// other way round is recomputed step by step. Twin trees, one of each, must
// end every operation alike, also where the totals do not add up: the same
// sizes and live flags, and the same notes in the same order.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/Recorder.h"
#include "model/vortaItem.h"
#include "platform/system/Culture.h"
#include "support/StorageDoubles.h"
#include "system/ScopedEnv.h"

namespace {

using vorta_scanner_free::vortaItem;
using vorta_scanner_free::vortaItemList;
using vorta_scanner_free::vortaItemPtr;

// top > root > f5, folder (f7, f9), empty, folder2 (f3)
struct Twin {
  explicit Twin(bool scanWay) : scanWay(scanWay) {
    top = folder();
    root = link(top, folder());
    f5 = file(root, 5);
    sub = link(root, folder());
    f7 = file(sub, 7);
    f9 = file(sub, 9);
    empty = link(root, folder());
    sub2 = link(root, folder());
    f3 = file(sub2, 3);
    all = {top, root, f5, sub, f7, f9, empty, sub2, f3};
    // Not every item has a subscriber: root has none.
    for (const auto& item : {top, sub, f9, sub2, f3}) rec.watch(item);
  }

  vortaItemPtr folder() {
    auto item = std::make_shared<vortaItem>();
    item->Items(std::make_shared<vortaItemList>());
    item->storageFolder = std::make_shared<test_doubles::Folder>("d");
    return item;
  }
  vortaItemPtr link(const vortaItemPtr& parent, vortaItemPtr child, std::uint64_t size = 0) {
    if (scanWay) {
      child->parent = parent;
      if (size) child->size(size);
      parent->Items()->Append(child);
    } else {
      parent->Items()->Append(child);
      child->parent = parent;
      if (size) child->size(size);
    }
    return child;
  }
  vortaItemPtr file(const vortaItemPtr& parent, std::uint64_t size) {
    auto item = std::make_shared<vortaItem>();
    item->storageFile = std::make_shared<test_doubles::File>("f", ".bin");
    return link(parent, item, size);
  }

  // Sizes and live flags of every item, and the notes as item positions.
  std::vector<std::string> seen() const {
    std::vector<std::string> out;
    for (const auto& item : all)
      out.push_back(std::to_string(item->size()) + (item->live() ? "" : " paused"));
    for (const auto& note : rec.notes) {
      std::size_t at = 0;
      while (at < all.size() && all[at].get() != note.sender) ++at;
      out.push_back(std::to_string(at) + " " + note.name);
    }
    return out;
  }

  bool scanWay;
  test_model::Recorder rec;
  vortaItemPtr top, root, f5, sub, f7, f9, empty, sub2, f3;
  std::vector<vortaItemPtr> all;
};

TEST(RecomputeShortcut, TwinTreesEndEveryOperationAlike) {
  test_env::ScopedEnv env{"VORTA_RESOURCE_DIR", test_env::shipped_resource_dir()};
  platform::system::Culture::ScopedOverride culture{"en-US"};
  Twin fast(true);
  Twin walk(false);

  using Step = std::pair<std::string, void (*)(Twin&)>;
  const std::vector<Step> steps = {
      {"recompute a consistent tree", [](Twin& t) { t.top->updateSize(); }},
      // A rescan's start zeroes a folder that keeps its children.
      {"zero a folder with children", [](Twin& t) { t.sub->size(0); }},
      {"first repair", [](Twin& t) { t.top->updateSize(); }},
      {"second repair", [](Twin& t) { t.top->updateSize(); }},
      {"third repair", [](Twin& t) { t.top->updateSize(); }},
      {"take a file out and restore its ancestors",
       [](Twin& t) {
         t.sub->Items()->RemoveAt(1);
         t.f9->updateParentSize();
       }},
      // The file taken out still adds through its parent link.
      {"grow the file taken out", [](Twin& t) { t.f9->size(100); }},
      {"repair after it", [](Twin& t) { t.top->updateSize(); }},
      {"pause a folder and recompute",
       [](Twin& t) {
         t.sub2->live(false);
         t.f7->live(false);
         t.top->updateSize();
       }},
      {"recompute the ancestors of a listed file", [](Twin& t) { t.f3->updateParentSize(); }},
      {"recompute below a parent", [](Twin& t) { t.sub->updateSize(); }},
      {"write a size onto the root", [](Twin& t) { t.root->size(1); }},
      {"recompute the root's ancestors", [](Twin& t) { t.sub->updateParentSize(); }},
      {"recompute once more", [](Twin& t) { t.top->updateSize(); }},
  };
  for (const auto& [what, step] : steps) {
    step(fast);
    step(walk);
    ASSERT_EQ(fast.seen(), walk.seen()) << what;
  }
  // The repairs follow the walk's arithmetic: 2 * new - old per child.
  EXPECT_GT(fast.rec.notes.size(), 100u);
}

}  // namespace
