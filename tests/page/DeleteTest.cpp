// The delete caption, the delete command and its failures.

#include <string>
#include <vector>

#include "PageFixture.h"
#include "util/Utils.h"

namespace page_test {
namespace {

using platform::fake::FakeStorageFault;
using platform::fake::FakeWorldCall;
using platform::xaml::Visibility;
using vorta_scanner_free::Utils;

// Drives the page's delete command over a fake storage. A test ticks items in the visible list,
// presses buttonDelete and calls run() to let the pending work finish, then compares the logged
// delete calls, the visible list, the totals kept by root and the notice in textblockDeleted. What
// is done between the press and run() happens while a deletion is still waiting, and several tests
// use that gap. Before any deletion root stands at 604 bytes and 7 files, so the expected totals
// are those figures less what was removed.
class DeleteTest : public PageTest {
 protected:
  // /data: A (300 bytes), B (200), C (100) and the folder Sub with 4 files of
  // 1 byte; shown in its folder view.
  void SetUp() override {
    auto& data = storage.folder("/data");
    data.add_file("A", 300);
    data.add_file("B", 200);
    data.add_file("C", 100);
    data.add_folder("Sub").add_files(4, 1);
    buildIdle();
    pick("/data");
    run();
    // The page has no vortaCustom until a folder has been picked, so root can be taken only after
    // the pick has run.
    root = page->vortaCustom;
    // Sizes fall along this order: 300, 200, 100 and 4 bytes for Sub. A fatal failure here also
    // skips the test body, which relies on these names.
    ASSERT_EQ(visibleNames(), (std::vector<std::string>{"A", "B", "C", "Sub"}));
    // Cleared last, so that deletions() reports only what the test itself causes.
    world.log().clear();
  }

  // Looks the name up in the list on show, so the item's folder must be open. It sets the item's
  // flag, not the row's control.
  void tick(const std::string& name) { find(visible(), name)->checkboxchecked(true); }
  // Holds one text per request in the order made, including requests that fail, so it shows
  // attempts rather than successes.
  std::vector<std::string> deletions() { return world.log().texts(FakeWorldCall::Kind::Delete); }
  // Returns void because the ASSERT macros return from the function they stand in. A fatal failure
  // ends this helper, not the test that called it.
  void secondRunHearsAboutItsItemLast(bool refused);

  vortaItemPtr root;
};

TEST_F(DeleteTest, TheCaptionFollowsTheTicksThroughTheRowCheckBoxes) {
  const std::string freeUp = "\n" + Utils::localize("s_freeup") + " ";
  tick("A");  // the row's check box follows and refreshes the command
  // A single ticked item has a wording of its own without a number; the 300 bytes are A's.
  EXPECT_EQ(runs(*page->textblockDelete),
            "*" + Utils::localize("s_delete1item") + freeUp + Utils::sizeToString(300));
  EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Visible);
  EXPECT_EQ(page->imageDelete->Visibility(), Visibility::Visible);

  // Shown by hand, so that its collapse below can only come from the next tick.
  page->textblockDeleted->Visibility(Visibility::Visible);
  tick("Sub");
  // Sub counts as one item although it holds four files, so the number is 2, while its bytes are
  // summed: 300 + 4 = 304.
  EXPECT_EQ(runs(*page->textblockDelete), "*" + Utils::localize("s_todelete") + " 2 " +
                                              Utils::localize("s_manyitems") + freeUp +
                                              Utils::sizeToString(304));
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Collapsed);

  // Unticking the last one hides the command and leaves the caption.
  find(visible(), "A")->checkboxchecked(false);
  // Only Sub is ticked now, hence the singular wording and 4 bytes. The text is kept to prove that
  // the last untick does not rewrite it.
  const std::string caption = runs(*page->textblockDelete);
  EXPECT_EQ(caption, "*" + Utils::localize("s_delete1item") + freeUp + Utils::sizeToString(4));
  // Visible again, so that the check at the end shows that hiding the command leaves the notice
  // alone.
  page->textblockDeleted->Visibility(Visibility::Visible);
  find(visible(), "Sub")->checkboxchecked(false);
  EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(page->imageDelete->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(runs(*page->textblockDelete), caption);
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Visible);
}

TEST_F(DeleteTest, ThousandsOfTickedItemsAreCountedWithGroupSeparators) {
  page->vortaView->SetViewport(0, 0);  // no rows: the caption alone matters here
  visible()->Clear();
  for (int i = 0; i < 1200; ++i) {
    auto item = std::make_shared<vortaItem>();
    item->checkboxchecked(true);
    visible()->Append(item);
  }
  // Called directly, since without rows there is no check box to refresh the caption.
  page->toggleDeleteButton();
  // A search from the end limited to position 0 is a prefix test. The space after 1,200 makes sure
  // that the number ends there.
  EXPECT_EQ(page->textblockDelete->Text().rfind(Utils::localize("s_todelete") + " 1,200 ", 0), 0u);
}

TEST_F(DeleteTest, DeletesTheTickedItemsTopFirstAndTakesThemOutOfTheTree) {
  tick("A");
  tick("C");
  page->buttonDelete->PerformClick();
  run();
  // The requests follow the list from the top, and each names the full path.
  EXPECT_EQ(deletions(), (std::vector<std::string>{"Delete /data/A Default", "Delete /data/C Default"}));
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"B", "Sub"}));
  // The list on show and the tree beneath it must lose the same items.
  EXPECT_EQ(names(root->Items()), visibleNames());
  // 604 less 300 for A and 100 for C.
  EXPECT_EQ(root->size(), 204u);
  EXPECT_FALSE(storage.exists("/data/A"));
  EXPECT_TRUE(storage.exists("/data/B"));
  EXPECT_EQ(find(visible(), "B")->checkboxchecked(), false);
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Visible);
  EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Collapsed) << "nothing ticked is left";
}

TEST_F(DeleteTest, TheFilesBeneathADeletedItemLeaveTheCountsAbove) {
  // Held as a pointer, because Sub is no longer in the visible list once it has been opened.
  auto sub = find(visible(), "Sub");
  page->ListView_ItemClick(nullptr, platform::xaml::ItemClickEventArgs(sub));
  tick("file000.dat");
  page->buttonDelete->PerformClick();
  run();
  // One file of 1 byte goes, and both levels above it follow: Sub from 4 to 3, root from 7 files
  // to 6 and from 604 bytes to 603.
  EXPECT_EQ(sub->count(), 3);
  EXPECT_EQ(sub->size(), 3u);
  EXPECT_EQ(root->count(), 6);
  EXPECT_EQ(root->size(), 603u);

  // Back to the folder above, where Sub is in the list again and can be ticked.
  EXPECT_TRUE(world.press_back());
  tick("Sub");
  page->buttonDelete->PerformClick();
  run();
  // Sub takes its three remaining files with it: 6 - 3 = 3 files and 603 - 3 = 600 bytes.
  EXPECT_EQ(root->count(), 3);
  EXPECT_EQ(root->size(), 600u);
  EXPECT_EQ(root->nametext(), "data (3 " + Utils::localize("s_files") + ")");
}

TEST_F(DeleteTest, AFailedDeletionLeavesTheItemInPlaceAndSaysSo) {
  // Only A's deletion fails. A comes first, so B shows whether the run goes on after a failure.
  storage.node("/data/A").fail(FakeStorageFault::Delete);
  tick("A");
  tick("B");
  page->buttonDelete->PerformClick();
  run();
  EXPECT_EQ(deletions(), std::vector<std::string>{"Delete /data/A Default"}) << "the run ends at the failure";
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"A", "B", "C", "Sub"}));
  EXPECT_EQ(names(root->Items()), visibleNames());
  EXPECT_EQ(root->size(), 604u);
  EXPECT_EQ(root->count(), 7);
  // Both ticks survive, so another press would collect the same items.
  EXPECT_EQ(find(visible(), "A")->checkboxchecked(), true);
  EXPECT_EQ(find(visible(), "B")->checkboxchecked(), true);
  EXPECT_EQ(page->textblockDeleted->Text(), Utils::localize("s_deletefailed"));
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Visible);
}

TEST_F(DeleteTest, ASecondPressWhileARunWaitsDeletesEachItemOnce) {
  tick("A");
  tick("B");
  page->buttonDelete->PerformClick();
  page->buttonDelete->PerformClick();  // collects A and B again
  run();
  // Both runs ask for A, but only one goes on to B. The totals drop once for each item: 604 - 500
  // = 104 bytes and 7 - 2 = 5 files.
  EXPECT_EQ(deletions(), (std::vector<std::string>{"Delete /data/A Default", "Delete /data/A Default",
                                                   "Delete /data/B Default"}));
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"C", "Sub"}));
  EXPECT_EQ(root->size(), 104u);
  EXPECT_EQ(root->count(), 5);
  EXPECT_EQ(page->textblockDeleted->Text(), page->deletedNoticeText) << "the first run ended last";
}

TEST_F(DeleteTest, TheNoticeShowsItsOwnTextAfterARefusal) {
  // This pick is refused and puts its message into the same text block that the delete notice
  // uses.
  world.picker().push_folder("C:\\Windows");
  page->buttonScan->PerformClick();
  run();
  EXPECT_EQ(page->textblockDeleted->Text(), Utils::localize("s_nosystemfolders"));
  // The refused pick has left /data on show, so C can still be ticked.
  tick("C");
  page->buttonDelete->PerformClick();
  run();
  EXPECT_EQ(page->textblockDeleted->Text(), page->deletedNoticeText) << "the markup's own notice";
  // Guards the comparison above, which would also hold if deletedNoticeText itself carried the
  // refusal.
  EXPECT_NE(page->textblockDeleted->Text(), Utils::localize("s_nosystemfolders"));
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Visible);
}

TEST_F(DeleteTest, DeleteWithNothingTickedShowsNoNoticeAndHidesTheCommand) {
  // Made visible by hand, so that the collapse at the end is seen to come from the press.
  page->buttonDelete->Visibility(Visibility::Visible);
  page->buttonDelete->PerformClick();
  run();
  EXPECT_TRUE(deletions().empty());
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Collapsed) << "nothing was deleted";
  EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Collapsed);
}

// Two runs collect the same items; the completions are released by hand, so
// that the second run hears about its first item only after the first run
// has deleted everything. Whatever the platform then says about the item the
// other run took, that run ends quietly: the first run's notice stands.
void DeleteTest::secondRunHearsAboutItsItemLast(bool refused) {
  storage.hold_deletions = true;
  tick("A");
  tick("B");
  page->buttonDelete->PerformClick();  // run 1: A held
  // Set between the presses: run 1's request for A is already out and still succeeds, while run
  // 2's meets the fault.
  if (refused) storage.node("/data/A").fail(FakeStorageFault::Delete);
  page->buttonDelete->PerformClick();  // run 2: A held
  ASSERT_EQ(storage.held_deletions(), 2u);
  storage.release_deletion(0);  // run 1's A
  run();
  // Held completions keep the order of their requests. Run 1's B came after run 2's A, so B is at
  // index 1 and A at index 0.
  ASSERT_EQ(storage.held_deletions(), 2u);  // run 2's A, run 1's B
  storage.release_deletion(1);
  run();
  EXPECT_EQ(page->textblockDeleted->Text(), page->deletedNoticeText);
  storage.release_deletion(0);  // run 2's A, last
  run();
  EXPECT_EQ(storage.held_deletions(), 0u) << "run 2 ended at A";
  EXPECT_EQ(deletions(), (std::vector<std::string>{"Delete /data/A Default", "Delete /data/A Default",
                                                   "Delete /data/B Default"}));
  EXPECT_EQ(page->textblockDeleted->Text(), page->deletedNoticeText);
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Visible);
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"C", "Sub"}));
  EXPECT_EQ(root->size(), 104u);
  EXPECT_EQ(root->count(), 5);
}

TEST_F(DeleteTest, ARunWhoseItemTheOtherRunTrashedEndsWithoutTheFailureNotice) {
  secondRunHearsAboutItsItemLast(false);
}

TEST_F(DeleteTest, ARunRefusedAnItemTheOtherRunTookEndsWithoutTheFailureNotice) {
  secondRunHearsAboutItsItemLast(true);
}

// An item that someone else removed from the disk: the trash call finds
// nothing, the item leaves the tree, and the run ends there without a notice.
TEST_F(DeleteTest, AnItemNoLongerOnDiskLeavesTheTreeAndEndsTheRunQuietly) {
  // Taken from the storage behind the page's back; the tree still lists A, so it can be ticked.
  storage.node("/data/A").remove();
  tick("A");
  tick("B");
  page->buttonDelete->PerformClick();
  run();
  EXPECT_EQ(deletions(), std::vector<std::string>{"Delete /data/A Default"});
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"B", "C", "Sub"}));
  // A leaves the totals although this run did not delete it: 604 - 300 = 304 bytes and 7 - 1 = 6
  // files.
  EXPECT_EQ(root->size(), 304u);
  EXPECT_EQ(root->count(), 6);
  EXPECT_EQ(find(visible(), "B")->checkboxchecked(), true) << "the rest of the run does not happen";
  EXPECT_TRUE(storage.exists("/data/B"));
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Collapsed);
}

TEST_F(DeleteTest, EmptyingTheFolderLeavesTheCommandAsItWas) {
  for (const auto& n : visibleNames()) tick(n);
  page->toggleDeleteButton();
  page->buttonDelete->PerformClick();
  run();
  EXPECT_TRUE(visible()->empty());
  // With an empty list the command stays visible, unlike the case where unticked items remain and
  // it is hidden.
  EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Visible);
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Visible);
  EXPECT_EQ(root->size(), 0u);
  EXPECT_EQ(root->count(), 0);
}

TEST_F(DeleteTest, TickingDuringADeletionWaitsForTheNextPress) {
  tick("A");
  page->buttonDelete->PerformClick();
  // Ticked after the press but before run(): the items were collected at the press, so C is not
  // part of this run.
  tick("C");
  run();
  EXPECT_EQ(deletions(), std::vector<std::string>{"Delete /data/A Default"});
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"B", "C", "Sub"}));
  EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Visible) << "C is still ticked";
}

}  // namespace
}  // namespace page_test
