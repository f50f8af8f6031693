// What the user does while a scan waits for the platform.

#include <algorithm>
#include <string>
#include <vector>

#include "PageFixture.h"

namespace page_test {
namespace {

using platform::xaml::Visibility;

// Stops a running scan at a chosen item count, acts as the user would at that point, then drains
// the dispatcher and compares the finished tree with the storage. SetUp leaves an idle home view,
// and pick() returns as soon as the root row is shown, so the scan is still open to interference.
// runUntil() advances it one dispatcher step at a time to the wanted count, and run() lets it
// finish. The counts are read from the items themselves, which the scan updates as it goes.
class InterleavingTest : public PageTest {
 protected:
  void SetUp() override { buildIdle(); }

  // Equal neighbours pass, since is_sorted fails only where a later item is larger than the one
  // before it: 9, 9, 4 is in order, 4, 9 is not.
  static bool descending(const vortaItemListPtr& list) {
    return std::is_sorted(list->begin(), list->end(),
                          [](const vortaItemPtr& a, const vortaItemPtr& b) { return a->size() > b->size(); });
  }
};

TEST_F(InterleavingTest, SteppingInAndOutOfAFolderThatIsBeingScanned) {
  auto& data = storage.folder("/data");
  data.add_file("top", 50);
  auto& sub = data.add_folder("sub");
  // Sizes rise from 10 to 21, so a new file is larger than those before it and belongs at the
  // front.
  for (int i = 0; i < 12; ++i) sub.add_file("s" + std::to_string(i), 10 + i);
  pick("/data");
  vortaItemPtr subItem;
  // The predicate also stores the row; the && keeps count() from being called while find() still
  // answers null.
  runUntil([&] { return (subItem = find(visible(), "sub")) && subItem->count() == 3; });

  // Three files make 10 + 11 + 12 = 33 bytes, less than top's 50, yet row 0 has to be the
  // subfolder while it is being scanned.
  page->vortaView->PerformItemClick(0);
  ASSERT_EQ(page->vortaCurrent, subItem);
  ListLog shown(visible());
  runUntil([&] { return subItem->count() == 6; });
  EXPECT_EQ(shown.events, (std::vector<std::string>{"+0", "+0", "+0"}))
      << "each new file joins the shown list";
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"s5", "s4", "s3", "s2", "s1", "s0"}));

  EXPECT_TRUE(world.press_back());
  EXPECT_EQ(visible()->GetAt(0), subItem) << "the subfolder waits at the front while it grows";
  run();
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"sub", "top"}));
  EXPECT_EQ(subItem->count(), 12);
  EXPECT_TRUE(descending(subItem->Items()));
}

TEST_F(InterleavingTest, TickingAndDeletingWhileTheFolderIsStillScanned) {
  auto& data = storage.folder("/data");
  for (int i = 0; i < 15; ++i) data.add_file("f" + std::to_string(i), 100 + i);
  pick("/data");
  runUntil([&] { return page->vortaCustom->count() == 5; });
  auto victim = find(visible(), "f2");
  page->ListView_ItemClick(nullptr, platform::xaml::ItemClickEventArgs(victim));
  EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Visible);
  page->buttonDelete->PerformClick();
  run();

  EXPECT_FALSE(storage.exists("/data/f2"));
  EXPECT_EQ(find(visible(), "f2"), nullptr);
  EXPECT_EQ(page->vortaCustom->count(), 14);
  // The 15 files hold 1605 bytes; without f2's 102 the root must end at 1503, although the
  // deletion and the scan both changed its size.
  std::uint64_t sum = 0;
  for (const auto& item : *page->vortaCustom->Items()) sum += item->size();
  EXPECT_EQ(page->vortaCustom->size(), sum);
  EXPECT_EQ(page->vortaCustom->Items()->Size(), 14u);
  EXPECT_TRUE(descending(visible()));
  EXPECT_TRUE(page->vortaCustom->scanned());
}

// The folder being scanned is ticked and deleted: its own cancel flag stops
// its scan, and it is cut off from the tree, so the files its scan still
// adds (and the listing failures of a folder that is gone) stay with it.
TEST_F(InterleavingTest, DeletingAFolderWhileItIsScannedKeepsWhatItAddsOutOfTheTree) {
  auto& data = storage.folder("/data");
  data.add_file("keep", 7);
  auto& big = data.add_folder("big");
  big.add_files(30, 100);
  big.add_folder("inner").add_files(3, 1);
  data.add_folder("after").add_files(2, 5);
  pick("/data");
  vortaItemPtr bigItem;
  runUntil([&] { return (bigItem = find(visible(), "big")) && bigItem->count() == 4; });
  ASSERT_TRUE(bigItem->scanning());
  bigItem->checkboxchecked(true);
  page->buttonDelete->PerformClick();
  run();

  const auto& root = page->vortaCustom;
  EXPECT_FALSE(storage.exists("/data/big"));
  EXPECT_EQ(find(visible(), "big"), nullptr);
  EXPECT_TRUE(bigItem->scancancel());
  EXPECT_EQ(bigItem->parent.lock(), nullptr);
  EXPECT_LT(bigItem->count(), 30) << "its scan stopped at its next test";
  EXPECT_EQ(root->count(), 3) << "keep and after's two files";
  // keep's 7 bytes and two files of 5: what big had added before its deletion is taken out again.
  EXPECT_EQ(root->size(), 17u);
  EXPECT_FALSE(root->scanincomplete());
  EXPECT_TRUE(root->scanned());
  EXPECT_FALSE(root->scanning());
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"after", "keep"}));
}

TEST_F(InterleavingTest, GoingHomeWhileAPickedFolderIsScannedKeepsItGrowing) {
  storage.folder("/data").add_files(25, 1000);
  pick("/data");
  runUntil([&] { return page->vortaCustom->count() == 3; });
  page->buttonHome->PerformClick();
  run();
  // Going home clears the current folder but cancels nothing, so the count still climbs from 3 to
  // 25.
  EXPECT_EQ(page->vortaCurrent, nullptr);
  EXPECT_EQ(find(visible(), "data"), page->vortaCustom);
  EXPECT_TRUE(page->vortaCustom->scanned());
  EXPECT_EQ(page->vortaCustom->count(), 25);
  EXPECT_EQ(page->vortaCustom->Items()->Size(), 25u);
  EXPECT_EQ(page->buttonCancel->Visibility(), Visibility::Collapsed);
}

}  // namespace
}  // namespace page_test
