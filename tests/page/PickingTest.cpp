// Folder picking: refusals, the access list, the start-over caption, and
// picks while a scan runs.

#include <deque>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "platform/storage/IFolderPickerService.h"
#include "platform/storage/StorageFolder.h"
#include "support/CaseNames.h"
#include "util/Utils.h"

namespace page_test {
namespace {

namespace foundation = platform::foundation;
namespace storage = platform::storage;
using platform::fake::FakeWorldCall;
using platform::xaml::Visibility;
using vorta_scanner_free::Utils;

// Scripts the picker's answer, clicks the scan button and checks what the page takes over from it:
// the root item vortaCustom, the access list entry, the button's caption and the notice. pick()
// stops once the new root is shown, leaving its scan under way, whereas pickRefused() drains the
// queue because a refusal brings no root to wait for. The later tests start a pick while another
// scan is running. They rest on scanCanceled, which stays set until the cancelled scan has unwound
// and holds back the next scan until then.
class PickingTest : public PageTest {
 protected:
  void SetUp() override { buildIdle(); }
  std::string caption() { return page->buttonScan->ContentText(); }
  // Looks the entry up with find, so asking for it never creates one; null means that no folder is
  // stored under the token.
  storage::StorageFolderPtr accessEntry() {
    auto it = world.access_list().entries.find("PickedFolderToken");
    return it == world.access_list().entries.end() ? nullptr : it->second;
  }
  // The answer is queued before the click, so that run() can take the pick through to its refusal
  // without further help.
  void pickRefused(const std::string& path) {
    world.picker().push_folder(path);
    page->buttonScan->PerformClick();
    run();
  }
};

TEST_F(PickingTest, OpensThePickerAtTheComputerFolderForEveryType) {
  // The picker closes without a folder, but its request is still recorded and can be inspected.
  world.picker().push_closed();
  page->buttonScan->PerformClick();
  run();
  ASSERT_EQ(world.picker().requests().size(), 1u);
  EXPECT_EQ(world.picker().requests()[0].SuggestedStartLocation, storage::PickerLocationId::ComputerFolder);
  EXPECT_EQ(world.picker().requests()[0].FileTypeFilter, std::vector<std::string>{"*"});
  EXPECT_FALSE(page->scanCanceled) << "closing the picker while no scan runs changes nothing";
  EXPECT_EQ(page->vortaCustom, nullptr);
  EXPECT_EQ(page->vortaCurrent, nullptr);
}

class RefusedTest : public PickingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedTest, RefusesTheSystemFoldersInAnyCapitalisation) {
  // Kept for comparison, since an accepted pick changes the caption and a refused one must not.
  const std::string before = caption();
  pickRefused(GetParam());
  EXPECT_EQ(page->textblockDeleted->Text(), Utils::localize("s_nosystemfolders"));
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Visible);
  EXPECT_EQ(caption(), before);
  EXPECT_EQ(page->vortaCustom, nullptr);
  EXPECT_EQ(accessEntry(), nullptr);
  // One file query each for Pictures, Music and Videos, made while SetUp built the page; a fourth
  // would mean that the refused folder was scanned.
  EXPECT_EQ(world.log().count(FakeWorldCall::Kind::CreateFileQuery), 3u) << "only the libraries were scanned";

  // After an accepted pick, a refusal keeps the root item and the entry.
  storage.folder("/data");
  pick("/data");
  run();
  // Compared by pointer below, so a new root item for the same folder would fail as well.
  const auto root = page->vortaCustom;
  pickRefused(GetParam());
  EXPECT_EQ(page->vortaCustom, root);
  ASSERT_NE(accessEntry(), nullptr);
  EXPECT_EQ(accessEntry()->Path(), "/data");
}

// The case varies in the drive letter as well as in the folder names.
INSTANTIATE_TEST_SUITE_P(Paths, RefusedTest,
                         ::testing::Values("C:\\Windows", "c:\\WINDOWS", "C:\\wInDoWs", "C:\\Program Files",
                                           "c:\\PROGRAM FILES", "C:\\Program Files (x86)",
                                           "C:\\PROGRAM FILES (X86)"),
                         test_support::ByName());

class AcceptedTest : public PickingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AcceptedTest, ScansEveryOtherFolder) {
  // Before a dot, storage is the fixture's fake storage; before a double colon it is the namespace
  // alias, because that lookup passes over variables.
  storage.folder(GetParam()).add_file("f.txt", 7);
  pick(GetParam());
  // pick() returns with the scan still open; the size, the scanned flag and the rest are final
  // only after this.
  run();
  ASSERT_NE(page->vortaCustom, nullptr);
  EXPECT_EQ(page->vortaCurrent, page->vortaCustom);
  EXPECT_EQ(page->vortaCustom->path(), std::string(GetParam()));
  EXPECT_EQ(page->vortaCustom->checkboxvisibility(), Visibility::Collapsed);
  EXPECT_TRUE(page->vortaCustom->scanned());
  EXPECT_EQ(page->vortaCustom->size(), 7u);
  EXPECT_EQ(caption(), Utils::localize("s_startover"));
  ASSERT_NE(accessEntry(), nullptr);
  EXPECT_EQ(accessEntry()->Path(), GetParam());
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Collapsed);
}

// Near misses of the refused paths: a folder below one, the same name on another drive, and a
// longer name with the same beginning. A test by prefix or by folder name alone would refuse some
// of them.
INSTANTIATE_TEST_SUITE_P(Paths, AcceptedTest,
                         ::testing::Values("C:\\Windows\\System32", "D:\\Windows",
                                           "C:\\Program Files (x86)\\Tools", "C:\\Windowsx",
                                           "/home/user/Windows"),
                         test_support::ByName());

TEST_F(PickingTest, ANewPickFromTheHomeViewReplacesThePreviousRoot) {
  storage.folder("/first").add_file("a", 1);
  storage.folder("/second").add_file("b", 2);
  pick("/first");
  run();
  page->buttonHome->PerformClick();
  run();
  ASSERT_EQ(visibleNames(), (std::vector<std::string>{"Pictures", "Music", "Videos", "first",
                                                      Utils::localize("s_freespace")}));
  world.picker().push_folder("/second");
  page->buttonScan->PerformClick();
  // Waits for the path, not just for a root, because vortaCustom is still the item of /first until
  // the new pick replaces it.
  runUntil([&] { return page->vortaCustom->path() == std::string("/second"); });
  page->buttonHome->PerformClick();
  run();
  // The new root takes the place of the old one between Videos and the free space; the two are
  // never listed together.
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"Pictures", "Music", "Videos", "second",
                                                      Utils::localize("s_freespace")}));
}

TEST_F(PickingTest, ClosingThePickerWhileAScanRunsStopsTheScan) {
  storage.folder("/data").add_files(25, 1);
  storage.folder("/data").add_folder("sub");
  pick("/data");
  runUntil([&] { return page->vortaCustom->count() == 2; });
  // No answer is queued, so the picker stays open and the cancelled scan can unwind before the
  // test closes it.
  page->buttonScan->PerformClick();
  EXPECT_TRUE(page->scanCanceled) << "set before the picker opens";
  run();
  EXPECT_FALSE(page->vortaCustom->scanned());
  // One more file joins after the cancel at 2, then the scan stops, far short of the 25 files.
  EXPECT_EQ(page->vortaCustom->count(), 3);
  EXPECT_TRUE(page->vortaCustom->Items()->Size() == 3);
  EXPECT_FALSE(page->scanCanceled) << "cleared when the scan had unwound";
  EXPECT_EQ(page->buttonCancel->Visibility(), Visibility::Collapsed);
  world.picker().answer_closed();
  run();
  // Closing the picker leaves the partly scanned folder on screen.
  EXPECT_EQ(page->vortaCurrent, page->vortaCustom);
}

TEST_F(PickingTest, APickDuringTheLibraryScansEndsThemForGood) {
  // The page from SetUp has finished its library scans already. A new one from build(), which does
  // not wait for them, lets the pick arrive while Pictures is still being read.
  page.reset();
  storage.folder(FakeStorageService::kPictures).add_files(15, 1);
  storage.folder(FakeStorageService::kMusic).add_file("m.mp3", 1);
  storage.folder("/data").add_files(3, 5);
  build();
  runUntil([&] { return page->vortaPictures->count() == 2; });
  pick("/data");
  run();
  EXPECT_EQ(page->vortaPictures->count(), 3);
  EXPECT_FALSE(page->vortaPictures->scanned());
  // A null folder shows that Music never got its turn.
  EXPECT_EQ(page->vortaMusic->storageFolder, nullptr);
  EXPECT_TRUE(page->vortaCustom->scanned());
  EXPECT_EQ(page->vortaCustom->count(), 3);
  page->buttonHome->PerformClick();
  run();
  // Music and Videos get no row, as their scans never ran, while Pictures keeps the part it had
  // read. Going home does not start the library scans again.
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"Pictures", "data", Utils::localize("s_freespace")}));
  EXPECT_EQ(page->vortaMusic->storageFolder, nullptr);
}

// ---- a pick while a cancelled scan still waits for the platform ----

// A folder whose file query answers only when the test releases it (an
// empty folder on a slow drive).
class SlowQuery final : public storage::StorageFileQueryResult {
 public:
  // Keeps the completer and hands out the unfinished operation, so the caller stays suspended
  // until release().
  foundation::IAsyncOperation<std::vector<storage::StorageFilePtr>> GetFilesAsync(std::uint32_t,
                                                                                  std::uint32_t) override {
    auto [op, done] = foundation::make_async<std::vector<storage::StorageFilePtr>>();
    waiting.push_back(done);
    return op;
  }
  // The list is moved out before anything completes, because completing an operation may resume
  // the scan at once, and a new request would then add to waiting during the loop. The clear()
  // puts the moved-from vector into a known state.
  void release() {
    auto all = std::move(waiting);
    waiting.clear();
    for (auto& done : all) done.complete({});
  }
  std::vector<foundation::AsyncCompleter<std::vector<storage::StorageFilePtr>>> waiting;
};

class SlowFolder final : public storage::StorageFolder {
 public:
  std::string Path() const override { return "/slow"; }
  std::string Name() const override { return "slow"; }
  std::string DisplayName() const override { return "slow"; }
  storage::StorageItemContentPropertiesPtr Properties() override { return nullptr; }
  // Hands out the same query each time, which is how the test reaches the requests waiting in it.
  storage::StorageFileQueryResultPtr CreateFileQueryWithOptions(const storage::QueryOptions&) override {
    return query;
  }
  // Completes at once, so the file query alone holds the scan up.
  foundation::IAsyncOperation<std::vector<storage::StorageFolderPtr>> GetFoldersAsync() override {
    return foundation::completed_operation(std::vector<storage::StorageFolderPtr>{});
  }
  foundation::IAsyncAction DeleteAsync(storage::StorageDeleteOption) override {
    return foundation::completed_action();
  }
  std::shared_ptr<SlowQuery> query = std::make_shared<SlowQuery>();
};

// A picker that answers each pick, through the dispatcher, with the next
// folder queued.
class ScriptedPicker final : public storage::IFolderPickerService {
 public:
  explicit ScriptedPicker(foundation::ManualDispatcher& ui) : ui_(ui) {}
  // Needs a queued answer, as front() on an empty deque is undefined. The answer is posted instead
  // of completed here, so the click handler returns before the folder arrives.
  foundation::IAsyncOperation<storage::StorageFolderPtr> pick_single_folder(
      const storage::FolderPickerOptions&) override {
    auto [op, done] = foundation::make_async<storage::StorageFolderPtr>();
    auto folder = answers.front();
    answers.pop_front();
    ui_.post([done, folder]() mutable { done.complete(folder); });
    return op;
  }
  std::deque<storage::StorageFolderPtr> answers;

 private:
  // Not owned: the dispatcher must outlive the picker and the steps posted to it.
  foundation::ManualDispatcher& ui_;
};

TEST_F(PickingTest, APickWaitsUntilTheCancelledScanHasUnwound) {
  auto picker = std::make_shared<ScriptedPicker>(world.ui());
  // The page was built in SetUp, before this swap, so the test relies on the page using whichever
  // picker is registered when the button is clicked.
  world.services().set<storage::IFolderPickerService>(picker);
  auto slow = std::make_shared<SlowFolder>();
  storage.folder("/data").add_files(4, 3);

  picker->answers.push_back(slow);
  page->buttonScan->PerformClick();
  run();
  const auto slowRoot = page->vortaCustom;
  ASSERT_EQ(slowRoot->path(), std::string("/slow"));
  // One held request means that the scan is parked at its first page of files.
  ASSERT_EQ(slow->query->waiting.size(), 1u);

  // Cancel, then pick another folder while the cancelled scan still waits.
  page->buttonCancel->PerformClick();
  picker->answers.push_back(storage.storage_folder(std::string("/data")));
  page->buttonScan->PerformClick();
  run();
  EXPECT_EQ(page->vortaCustom, slowRoot) << "the new scan waits for the old one";
  // The flag has to outlast the second pick: cleared now, it would let the old scan carry on once
  // its query answers.
  EXPECT_TRUE(page->scanCanceled);

  // The old scan resumes, sees the cancel and unwinds, which clears the flag and lets the waiting
  // pick begin its own scan.
  slow->query->release();
  run();
  ASSERT_NE(page->vortaCustom, slowRoot);
  EXPECT_EQ(page->vortaCustom->path(), std::string("/data"));
  EXPECT_TRUE(page->vortaCustom->scanned()) << "not stopped by the earlier cancel";
  EXPECT_EQ(page->vortaCustom->count(), 4);
  EXPECT_FALSE(page->scanCanceled);
  // Its query did answer in the end, but a cancelled scan does not count as complete.
  EXPECT_FALSE(slowRoot->scanned());
  EXPECT_EQ(page->buttonCancel->Visibility(), Visibility::Collapsed);
}

}  // namespace
}  // namespace page_test
