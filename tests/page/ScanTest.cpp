// The folder scan: paging, list order, bar scale, scrolling, cancellation
// and the folders and files that cannot be read.

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PageFixture.h"
#include "support/CaseNames.h"
#include "util/Utils.h"

namespace page_test {
namespace {

using platform::fake::FakeStorageFault;
using platform::fake::FakeWorldCall;
using Pages = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr std::uint64_t MiB = 1ull << 20;

// Building the page makes storage calls of its own, so the log is cleared once the page is idle.
// Without that, the tests that compare page requests or count queries would also see the calls of
// the build.
class ScanTest : public PageTest {
 protected:
  void SetUp() override {
    buildIdle();
    world.log().clear();
  }
  // The item of the picked folder: its count, size and scan marks cover the whole tree under
  // /data, and its Items() are the direct children.
  vortaItemPtr root() { return page->vortaCustom; }
};

struct PagingCase {
  const char* name;
  std::size_t files;
  Pages pages;
};

// googletest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// case type. A failing case then prints its numbers instead of raw bytes.
void PrintTo(const PagingCase& c, std::ostream* os) {
  *os << c.name << ": " << c.files << " files, pages";
  for (const auto& [start, count] : c.pages) *os << " (" << start << ", " << count << ")";
}

// The fixture already has ::testing::Test as a base through PageTest, so the parameter comes in by
// WithParamInterface; TestWithParam would add a second Test base.
class PagingTest : public ScanTest, public ::testing::WithParamInterface<PagingCase> {};

// A page shorter than ten does not end the paging, an empty one does. With 25 files the request at
// 20 returns five, and the scan still asks at 30: the start moves by the page size, not by the
// number of files received. Ten files likewise need a second request, which comes back empty.
TEST_P(PagingTest, AsksForPagesOfTenUntilAnEmptyOne) {
  storage.folder("/data").add_files(GetParam().files, 100);
  pick("/data");
  run();
  EXPECT_EQ(world.log().page_requests("/data"), GetParam().pages);
  // All the pages are drawn from a single query, so its options are checked once, as one exact
  // string.
  const auto queries = world.log().calls(FakeWorldCall::Kind::CreateFileQuery);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].detail,
            "DefaultQuery filter=* indexer=UseIndexerWhenAvailable prefetch=BasicProperties:System.Size");
  EXPECT_EQ(root()->count(), static_cast<std::int32_t>(GetParam().files));
  EXPECT_EQ(root()->size(), 100 * GetParam().files);
  EXPECT_TRUE(root()->scanned());
  EXPECT_FALSE(root()->scanning());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, PagingTest,
    ::testing::Values(PagingCase{"NoFiles", 0, {{0, 10}}}, PagingCase{"OneFullPage", 10, {{0, 10}, {10, 10}}},
                      PagingCase{"TwoPagesAndAHalf", 25, {{0, 10}, {10, 10}, {20, 10}, {30, 10}}}),
    test_support::ByName());

// Twelve files make the second page a real one with two files. The test compares positions in the
// call log, so it pins the order of the requests and not their timing.
TEST_F(ScanTest, RequestsTheNextPageBeforeReadingTheSizesOfThisOne) {
  storage.folder("/data").add_files(12, 100);
  pick("/data");
  run();
  const auto texts = world.log().texts();
  const auto secondPage = std::find(texts.begin(), texts.end(), "GetFiles /data 10 10");
  // rfind with position 0 is a prefix test, which leaves out whatever the log writes after the
  // path.
  const auto firstSize = std::find_if(texts.begin(), texts.end(), [](const std::string& t) {
    return t.rfind("RetrieveProperties /data/file000.dat", 0) == 0;
  });
  // A missing entry would leave an end iterator, and the comparison below could then pass or fail
  // for the wrong reason, so both are asserted first.
  ASSERT_NE(secondPage, texts.end());
  ASSERT_NE(firstSize, texts.end());
  EXPECT_LT(secondPage, firstSize);
}

// Traced through the steps: a gives [a], b goes in front as [b, a], c enters at 0 and moves to 1
// behind its equal b, zero enters at 0 and is removed and appended at 3, and d stays in front.
// That makes eight events for five files.
TEST_F(ScanTest, KeepsEachListInDescendingSizeOrderWithOneStepPerItem) {
  auto& data = storage.folder("/data");
  data.add_file("a", 5);
  data.add_file("b", 7);
  data.add_file("c", 7);
  data.add_file("zero", 0);
  data.add_file("d", 9);
  pick("/data");  // the folder view is shown; the first page is on its way
  // Both logs are attached before the loop turns, so they catch the first insertion. The shown
  // list and the item's own children are separate lists that must go through the same steps.
  ListLog shown(visible());
  ListLog children(root()->Items());
  run();

  EXPECT_EQ(names(root()->Items()), (std::vector<std::string>{"d", "b", "c", "a", "zero"}));
  EXPECT_EQ(visibleNames(), names(root()->Items()));
  // Equal sizes keep their arrival order; a zero-byte file goes to the end by
  // a removal at 0 and an append; a largest new item stays where it is.
  const std::vector<std::string> steps{"+0", "+0", "+0", "0>1", "+0", "-0", "+3", "+0"};
  EXPECT_EQ(children.events, steps);
  EXPECT_EQ(shown.events, steps);
  // The zero-byte file is counted all the same.
  EXPECT_EQ(root()->count(), 5);
  EXPECT_EQ(root()->size(), 28u);
}

TEST_F(ScanTest, ASubfolderWaitsAtTheFrontWhileItGrowsAndMovesToItsPlaceAfter) {
  auto& data = storage.folder("/data");
  data.add_file("small", 10);
  data.add_file("big", 1000);
  // Asking for "sub" again on the next line gives the same folder, so it ends up with two files
  // and 700 bytes.
  data.add_folder("sub").add_file("x", 300);
  data.add_folder("sub").add_file("y", 400);
  pick("/data");

  std::vector<std::string> seen;  // what the subfolder's row hears about its size
  vortaItemPtr sub;
  // Stops as soon as the row exists and before its first file is added, so the handler below hears
  // each growth from 300 bytes on.
  runUntil([&] {
    sub = find(root()->Items(), "sub");
    return sub != nullptr;
  });
  const auto token = sub->PropertyChanged([&](platform::foundation::Object*, const auto& e) {
    // The comparison turns into 1 while the subfolder is the first visible row and 0 once it has
    // moved, so each entry ties a size text to a position.
    if (e.PropertyName() == "sizetext")
      seen.push_back(sub->sizetext() + "@" + std::to_string(visible()->GetAt(0) == sub));
  });
  run();
  // The handler refers to locals of this test while the item can live on in the page, so it is
  // removed before they go out of scope.
  sub->PropertyChanged(token);

  using vorta_scanner_free::Utils;
  const std::string s300 = Utils::sizeToString(300), s700 = Utils::sizeToString(700);
  // It grows with each file while it stands at the top; each end of a folder
  // recomputes the picked tree, and the row hears its texts once more.
  EXPECT_EQ(seen, (std::vector<std::string>{s300 + "@1", s700 + "@1", s700 + "@1", s700 + "@0"}));
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"big", "sub", "small"}));
  EXPECT_EQ(sub->count(), 2);
  // Folders are not counted themselves: the four are small, big, x and y.
  EXPECT_EQ(root()->count(), 4);
  EXPECT_TRUE(sub->scanned());
}

struct ScrollCase {
  const char* name;
  double offset;
  bool scrolled;
};

void PrintTo(const ScrollCase& c, std::ostream* os) {
  *os << c.name << ": offset " << c.offset << (c.scrolled ? ", scrolled to the top" : ", left alone");
}

class ScrollTest : public ScanTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, KeepsTheListAtItsTopOnlyWhenItWasThere) {
  storage.folder("/data").add_files(3, 100);
  pick("/data");
  // Set after the pick and before the scan adds files, so the offset is in place when the first
  // item arrives.
  page->vortaView->ScrollHost()->SetVerticalOffset(GetParam().offset);
  run();
  EXPECT_EQ(page->vortaView->LastScrollIntoView().has_value(), GetParam().scrolled);
  EXPECT_EQ(page->vortaView->ScrollHost()->VerticalOffset(), GetParam().scrolled ? 0.0 : GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ScrollTest,
                         ::testing::Values(ScrollCase{"AtTheTop", 0.0, true},
                                           ScrollCase{"JustBelowFive", 4.9, true},
                                           ScrollCase{"AtFive", 5.0, false}),
                         test_support::ByName());

// There is no first item to bring into view, so the call must return without asking the list to
// scroll.
TEST_F(ScanTest, ScrollToTopOfAnEmptyListDoesNothing) {
  page->vortas->Items()->Clear();
  page->scrollListViewToTop();
  EXPECT_FALSE(page->vortaView->LastScrollIntoView().has_value());
}

// The scale is the largest size in whole mebibytes, rounded down, and at least 9. So 10'485'759
// bytes give 9, one byte more gives 10, and 20'000'000 bytes (about 19.07 MiB) give 19.
struct ScaleCase {
  const char* name;
  std::vector<std::uint64_t> sizes;
  double localMax;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.name << ": sizes {";
  for (std::size_t i = 0; i < c.sizes.size(); ++i) *os << (i ? ", " : "") << c.sizes[i];
  *os << "}, scale " << c.localMax;
}

class ResetMaxTest : public ScanTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ResetMaxTest, ScalesToTheLargestVisibleItemWithAFloor) {
  // The list is filled by hand, without a scan, so resetMax is the one thing that can set the
  // scale here.
  visible()->Clear();
  for (auto bytes : GetParam().sizes) {
    auto item = std::make_shared<vortaItem>();
    item->size(bytes);
    visible()->Append(item);
  }
  page->resetMax();
  EXPECT_EQ(page->localMax, GetParam().localMax);
  // The new scale must also reach each item, since a row draws its bar against the item's own max.
  for (const auto& item : *visible()) EXPECT_EQ(item->max(), GetParam().localMax);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ResetMaxTest,
                         ::testing::Values(ScaleCase{"NoItems", {}, 9.0},
                                           ScaleCase{"BelowTheFloor", {10'000'000, 5}, 9.0},
                                           ScaleCase{"JustBelowTenMiB", {10'485'759}, 9.0},
                                           ScaleCase{"TenMiB", {3, 10'485'760}, 10.0},
                                           ScaleCase{"AboveTheFloor", {20'000'000, 1}, 19.0}),
                         test_support::ByName());

TEST_F(ScanTest, ALargeFileRescalesBeforeItJoinsTheShownList) {
  auto& data = storage.folder("/data");
  data.add_file("large", 12 * MiB);
  data.add_files(10, 1);  // a second page keeps the folder's scan going
  pick("/data");
  // Put below the 12 MiB of the file, so that its arrival calls for a rescale.
  page->localMax = 5.0;
  vortaItemPtr large;
  runUntil([&] { return (large = find(root()->Items(), "large")) != nullptr; });
  EXPECT_EQ(page->localMax, 9.0) << "the rescale ran over the list without the new file";
  // The file was not yet in the list that the rescale walked, so it does not hold the new 9.0. The
  // rescale at the end of the folder brings both values to 12.
  EXPECT_EQ(large->max(), 10.0);
  run();
  EXPECT_EQ(page->localMax, 12.0);
  EXPECT_EQ(large->max(), 12.0);
}

TEST_F(ScanTest, AFileOfTenWholeMebibytesWaitsForTheFolderEnd) {
  auto& data = storage.folder("/data");
  // One byte short of 11 MiB is 10 whole mebibytes. That is above the scale of 5, yet it does not
  // rescale during paging as the 12 MiB file does.
  data.add_file("large", 11 * MiB - 1);
  data.add_files(10, 1);
  pick("/data");
  page->localMax = 5.0;
  vortaItemPtr large;
  runUntil([&] { return (large = find(root()->Items(), "large")) != nullptr; });
  EXPECT_EQ(page->localMax, 5.0) << "no rescale";
  run();
  EXPECT_EQ(page->localMax, 10.0);
  EXPECT_EQ(large->max(), 10.0);
}

TEST_F(ScanTest, AtTheHomeViewALargeFileComparesTheRootOfItsTree) {
  // A fresh page whose Pictures library holds a large file.
  page.reset();
  // The files must be in the library before build(), whose scan picks them up. The large one is
  // added first, so a count of 1 means that it alone has been read.
  storage.folder(FakeStorageService::kPictures).add_file("large.jpg", 12 * MiB);
  storage.folder(FakeStorageService::kPictures).add_files(10, 1);
  build();
  runUntil([&] { return page->vortaPictures->count() == 1; });
  EXPECT_EQ(page->localMax, 12.0) << "the Pictures root lifted above the scale";
  EXPECT_EQ(page->vortaPictures->max(), 12.0);
}

TEST_F(ScanTest, InvalidateMaxLooksOnlyAtTheShownTree) {
  storage.folder("/data").add_file("f", 1);
  pick("/data");
  run();
  // Lower than the floor of 9, so a rescale cannot go unnoticed: it would leave at least 9.0.
  page->localMax = 1.0;
  auto stranger = std::make_shared<vortaItem>();
  auto orphan = std::make_shared<vortaItem>();
  orphan->parent = stranger;
  stranger->size(100 * MiB);
  page->invalidateMax(orphan);
  EXPECT_EQ(page->localMax, 1.0) << "a tree that is not shown";

  // Its 5 MiB exceed the scale of 1.0 and its parent is the shown root, so the rescale runs. The
  // shown list holds just the one-byte file, which is why the result is the floor and not 5.
  auto shown = std::make_shared<vortaItem>();
  shown->parent = root();
  shown->size(5 * MiB);
  page->invalidateMax(shown);
  EXPECT_EQ(page->localMax, 9.0) << "the shown folder's child lifted above the scale";
}

TEST_F(ScanTest, CancelWhilePagingEndsTheFolderWithoutItsSubfolders) {
  auto& data = storage.folder("/data");
  data.add_files(25, 100);
  data.add_folder("sub").add_file("x", 1);
  pick("/data");
  // Three of the first ten files are in, and by then the second page has already been requested,
  // so two requests are expected below and no third.
  runUntil([&] { return root()->count() == 3; });
  page->buttonCancel->PerformClick();
  EXPECT_EQ(page->buttonCancel->Visibility(), platform::xaml::Visibility::Collapsed);
  EXPECT_EQ(page->imageSpinner->Visibility(), platform::xaml::Visibility::Visible)
      << "until the scan unwinds";
  run();

  EXPECT_EQ(root()->count(), 4) << "the size read under way still gives its item";
  EXPECT_EQ(world.log().page_requests("/data"), (Pages{{0, 10}, {10, 10}}));
  EXPECT_EQ(world.log().count(FakeWorldCall::Kind::GetFolders), 0u);
  EXPECT_EQ(find(root()->Items(), "sub"), nullptr);
  // A folder cancelled while paging does not reach its end steps, so it keeps the scanning mark
  // and is not marked scanned.
  EXPECT_TRUE(root()->scanning());
  EXPECT_FALSE(root()->scanned());
  // The page-wide flag is back to false once the scan has unwound, and the spinner goes with it.
  EXPECT_FALSE(page->scanCanceled);
  EXPECT_EQ(page->imageSpinner->Visibility(), platform::xaml::Visibility::Collapsed);
  EXPECT_EQ(page->imageStop->Visibility(), platform::xaml::Visibility::Collapsed);
}

// Here the cancel hits a while it is paging and the root while it walks its subfolders. Folder a
// stops without its end steps, with the second file's read still completing; the root skips b and
// c but does run its end steps, so it counts as scanned.
TEST_F(ScanTest, CancelDuringTheSubfolderWalkSkipsTheRestAndEndsTheFolder) {
  auto& data = storage.folder("/data");
  data.add_folder("a").add_files(3, 10);
  data.add_folder("b").add_file("x", 1);
  data.add_folder("c").add_file("y", 1);
  pick("/data");
  vortaItemPtr a;
  runUntil([&] { return (a = find(root()->Items(), "a")) && a->count() == 1; });
  page->buttonCancel->PerformClick();
  run();

  EXPECT_EQ(names(root()->Items()), std::vector<std::string>{"a"});
  EXPECT_EQ(a->count(), 2);
  EXPECT_TRUE(a->scanning()) << "a stopped before its subfolders";
  EXPECT_FALSE(a->scanned());
  EXPECT_TRUE(root()->scanned());
  EXPECT_FALSE(root()->scanning());
}

// Unlike the Cancel button, this flag belongs to one item. It is tested between the subfolders of
// a, so x, already under way, finishes its 15 files and y is not started.
TEST_F(ScanTest, AnItemsOwnCancelFlagStopsOnlyThatFolder) {
  auto& data = storage.folder("/data");
  data.add_folder("a").add_folder("x").add_files(15, 1);
  data.add_folder("a").add_folder("y").add_file("f", 1);
  data.add_folder("b").add_file("g", 1);
  pick("/data");
  vortaItemPtr a, x;
  runUntil([&] {
    a = find(root()->Items(), "a");
    // a may not be listed yet, so x is looked up only once a is found.
    x = a ? find(a->Items(), "x") : nullptr;
    return x && x->count() == 2;
  });
  a->scancancel(true);
  run();

  EXPECT_TRUE(x->scanned()) << "x tests its own flag and runs to its end";
  EXPECT_EQ(x->count(), 15);
  EXPECT_EQ(names(a->Items()), std::vector<std::string>{"x"}) << "y is skipped";
  EXPECT_TRUE(a->scanned());
  ASSERT_NE(find(root()->Items(), "b"), nullptr);
  EXPECT_TRUE(find(root()->Items(), "b")->scanned()) << "the enclosing scan goes on";
  EXPECT_TRUE(root()->scanned());
}

TEST_F(ScanTest, AScannedItemIsNotScannedAgain) {
  auto item = std::make_shared<vortaItem>();
  item->Items(std::make_shared<vorta_scanner_free::vortaItemList>());
  item->scanned(true);
  // The operation is already done without a turn of the loop, and storageFolder is still null: the
  // check for a scanned item comes before anything is stored or queried.
  auto op = page->scanFolder(storage.storage_folder(storage.folder("/data").path()), item);
  EXPECT_TRUE(op.done());
  EXPECT_EQ(item->storageFolder, nullptr);
  EXPECT_EQ(world.log().count(FakeWorldCall::Kind::CreateFileQuery), 0u);
}

TEST_F(ScanTest, AnEndedSubfolderClearsTheScanningMarkOfItsAncestors) {
  auto& data = storage.folder("/data");
  data.add_folder("a");
  data.add_folder("b").add_file("f", 1);
  pick("/data");
  std::vector<bool> marks;
  // Attached after the pick, so the root's own start is not among the marks. The two false values
  // at the end show that the notification is raised even when the value stays the same.
  const auto token = root()->PropertyChanged([&](platform::foundation::Object*, const auto& e) {
    if (e.PropertyName() == "scanning") marks.push_back(root()->scanning());
  });
  run();
  root()->PropertyChanged(token);
  // a starts, a ends, b starts, b ends, the root ends.
  EXPECT_EQ(marks, (std::vector<bool>{true, false, true, false, false}));
}

// A folder or file that cannot be read leaves its folder (and every folder
// above it) marked incomplete; the rest of the scan goes on.
struct FaultCase {
  const char* name;
  const char* path;  // under /data
  FakeStorageFault fault;
  std::uint64_t size;  // what /data adds up to afterwards
  std::int32_t count;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name << ": " << c.path << " fails, /data adds up to " << c.size << " bytes in " << c.count
      << " items";
}

class UnreadableTest : public ScanTest, public ::testing::WithParamInterface<FaultCase> {};

// Without a fault the tree holds 1131 bytes in 5 files. A failed file query or page loses f1 and
// f2 (30 bytes) but still reaches deep, giving 1101 in 3; a failed folder listing loses d, giving
// 1031 in 4; an unreadable size drops that one file from both the sum and the count.
TEST_P(UnreadableTest, MarksTheFolderIncompleteAndGoesOn) {
  auto& data = storage.folder("/data");
  data.add_file("top", 1);
  auto& bad = data.add_folder("bad");
  bad.add_file("f1", 10);
  bad.add_file("f2", 20);
  bad.add_folder("deep").add_file("d", 100);
  data.add_folder("good").add_file("g", 1000);
  // The path is relative to /data, so a case can aim at the folder itself or at one file in it.
  // The fault is set before the pick starts the scan.
  storage.node(std::string("/data/") + GetParam().path).fail(GetParam().fault);
  pick("/data");
  run();

  auto badItem = find(root()->Items(), "bad");
  auto good = find(root()->Items(), "good");
  ASSERT_NE(badItem, nullptr);
  ASSERT_NE(good, nullptr);
  EXPECT_TRUE(badItem->scanincomplete());
  EXPECT_TRUE(root()->scanincomplete()) << "passed up to every ancestor";
  EXPECT_FALSE(good->scanincomplete());
  EXPECT_TRUE(badItem->scanned()) << "the folder still runs its end steps";
  EXPECT_TRUE(good->scanned());
  EXPECT_TRUE(root()->scanned());
  EXPECT_EQ(root()->size(), GetParam().size);
  EXPECT_EQ(root()->count(), GetParam().count);
  EXPECT_EQ(page->buttonCancel->Visibility(), platform::xaml::Visibility::Collapsed);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnreadableTest,
    ::testing::Values(FaultCase{"FileQuery", "bad", FakeStorageFault::FileQuery, 1101, 3},
                      FaultCase{"PageRequest", "bad", FakeStorageFault::PageRequest, 1101, 3},
                      FaultCase{"FolderListing", "bad", FakeStorageFault::FolderListing, 1031, 4},
                      FaultCase{"SizeRead", "bad/f1", FakeStorageFault::SizeRead, 1121, 4},
                      FaultCase{"SizeMissing", "bad/f1", FakeStorageFault::SizeMissing, 1121, 4},
                      FaultCase{"SizeWrongType", "bad/f2", FakeStorageFault::SizeWrongType, 1111, 4},
                      FaultCase{"SizeEmpty", "bad/f2", FakeStorageFault::SizeEmpty, 1111, 4}),
    test_support::ByName());

// The next page is requested before the sizes of the current one are read, so the failure at index
// 10 must not discard the ten files in hand. They give 20 bytes, and s in the subfolder adds 1: 21
// bytes in 11 files.
TEST_F(ScanTest, AFailedLaterPageKeepsTheFilesOfTheEarlierOnes) {
  auto& data = storage.folder("/data");
  data.add_files(15, 2);
  data.add_folder("sub").add_file("s", 1);
  data.fail_page_at(10);
  pick("/data");
  run();
  EXPECT_EQ(root()->count(), 11);
  EXPECT_EQ(root()->size(), 21u);
  EXPECT_TRUE(root()->scanincomplete());
  EXPECT_TRUE(root()->scanned());
  EXPECT_NE(find(root()->Items(), "sub"), nullptr) << "the subfolders are still listed";
}

}  // namespace
}  // namespace page_test
