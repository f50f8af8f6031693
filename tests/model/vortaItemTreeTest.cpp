/*
 * Checks what happens along the parent links when a value is set on an item in a tree: what each
 * ancestor stores, who notifies first, and what a paused item leaves out. Lists own the children
 * and the parent link is weak, so a test must hold the top of its tree. A size reaches the
 * ancestors only through links that exist when it is set, so the helpers link an item before they
 * size it. Tests subscribe the recorder after building and compare its notes in exact order. Later
 * tests recompute whole trees, subscribe from two threads and drop large trees.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model/Recorder.h"
#include "model/vortaItem.h"
#include "model/vortaViewModel.h"
#include "platform/foundation/ManualDispatcher.h"
#include "platform/foundation/ReleaseInPieces.h"
#include "platform/foundation/Services.h"
#include "platform/system/Culture.h"
#include "support/StorageDoubles.h"
#include "system/ScopedEnv.h"

using namespace vorta_scanner_free;
using namespace test_model;
using platform::system::Culture;

namespace {

constexpr std::uint64_t MiB = 1048576;

// A folder here is just an item with a list; the storage folder is left unset, and tests that want
// one add it themselves.
vortaItemPtr folder_item() {
  auto item = std::make_shared<vortaItem>();
  item->Items(std::make_shared<vortaItemList>());
  return item;
}

// Links child under parent as the scan does: the list, then the parent link.
vortaItemPtr add_child(const vortaItemPtr& parent, vortaItemPtr child) {
  parent->Items()->Append(child);
  child->parent = parent;
  return child;
}

// The file is linked before it gets its size, so the size is added to every ancestor: after files
// of 30 and 70 the parent holds 100.
vortaItemPtr add_file(const vortaItemPtr& parent, std::uint64_t size) {
  auto file = add_child(parent, std::make_shared<vortaItem>());
  file->storageFile = std::make_shared<test_doubles::File>("f", ".bin");
  file->size(size);
  return file;
}

// Resources and culture fixed, so texts read during notifications are stable.
struct ItemTest : ::testing::Test {
  test_env::ScopedEnv env{"VORTA_RESOURCE_DIR", test_env::shipped_resource_dir()};
  Culture::ScopedOverride culture{"en-US"};
  Recorder rec;
};

TEST_F(ItemTest, ConstructionSetsTheDefaultsAndRaisesNothing) {
  auto item = std::make_shared<vortaItem>();
  EXPECT_EQ(item->max(), 10.0);
  EXPECT_EQ(item->checkboxchecked(), std::optional<bool>(false));
  EXPECT_TRUE(item->live());
  EXPECT_EQ(item->checkboxvisibility(), platform::xaml::Visibility::Visible);
  EXPECT_FALSE(item->scanned() || item->scanning() || item->scancancel() || item->scanincomplete() ||
               item->detailsexpanded());
  EXPECT_EQ(item->size(), 0u);
  EXPECT_EQ(item->count(), 0);
  EXPECT_FALSE(item->path() || item->name() || item->exttext() || item->extdescription() ||
               item->fileproperties() || item->basenametext);
  EXPECT_EQ(item->Items(), nullptr);
  EXPECT_EQ(item->ImgSource(), nullptr);
  EXPECT_TRUE(item->parent.expired());
  EXPECT_TRUE(item->parent2.expired());
  EXPECT_EQ(vortaItem::imageExt, (std::vector<std::string>{".jpg", ".jpeg", ".png", ".bmp", ".gif"}));
  EXPECT_EQ(vortaItem::musicExt, (std::vector<std::string>{".mp3", ".wav", ".aac", ".ogg", ".m4a"}));
  EXPECT_EQ(item->videoExt, (std::vector<std::string>{".mp4", ".avi", ".mov", ".mkv", ".mpg", ".mpeg"}));
  // Comparing addresses shows that two items refer to the same vector and not to equal copies.
  EXPECT_EQ(&item->imageExt, &std::make_shared<vortaItem>()->imageExt) << "one shared copy";

  vortaViewModel vm;
  // The view model starts with an empty list, unlike an item, whose list is null until it is set.
  // The assertion stops the test before a null list would be dereferenced.
  ASSERT_NE(vm.Items(), nullptr);
  EXPECT_TRUE(vm.Items()->empty());
}

TEST_F(ItemTest, SubscribersAreCalledInOrderAndCanBeRemoved) {
  auto item = std::make_shared<vortaItem>();
  std::vector<int> calls;
  auto first = item->PropertyChanged([&](auto*, const auto&) { calls.push_back(1); });
  item->PropertyChanged([&](auto*, const auto&) { calls.push_back(2); });
  // path raises a single name, so each subscriber is called once per set and the order can be read
  // from calls.
  item->path("/a");
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  item->PropertyChanged(first);
  item->PropertyChanged(first);                                // not subscribed any more: no change
  item->PropertyChanged(platform::foundation::event_token{});  // never subscribed
  calls.clear();
  item->path("/b");
  EXPECT_EQ(calls, std::vector<int>{2});
}

// The setter gets the new total of the item, and each ancestor changes by the difference. The
// topmost ancestor raises first and the item itself last.
TEST_F(ItemTest, SizeGoesUpTheChainAncestorsFirst) {
  auto root = folder_item();
  auto folder = add_child(root, folder_item());
  auto file = add_child(folder, std::make_shared<vortaItem>());
  rec.watch_all(root, folder, file);
  file->size(5000);
  EXPECT_EQ(rec.notes,
            notes_of(root, kSizeNames) + notes_of(folder, kSizeNames) + notes_of(file, kSizeNames));
  EXPECT_EQ(root->size(), 5000u);
  EXPECT_EQ(folder->size(), 5000u);

  // Over the maximum each item whose own whole mebibytes exceed its own max
  // adds "maxinvalidated".
  rec.clear();
  // Setting max raises a note of its own, which the second clear drops.
  folder->max(20.0);
  rec.clear();
  // 11 whole mebibytes exceed the default max of 10 on root and file, but not the 20 of the folder
  // between them, so each item is judged by its own max.
  file->size(11 * MiB);
  EXPECT_EQ(rec.notes, notes_of(root, kSizeNamesOverMax) + notes_of(folder, kSizeNames) +
                           notes_of(file, kSizeNamesOverMax));
}

// The difference needs the old size, 10 - 30 = -20, so root already holds 10 when it notifies
// while the file still holds 30. A subscriber on an ancestor must not expect the children to add
// up to the new total yet.
TEST_F(ItemTest, AncestorsStoreAndNotifyBeforeTheItemStores) {
  auto root = folder_item();
  auto file = add_child(root, std::make_shared<vortaItem>());
  file->size(30);
  std::vector<std::uint64_t> seen;
  root->PropertyChanged([&](auto*, const auto& e) {
    if (e.PropertyName() == "size") seen = {root->size(), file->size()};
  });
  file->size(10);
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{10, 30}));
}

// The child falls by 20, so 100 becomes 80 and 1100 becomes 1080; the siblings are not read again.
TEST_F(ItemTest, LoweringAChildLowersEveryAncestorByTheDifference) {
  auto top = folder_item();
  auto parent = add_child(top, folder_item());
  auto child = add_file(parent, 30);
  add_file(parent, 70);
  add_file(top, 1000);
  ASSERT_EQ(parent->size(), 100u);
  ASSERT_EQ(top->size(), 1100u);
  child->size(10);
  EXPECT_EQ(parent->size(), 80u);
  EXPECT_EQ(top->size(), 1080u);
}

// Sizes travel upwards only. The root may hold 99 over a single child of 4, and nothing evens that
// out until a recomputation.
TEST_F(ItemTest, ARootTouchesOnlyItself) {
  auto root = folder_item();
  auto child = add_file(root, 4);
  rec.watch_all(root, child);
  root->size(99);
  EXPECT_EQ(rec.notes, notes_of(root, kSizeNames));
  EXPECT_EQ(child->size(), 4u);
}

// An equal value ends the setter before the chain is walked, so the ancestors see nothing either.
// The earlier count of 3 had reached root before the recorder was attached.
TEST_F(ItemTest, UnchangedSizeCountOrMaxDoesNothingAnywhere) {
  auto root = folder_item();
  auto file = add_file(root, 7);
  file->count(3);
  rec.watch_all(root, file);
  file->size(7);
  file->count(3);
  file->max(10.0);
  EXPECT_TRUE(rec.notes.empty());
  EXPECT_EQ(root->size(), 7u);
  EXPECT_EQ(root->count(), 3);
}

// 12.0 raises once, as the second call finds it equal. NaN differs even from itself, so both of
// its calls count as changes.
TEST_F(ItemTest, MaxNotifiesOnlyOnChangeAndNaNIsNeverEqual) {
  auto item = std::make_shared<vortaItem>();
  rec.watch(item);
  item->max(12.0);
  item->max(12.0);
  item->max(std::numeric_limits<double>::quiet_NaN());
  item->max(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"max", "max", "max"}));
}

// The size is cut to whole mebibytes before the comparison: 11 MiB - 1 gives 10, which is not more
// than the max of 10, and one byte more gives 11.
TEST_F(ItemTest, MaxInvalidatedNeedsMoreWholeMebibytesThanTheMax) {
  auto item = std::make_shared<vortaItem>();
  rec.watch(item);
  item->size(11 * MiB - 1);
  EXPECT_EQ(item->displaysize(), 10.0);
  EXPECT_FALSE(item->maxinvalidated());
  EXPECT_EQ(rec.names(), kSizeNames);
  rec.clear();
  item->size(11 * MiB);
  EXPECT_EQ(item->displaysize(), 11.0);
  EXPECT_TRUE(item->maxinvalidated());
  EXPECT_EQ(rec.names(), kSizeNamesOverMax);
}

TEST_F(ItemTest, CountGoesUpTheChainWithItsNames) {
  auto root = folder_item();
  auto folder = add_child(root, folder_item());
  rec.watch_all(root, folder);
  // The setter takes a new total and not an increment; root rises by the difference of 1.
  folder->count(folder->count() + 1);
  const std::vector<std::string> names = {"count", "nametext", "grouptext"};
  EXPECT_EQ(rec.notes, notes_of(root, names) + notes_of(folder, names));
  EXPECT_EQ(root->count(), 1);
}

// Unsigned sizes wrap: the maximum plus 2 is 1, and taking the 2 off again restores the maximum.
// Because a wrapped total can be undone exactly, the recomputations may pass through such values
// on their way.
TEST_F(ItemTest, SizesWrapModulo2To64AndCountsIn32Bits) {
  auto root = folder_item();
  auto child = add_child(root, std::make_shared<vortaItem>());
  root->size(std::numeric_limits<std::uint64_t>::max());
  child->size(2);
  EXPECT_EQ(root->size(), 1u);
  child->size(0);
  EXPECT_EQ(root->size(), std::numeric_limits<std::uint64_t>::max());

  // The same holds for the signed count: the largest value plus 1 becomes the smallest, and minus
  // 1 brings it back.
  root->count(std::numeric_limits<std::int32_t>::max());
  child->count(1);
  EXPECT_EQ(root->count(), std::numeric_limits<std::int32_t>::min());
  child->count(0);
  EXPECT_EQ(root->count(), std::numeric_limits<std::int32_t>::max());
}

// The order of storing is the reverse of that for sizes. The item stores first and passes the flag
// up, then the names are raised from the root down to the item, so a subscriber on root finds the
// flag already set on all three.
TEST_F(ItemTest, ScanningIsWrittenThroughToEveryAncestorRootFirst) {
  auto root = folder_item();
  auto parent = add_child(root, folder_item());
  auto grandchild = add_child(parent, folder_item());
  rec.watch_all(root, parent, grandchild);
  std::vector<bool> seen_by_root;
  root->PropertyChanged([&](auto*, const auto& e) {
    if (e.PropertyName() == "scanning")
      seen_by_root = {root->scanning(), parent->scanning(), grandchild->scanning()};
  });
  grandchild->scanning(true);
  const std::vector<std::string> names = {"scanning", "buttonvisibility"};
  EXPECT_EQ(rec.notes, notes_of(root, names) + notes_of(parent, names) + notes_of(grandchild, names));
  EXPECT_EQ(seen_by_root, (std::vector<bool>{true, true, true})) << "the item stores before its ancestors";
  grandchild->scanning(false);
  EXPECT_FALSE(root->scanning() || parent->scanning() || grandchild->scanning());
  rec.clear();
  // There is no check for an equal value: three items raise two names each, which gives six notes.
  grandchild->scanning(false);  // the same value again: stored, passed on and raised again
  EXPECT_EQ(rec.notes.size(), 6u);
}

TEST_F(ItemTest, ScanIncompleteIsWrittenThroughLikeScanning) {
  auto root = folder_item();
  auto child = add_child(root, folder_item());
  rec.watch_all(root, child);
  child->scanincomplete(true);
  EXPECT_TRUE(root->scanincomplete());
  EXPECT_EQ(rec.notes, notes_of(root, {"scanincomplete"}) + notes_of(child, {"scanincomplete"}));
}

// scancancel raises "scanning" and not its own name, and setting the list raises nothing, even
// when it becomes null. root is watched too and gets no note, so none of these setters reaches the
// parent.
TEST_F(ItemTest, FlagSettersRaiseTheirNamesEveryTime) {
  auto root = folder_item();
  auto item = add_child(root, folder_item());
  rec.watch_all(root, item);
  item->scancancel(true);
  item->scanned(true);
  item->scanned(true);
  item->path("/x");
  item->path("/x");
  item->Items(item->Items());
  item->Items(nullptr);
  EXPECT_EQ(rec.notes, notes_of(item, {"scanning", "scanned", "scanned", "path", "path"}));
  EXPECT_TRUE(item->scancancel());
  EXPECT_FALSE(root->scancancel()) << "the cancel request is not passed on";
  EXPECT_EQ(item->Items(), nullptr);
}

// The nine names come with every set to true, whether or not anything changed while the item was
// paused.
TEST_F(ItemTest, LiveFalseRaisesNothingAndLiveTrueRaisesTheNineNames) {
  auto item = std::make_shared<vortaItem>();
  rec.watch(item);
  item->live(true);
  EXPECT_EQ(rec.names(), kNineNames) << "also when it was live already";
  rec.clear();
  item->live(false);
  EXPECT_TRUE(rec.notes.empty());
  item->live(true);
  EXPECT_EQ(rec.names(), kNineNames);
}

// Only the item is paused and root stays live, so root's notes prove that sizes, counts and the
// scanning flag still travel through a paused item. The name, the check mark and the details flag
// have no ancestor to tell here and leave no note at all.
TEST_F(ItemTest, TheGatePausesOnlyRaisingNotStoringOrPropagation) {
  auto root = folder_item();
  auto item = add_child(root, folder_item());
  rec.watch_all(root, item);
  item->live(false);
  item->size(5);
  item->count(2);
  item->scanning(true);
  item->name("n");
  item->checkboxchecked(true);
  item->detailsexpanded(true);
  EXPECT_EQ(rec.notes, notes_of(root, kSizeNames) + notes_of(root, {"count", "nametext", "grouptext"}) +
                           notes_of(root, {"scanning", "buttonvisibility"}));
  EXPECT_EQ(item->size(), 5u);
  EXPECT_EQ(item->count(), 2);
  EXPECT_EQ(root->size(), 5u);
  EXPECT_EQ(root->count(), 2);
  EXPECT_EQ(item->name(), "n");
  EXPECT_TRUE(item->detailsexpanded());
  rec.clear();
  item->ImgSource(nullptr);  // the one name raised regardless
  EXPECT_EQ(rec.notes, notes_of(item, {"ImgSource"}));
}

// Since ancestors store and raise before the item does, an exception from root's subscriber leaves
// the setter early and nothing is rolled back: root counts 5 bytes that the child does not hold.
TEST_F(ItemTest, ASubscriberFailureStopsTheChainWhereItHappens) {
  auto root = folder_item();
  auto child = add_child(root, std::make_shared<vortaItem>());
  root->PropertyChanged([](auto*, const auto& e) {
    if (e.PropertyName() == "size") throw std::runtime_error("subscriber failed");
  });
  EXPECT_THROW(child->size(5), std::runtime_error);
  EXPECT_EQ(root->size(), 5u) << "stored before it raised";
  EXPECT_EQ(child->size(), 0u) << "the child had not stored yet";
}

// Without a storage file there is nothing to derive the base name and the type text from, yet both
// names are raised.
TEST_F(ItemTest, NameOnAFolderRaisesFourNamesAndLeavesTheFileFieldsAbsent) {
  auto folder = folder_item();
  rec.watch(folder);
  folder->name("Pictures");
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"name", "nametext", "basenametext", "exttext"}));
  EXPECT_FALSE(folder->basenametext);
  EXPECT_FALSE(folder->exttext());
}

// The type is cut from the end of the display name if the case matches and something is left
// before it. The base name then holds at most 50 UTF-16 units and the lower-cased type text at
// most 5, the dot included. A cut never splits a surrogate pair: 49 letters and the emoji make 51
// units, and a cut at 50 would halve the emoji, so only the 49 letters stay.
TEST_F(ItemTest, SetBasenameDerivesTheBaseNameAndTheTypeText) {
  const std::string sixty(60, 'x');
  const std::string grin = "\xF0\x9F\x98\x80";  // two UTF-16 units
  struct Case {
    std::string display_name;
    std::string type;
    std::string basename;
    std::string exttext;
  } cases[] = {
      {"holiday", ".JPEG", "holiday", ".jpeg"},
      {"holiday.JPEG", ".JPEG", "holiday", ".jpeg"},
      {"holiday.jpeg", ".JPEG", "holiday.jpeg", ".jpeg"},  // compared case-sensitively
      {"a.JPEG.b", ".JPEG", "a.JPEG.b", ".jpeg"},          // the type inside, not at the end
      {".JPEG", ".JPEG", ".JPEG", ".jpeg"},                // equal to the type: kept whole
      {sixty, ".txt", std::string(50, 'x'), ".txt"},
      {sixty + ".txt", ".txt", std::string(50, 'x'), ".txt"},
      {"movie", ".torrent", "movie", ".torr"},
      {"README", "", "README", ""},
      {sixty, "", std::string(50, 'x'), ""},
      {std::string(49, 'x') + grin, ".png", std::string(49, 'x'), ".png"},  // no half characters
      {std::string(48, 'x') + grin, ".png", std::string(48, 'x') + grin, ".png"},
      {"x", ".\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96", "x", ".\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4"},  // .ÄÖÜÄÖ
  };
  for (const auto& c : cases) {
    auto item = std::make_shared<vortaItem>();
    item->storageFile = std::make_shared<test_doubles::File>(c.display_name, c.type);
    // The set is needed because it triggers the derivation, though its argument plays no part in
    // the result.
    item->name("ignored: the display name counts");
    EXPECT_EQ(item->basenametext, c.basename) << c.display_name << " / " << c.type;
    EXPECT_EQ(item->exttext(), c.exttext) << c.display_name << " / " << c.type;
  }
}

TEST_F(ItemTest, TypeTextIsLowerCasedUnderTheCurrentCulture) {
  Culture::ScopedOverride turkish("tr-TR");
  auto item = std::make_shared<vortaItem>();
  item->storageFile = std::make_shared<test_doubles::File>("pic", ".GIF");
  item->name("pic.GIF");
  EXPECT_EQ(item->exttext(),
            ".g\xC4\xB1"
            "f");  // dotless i
}

// The tree of the recomputation cases: root (under `top`) holds a file of 5
// bytes, a folder with files of 7 and 9 bytes, and an empty folder.
struct Tree : ItemTest {
  // The initialisers run in order of declaration, so a parent must stand above its children. When
  // they are done, folder holds 16 bytes, and root and top hold 21.
  vortaItemPtr top = folder_item();
  vortaItemPtr root = add_child(top, folder_item());
  vortaItemPtr f5 = add_file(root, 5);
  vortaItemPtr folder = add_child(root, folder_item());
  vortaItemPtr f7 = add_file(folder, 7);
  vortaItemPtr f9 = add_file(folder, 9);
  vortaItemPtr empty = add_child(root, folder_item());
  std::vector<std::uint64_t> top_sizes;

  // Subscribing comes last, so the sizes set while building are in neither the notes nor
  // top_sizes.
  Tree() {
    for (const auto& item : {root, folder, empty})
      item->storageFolder = std::make_shared<test_doubles::Folder>("d");
    rec.watch_all(top, root, f5, folder, f7, f9, empty);
    top->PropertyChanged([this](auto*, const auto& e) {
      if (e.PropertyName() == "size") top_sizes.push_back(top->size());
    });
  }
};

TEST_F(Tree, UpdateSizeKeepsTheSizesAndRaisesTheNineNamesBottomUp) {
  ASSERT_EQ(root->size(), 21u);
  root->updateSize();
  EXPECT_EQ(top->size(), 21u);
  EXPECT_EQ(root->size(), 21u);
  EXPECT_EQ(folder->size(), 16u);
  EXPECT_EQ(empty->size(), 0u);
  EXPECT_TRUE(root->live() && folder->live());

  // Above the recomputed root, every intermediate total is announced, also
  // the wrapped ones while the folder's old size is off and its files not yet
  // back.
  constexpr std::uint64_t wrap = 0;
  // Zeroing root takes 21 off the top, and f5 brings it to 5. Zeroing folder takes off its old 16,
  // giving -11, then 7 and 9 are added back for -4 and 5. Finally folder's new size of 16 is added
  // to root, which gives 21.
  EXPECT_EQ(top_sizes, (std::vector<std::uint64_t>{0, 5, wrap - 11, wrap - 4, 5, 21}));
  // The wrapped totals are huge unsigned numbers, so they exceed the max and add its note. root
  // and folder are paused while they are summed and appear only with their nine names; the top
  // lies outside the recomputation and stays live throughout.
  const auto expected = notes_of(top, kSizeNames) + notes_of(top, kSizeNames) +
                        notes_of(top, kSizeNamesOverMax) + notes_of(top, kSizeNamesOverMax) +
                        notes_of(top, kSizeNames) + notes_of(folder, kNineNames) + notes_of(top, kSizeNames) +
                        notes_of(root, kNineNames);
  EXPECT_EQ(rec.notes, expected);
}

// An empty list and no list at all both end the call at once. Were the size zeroed first, f5 would
// lose its 5 bytes.
TEST_F(Tree, UpdateSizeWithoutChildrenDoesNothing) {
  empty->updateSize();
  f5->updateSize();
  EXPECT_TRUE(rec.notes.empty());
  EXPECT_EQ(f5->size(), 5u);
}

TEST_F(Tree, UpdateParentSizeAfterARemovalRestoresTheAncestors) {
  std::uint32_t index = 0;
  // IndexOf writes the position into index, and the assertion keeps RemoveAt from running with a
  // position that was not found.
  ASSERT_TRUE(folder->Items()->IndexOf(f9, index));
  folder->Items()->RemoveAt(index);
  rec.clear();
  top_sizes.clear();
  std::vector<std::uint64_t> root_sizes;
  root->PropertyChanged([&](auto*, const auto& e) {
    if (e.PropertyName() == "size") root_sizes.push_back(root->size());
  });

  // The removed file still has its parent link, and the walk starts there. Zeroing folder lowers
  // root from 21 to 5, and f7 raises it to 12. Then root is summed from 5 and folder's new 7, and
  // after it the top. Unlike in updateSize, the ancestors are not paused, so their intermediate
  // totals are raised.
  f9->updateParentSize();
  EXPECT_EQ(folder->size(), 7u);
  EXPECT_EQ(root->size(), 12u);
  EXPECT_EQ(top->size(), 12u);
  EXPECT_EQ(f9->size(), 9u) << "the removed item keeps its size";
  EXPECT_TRUE(f9->live() && folder->live() && root->live());

  // The root's totals: 5 and 12 while the folder is summed, 0, 5 and 12 while
  // the root is summed, and the "size" of its nine names.
  EXPECT_EQ(root_sizes, (std::vector<std::uint64_t>{5, 12, 0, 5, 12, 12}));

  auto sizes = [](const vortaItemPtr& item) { return notes_of(item, kSizeNames); };
  const auto expected =
      // the folder is summed: 0, then 7; the root and the top follow it
      sizes(top) + sizes(root) + sizes(folder) + sizes(top) + sizes(root) + sizes(folder) +
      // the root is summed: 0, then 5, then 12 (the empty folder adds nothing)
      sizes(top) + sizes(root) + sizes(top) + sizes(root) + sizes(top) + sizes(root) +
      // the top is summed: 0, then 12
      sizes(top) + sizes(top) +
      // the nine names from the top's child down to the removed item
      notes_of(root, kNineNames) + notes_of(folder, kNineNames) + notes_of(f9, kNineNames);
  EXPECT_EQ(rec.notes, expected);
}

// The top has no parent, so there is no ancestor to sum and its own size is left alone.
TEST_F(Tree, UpdateParentSizeOnTheTopDoesNothing) {
  top->updateParentSize();
  EXPECT_TRUE(rec.notes.empty());
  EXPECT_EQ(top->size(), 21u);
}

// Both are plain reads: they change no size and raise nothing, and an item without a list gives 0,
// just as an empty folder does.
TEST_F(Tree, SizeAndCountOfTheChildren) {
  EXPECT_EQ(root->sizeChildren(), 21u);
  EXPECT_EQ(root->countChildren(), 3);
  EXPECT_EQ(empty->sizeChildren(), 0u);
  EXPECT_EQ(empty->countChildren(), 0);
  EXPECT_EQ(f5->sizeChildren(), 0u);
  EXPECT_EQ(f5->countChildren(), 0);
  EXPECT_TRUE(rec.notes.empty());
}

// If one subscription overwrote the other, a single call would be counted. Such a race shows only
// with some timings, hence the many rounds.
TEST(ItemConcurrency, TwoThreadsSubscribingAtOnceBothEndUpSubscribed) {
  for (int round = 0; round < 200; ++round) {
    auto item = std::make_shared<vortaItem>();
    std::atomic<int> calls{0};
    std::atomic<bool> go{false};
    auto subscribe = [&] {
      // Both threads spin here until the flag is set, so that they subscribe as close together as
      // possible.
      while (!go.load()) {
      }
      item->PropertyChanged([&](auto*, const auto&) { calls.fetch_add(1); });
    };
    std::thread a(subscribe), b(subscribe);
    go = true;
    a.join();
    b.join();
    // Both threads have been joined, so the subscriptions are complete, and path raises one name:
    // one call for each subscriber.
    item->path("/p");
    ASSERT_EQ(calls.load(), 2) << "round " << round;
  }
}

}  // namespace

namespace {

// A dropped tree goes in pieces: with a UI dispatcher as posted work, and a
// chain deeper than the stack could take a destructor per level goes too.
TEST_F(ItemTest, ADroppedTreeGoesInPiecesAndADeepOneNestsNoDestructors) {
  // A weak pointer watches the deepest item without keeping it alive, so its expiry shows that the
  // release got that far.
  std::weak_ptr<vortaItem> leaf;
  {
    platform::foundation::ServicesGuard services;
    auto ui = std::make_shared<platform::foundation::ManualDispatcher>();
    services.set<platform::foundation::IDispatcher>(ui);
    auto root = folder_item();
    auto sub = add_child(root, folder_item());
    leaf = add_file(sub, 10);
    root.reset();
    // sub owns its folder besides the list in root, so both pointers must go before the file below
    // can be released.
    sub.reset();
    EXPECT_FALSE(leaf.expired()) << "the rest of the tree waits for the dispatcher";
    ui->run_until_idle();
    EXPECT_TRUE(leaf.expired());

    // A big folder's list is shared out in pieces of its own.
    auto big = folder_item();
    // With the one added after the loop there are 5001 children: two pieces of 2048 make 4096, and
    // the remaining 905 form the third. The watched file is the last in the list.
    for (int i = 0; i < 5000; ++i) add_file(big, 1);
    leaf = add_file(big, 1);
    big.reset();
    EXPECT_EQ(platform::foundation::parts_waiting_for_release(), 3u) << "two pieces of 2,048 and the rest";
    ui->run_until_idle();
    EXPECT_TRUE(leaf.expired());
  }

  auto top = folder_item();
  vortaItemPtr at = top;
  // The links are made without sizes, so no value has to climb the growing chain at each step.
  for (int i = 0; i < 200'000; ++i) at = add_child(at, folder_item());
  leaf = at;
  // at still owns the deepest item, so it has to be dropped as well as top. No dispatcher is run
  // after this, so the whole chain must be gone when the second reset returns.
  at.reset();
  top.reset();
  EXPECT_TRUE(leaf.expired());
}

}  // namespace
