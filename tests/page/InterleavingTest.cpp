// What the user does while a scan waits for the platform.

#include <algorithm>
#include <string>
#include <vector>

#include "PageFixture.h"

namespace page_test {
namespace {

using platform::xaml::Visibility;

// Begins with the library scans finished, so the dispatcher steps that follow belong to the folder
// a test picks.
class InterleavingTest : public PageTest {
 protected:
  void SetUp() override { buildIdle(); }

  // The comparison is strict, so neighbours of equal size count as sorted, and so does an empty
  // list.
  static bool descending(const vortaItemListPtr& list) {
    return std::is_sorted(list->begin(), list->end(),
                          [](const vortaItemPtr& a, const vortaItemPtr& b) { return a->size() > b->size(); });
  }
};

// s0 to s11 have 10 to 21 bytes, 186 together, so the finished subfolder ranks before "top" with
// its 50.
TEST_F(InterleavingTest, SteppingInAndOutOfAFolderThatIsBeingScanned) {
  auto& data = storage.folder("/data");
  data.add_file("top", 50);
  auto& sub = data.add_folder("sub");
  for (int i = 0; i < 12; ++i) sub.add_file("s" + std::to_string(i), 10 + i);
  pick("/data");
  vortaItemPtr subItem;
  // The lambda also stores what it finds. subItem stays null until "sub" is listed, and && then
  // skips the call to count().
  runUntil([&] { return (subItem = find(visible(), "sub")) && subItem->count() == 3; });

  // At this point sub holds 10 + 11 + 12 = 33 bytes, fewer than top's 50, yet it is row 0: a
  // folder being scanned is kept in front.
  page->vortaView->PerformItemClick(0);
  ASSERT_EQ(page->vortaCurrent, subItem);
  // Created after the click, because visible() now returns the subfolder's own list.
  ListLog shown(visible());
  runUntil([&] { return subItem->count() == 6; });
  // Each new file is larger than those before it, so s3, s4 and s5 are each inserted at 0.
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

// The deletion and the running scan both change the same list, count and size, and neither may
// undo the other's work.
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
  std::uint64_t sum = 0;
  for (const auto& item : *page->vortaCustom->Items()) sum += item->size();
  // 100 to 114 add up to 1605; without f2's 102 bytes, 1503 must remain.
  EXPECT_EQ(page->vortaCustom->size(), sum);
  EXPECT_EQ(page->vortaCustom->Items()->Size(), 14u);
  EXPECT_TRUE(descending(visible()));
  EXPECT_TRUE(page->vortaCustom->scanned());
}

TEST_F(InterleavingTest, GoingHomeWhileAPickedFolderIsScannedKeepsItGrowing) {
  storage.folder("/data").add_files(25, 1000);
  pick("/data");
  runUntil([&] { return page->vortaCustom->count() == 3; });
  page->buttonHome->PerformClick();
  run();
  EXPECT_EQ(page->vortaCurrent, nullptr);
  EXPECT_EQ(find(visible(), "data"), page->vortaCustom);
  EXPECT_TRUE(page->vortaCustom->scanned());
  // 22 of the 25 files are counted after leaving the folder.
  EXPECT_EQ(page->vortaCustom->count(), 25);
  EXPECT_EQ(page->vortaCustom->Items()->Size(), 25u);
  EXPECT_EQ(page->buttonCancel->Visibility(), Visibility::Collapsed);
}

}  // namespace
}  // namespace page_test
