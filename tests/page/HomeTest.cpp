// Construction, the markup connection and the home view's library scans.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "platform/xaml/FontWeights.h"
#include "platform/xaml/Run.h"
#include "platform/xaml/XamlTypeInfoProvider.h"
#include "support/CaseNames.h"
#include "util/Utils.h"

namespace page_test {
namespace {

using platform::fake::FakeStorageFault;
using platform::xaml::Visibility;
using vorta_scanner_free::Utils;

// Follows the page from its constructor to a filled home list. build() leaves the first filling
// pending, so a test can inspect or disturb the page before run() or runUntil() moves it on. A
// filling asks for the free space first; once that is known it lists the free-space item, then
// inserts and scans Pictures, Music and Videos in turn. If the query fails, the list stays empty
// and no library scan starts from that filling. homeList() writes the list as a short string, so
// that order, duplicates and begun scans are compared in one step.
class HomeTest : public PageTest {
 protected:
  // "P", "M", "V", "F", "C" for the fixed and picked items; a "-" marks a
  // library whose scan has not begun.
  std::string label(const vortaItemPtr& item) {
    // Items are recognised by pointer, not by name. These two return early and so never carry the
    // mark.
    if (item == page->vortaFree) return "F";
    if (item == page->vortaCustom) return "C";
    std::string l = item == page->vortaPictures ? "P"
                    : item == page->vortaMusic  ? "M"
                    : item == page->vortaVideos ? "V"
                                                : "?";
    // A library gets its storageFolder when its scan begins, so a null one means that it has not
    // begun.
    return item->storageFolder ? l : l + "-";
  }
  std::string homeList() {
    std::string out;
    // Joins the labels in list order: Pictures begun, Music waiting and the free space give
    // "P,M-,F".
    for (const auto& item : *visible()) out += (out.empty() ? "" : ",") + label(item);
    return out;
  }
};

TEST_F(HomeTest, TheConstructorPutsThePageInPlace) {
  // Without run(), so the checks see what the constructor alone has done.
  build();
  EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(page->imageDelete->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(page->buttonCancel->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(page->imageSpinner->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(page->imageStop->Visibility(), Visibility::Visible) << "as the markup gives it";

  for (const auto& fixed : {page->vortaPictures, page->vortaMusic, page->vortaVideos, page->vortaFree}) {
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(fixed->Items(), nullptr);
    EXPECT_TRUE(fixed->Items()->empty());
    EXPECT_EQ(fixed->checkboxvisibility(), Visibility::Collapsed);
    EXPECT_EQ(fixed->storageFolder, nullptr);
  }
  EXPECT_EQ(page->vortaFree->name(), Utils::localize("s_freespace"));
  // The library items have no name yet; it is there once their scans have run.
  EXPECT_FALSE(page->vortaPictures->name().has_value());
  EXPECT_EQ(page->vortaCustom, nullptr);
  EXPECT_EQ(page->vortaCurrent, nullptr);
  EXPECT_EQ(page->localMax, 10.0);
  EXPECT_FALSE(page->scanCanceled);
  EXPECT_EQ(page->appSignature, "reriziduvirav");
  EXPECT_TRUE(page->_contentLoaded);
  EXPECT_EQ(page->DataContext(), page->vortas);
  EXPECT_EQ(page->vortaView->Items().View(), page->vortas->Items())
      << "the list shows the view model's Items";

  // The scan caption keeps its markup content and gains one normal run.
  const auto& inlines = page->textblockScan->Inlines();
  // At least one inline from the markup plus the run that the constructor adds.
  ASSERT_GE(inlines.Size(), 2u);
  auto last = std::dynamic_pointer_cast<platform::xaml::Run>(inlines.GetAt(inlines.Size() - 1));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Text(), "\n" + Utils::localize("s_seewhatstakingupspace"));
  EXPECT_EQ(last->FontWeight(), platform::xaml::FontWeights::Normal());

  // The home layout, and an empty list until the free space is known.
  EXPECT_TRUE(visible()->empty());
  EXPECT_EQ(page->gridContainer->ColumnDefinitions().GetAt(0)->Width(),
            platform::xaml::GridLength::Pixels(135));
  EXPECT_EQ(page->buttonHome->Visibility(), Visibility::Collapsed);
}

struct RatedCase {
  const char* name;
  // Empty means that the setting is absent. That differs from a setting which is present but holds
  // no value, the last case below.
  std::optional<platform::foundation::PropertyValue> rated;
  bool showStars;
};

// googletest finds this overload by the argument's type and uses it to print the parameter in
// failure messages.
void PrintTo(const RatedCase& c, std::ostream* os) {
  *os << c.name << (c.showStars ? ": the stars show" : ": the stars are off");
}

class RatedTest : public PageTest, public ::testing::WithParamInterface<RatedCase> {};

TEST_P(RatedTest, TheRatedSettingTurnsTheStarsOff) {
  // Set before build(), because the constructor reads it.
  if (GetParam().rated) world.settings().values["rated"] = *GetParam().rated;
  build();
  EXPECT_EQ(page->showStars, GetParam().showStars);
  // count() looks without inserting; reading through operator[] would create the entry whose
  // absence is being checked.
  EXPECT_EQ(world.settings().values.count("rated"), GetParam().rated ? 1u : 0u) << "never written";
}

// The presence of the setting decides, not its value: an empty text, the number 0 and no value at
// all turn the stars off just the same.
INSTANTIATE_TEST_SUITE_P(
    Values, RatedTest,
    ::testing::Values(RatedCase{"Absent", std::nullopt, true},
                      RatedCase{"EmptyText", platform::foundation::PropertyValue(std::string()), false},
                      RatedCase{"Number", platform::foundation::PropertyValue(std::int32_t{0}), false},
                      RatedCase{"NoValue", platform::foundation::PropertyValue(std::monostate{}), false}),
    test_support::ByName());

TEST_F(HomeTest, TheMarkupIsLoadedOnceAndUnknownIdsChangeNothing) {
  build();
  const auto content = page->Content();
  const auto grid = page->gridPage;
  // The constructor has already loaded the markup, so this second call must not replace the
  // content or the connected fields.
  page->InitializeComponent();
  EXPECT_EQ(page->Content(), content);
  EXPECT_EQ(page->gridPage, grid);

  auto stranger = std::make_shared<platform::xaml::Grid>();
  for (std::int32_t id : {0, -1, 34}) {
    // Reset by hand, so that the check below shows that Connect sets it even for an id it does not
    // know.
    page->_contentLoaded = false;
    page->Connect(id, stranger);
    EXPECT_TRUE(page->_contentLoaded);
  }
  EXPECT_EQ(page->gridPage, grid);
  EXPECT_EQ(page->gridContainer->Name(), "gridContainer");

  for (std::int32_t id = -1; id <= 34; ++id) EXPECT_EQ(page->GetBindingConnector(id, stranger), nullptr);
  // Id 2 belongs to a control of another type, so a Button is refused with an exception instead of
  // being stored as null.
  EXPECT_THROW(page->Connect(2, std::make_shared<platform::xaml::Button>()), std::invalid_argument)
      << "a target of the wrong type is a markup error";
}

TEST_F(HomeTest, EveryRowCheckBoxRefreshesTheDeleteCommand) {
  buildIdle();
  auto item = std::make_shared<vortaItem>();
  visible()->Append(item);
  std::vector<platform::xaml::CheckBoxPtr> boxes;
  for (int row = 0; row < 3; ++row) {
    boxes.push_back(std::make_shared<platform::xaml::CheckBox>());
    // One id serves every row. All three boxes are connected before any is used, so a later
    // connection must not take the handler from an earlier box.
    page->Connect(14, boxes.back());
  }
  for (const auto& box : boxes) {
    // The item is set before the box, because the refresh that the box sets off counts the ticks
    // of the items.
    item->checkboxchecked(true);
    box->IsChecked(true);
    EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Visible);
    item->checkboxchecked(false);
    box->IsChecked(false);
    EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Collapsed);
  }
}

TEST_F(HomeTest, TheTypeInformationKnowsThePageAndItsDeleteButton) {
  build();
  platform::xaml::XamlTypeInfoProvider provider;
  auto type = provider.GetXamlTypeByName("vorta_scanner_free.MainPage");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->BaseTypeName(), "Windows.UI.Xaml.Controls.Page");
  EXPECT_TRUE(type->IsConstructible());
  auto member = type->GetMember("_DeleteButton");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->TypeName(), "Windows.UI.Xaml.Controls.Button");
  EXPECT_TRUE(member->IsReadOnly());
  // The member reads the live page and yields the very button that the page holds.
  EXPECT_EQ(member->GetValue(*page), page->buttonDelete);
  auto item = provider.GetXamlTypeByName("vorta_scanner_free.vortaItem");
  ASSERT_NE(item, nullptr);
  // The tick can be written through the type information, while nametext can only be read.
  EXPECT_FALSE(item->GetMember("checkboxchecked")->IsReadOnly());
  EXPECT_TRUE(item->GetMember("nametext")->IsReadOnly());
}

TEST_F(HomeTest, TheFirstHomeViewGrowsAsEachLibraryBegins) {
  storage.folder(FakeStorageService::kPictures).add_file("p.jpg", 3);
  storage.folder(FakeStorageService::kMusic).add_file("m.mp3", 2);
  build();
  std::vector<std::string> seen;
  // Attached after build() and before run(), so that the first insertion is recorded too. Each
  // change stores the whole list as it then stands.
  const auto token = visible()->VectorChanged([&](auto&, const auto&) { seen.push_back(homeList()); });
  run();
  visible()->VectorChanged(token);
  // Each library is inserted just before its scan begins.
  EXPECT_EQ(seen, (std::vector<std::string>{"F", "P-,F", "P,M-,F", "P,M,V-,F"}));
  EXPECT_EQ(visibleNames(),
            (std::vector<std::string>{"Pictures", "Music", "Videos", Utils::localize("s_freespace")}));
  EXPECT_TRUE(page->vortaVideos->scanned());
  EXPECT_EQ(page->buttonCancel->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(page->imageStop->Visibility(), Visibility::Collapsed);
}

TEST_F(HomeTest, TheFreeSpaceItemShowsTheLocalFoldersFreeBytes) {
  // Set before the page is built, since the first filling reads it.
  storage.free_space = 5ull << 30;
  buildIdle();
  EXPECT_EQ(page->vortaFree->size(), 5ull << 30);
  // The scale counts units of 1,048,576 bytes: 5 * 2^30 / 2^20 = 5120.
  EXPECT_EQ(page->localMax, 5120.0) << "the scale follows the largest home item";
}

TEST_F(HomeTest, CancelDuringPicturesEndsTheLibraryScansForGood) {
  // Fifteen files leave the scan well short of its end when the cancel arrives at a count of 2.
  storage.folder(FakeStorageService::kPictures).add_files(15, 10);
  storage.folder(FakeStorageService::kMusic).add_file("m.mp3", 2);
  build();
  runUntil([&] { return page->vortaPictures->count() == 2; });
  page->buttonCancel->PerformClick();
  // The press only asks for the stop; the spinner stays until the scan has ended.
  EXPECT_EQ(page->imageSpinner->Visibility(), Visibility::Visible);
  run();
  EXPECT_EQ(page->imageSpinner->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(page->imageStop->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(homeList(), "P,F");
  // One more file was counted after the press, from 2 to 3, before the scan ended.
  EXPECT_EQ(page->vortaPictures->count(), 3) << "Pictures keeps its partial tree";
  EXPECT_EQ(page->vortaMusic->storageFolder, nullptr);

  // Neither now nor at a later home view.
  page->ListView_ItemClick(nullptr, platform::xaml::ItemClickEventArgs(page->vortaPictures));
  page->buttonHome_Click(nullptr, {});
  run();
  EXPECT_EQ(homeList(), "P,F");
  EXPECT_EQ(page->vortaMusic->storageFolder, nullptr);
}

TEST_F(HomeTest, AFailedFreeSpaceQueryLeavesTheHomeListEmptyUntilTheNextHomeView) {
  // The fault is set on the local folder, whose free bytes the filling asks for.
  storage.node(FakeStorageService::kLocalFolder).fail(FakeStorageFault::FreeSpaceRead);
  buildIdle();
  EXPECT_EQ(homeList(), "");
  EXPECT_EQ(page->vortaPictures->storageFolder, nullptr) << "no library scan";
  EXPECT_EQ(page->buttonCancel->Visibility(), Visibility::Collapsed);

  storage.node(FakeStorageService::kLocalFolder).heal(FakeStorageFault::FreeSpaceRead);
  // The failure is not remembered: the next home view asks again, and this time the library scans
  // run as well.
  page->buttonHome_Click(nullptr, {});
  run();
  EXPECT_EQ(homeList(), "P,M,V,F");
}

TEST_F(HomeTest, LeavingTheHomeViewBeforeTheFreeSpaceIsKnownKeepsTheHomeItemsOut) {
  storage.folder("/data").add_file("f", 1);
  storage.folder(FakeStorageService::kPictures).add_file("p.jpg", 3);
  build();
  // Into a folder while the first filling waits for its free-space figure.
  auto elsewhere = std::make_shared<vortaItem>();
  elsewhere->Items(std::make_shared<vorta_scanner_free::vortaItemList>());
  elsewhere->Items()->Append(std::make_shared<vortaItem>());
  elsewhere->Items()->GetAt(0)->name(std::string("f"));
  elsewhere->storageFolder = storage.storage_folder(std::string("/data"));
  // Opened before run(), while the first filling still waits for its answer.
  page->ListView_ItemClick(nullptr, platform::xaml::ItemClickEventArgs(elsewhere));
  run();
  // The late answer must not put home items into the folder now on show.
  EXPECT_EQ(visibleNames(), std::vector<std::string>{"f"});
  EXPECT_TRUE(page->vortaPictures->scanned()) << "the library scans of that filling still run";
  EXPECT_TRUE(page->vortaVideos->scanned());
  page->buttonHome_Click(nullptr, {});
  run();
  // No "-" is left, since all three libraries were scanned while the folder was open.
  EXPECT_EQ(homeList(), "P,M,V,F");
}

TEST_F(HomeTest, OverlappingFillingsListEachItemOnceAndAppendPastTheEnd) {
  storage.folder(FakeStorageService::kPictures).add_files(3, 1);
  build();
  // Stops inside the scan of Pictures, after the first of its three files.
  runUntil([&] { return page->vortaPictures->count() == 1; });
  ASSERT_EQ(homeList(), "P,F");
  // Into Pictures and back home while its scan runs: a second filling, whose
  // free-space query fails, empties the list.
  storage.node(FakeStorageService::kLocalFolder).fail(FakeStorageFault::FreeSpaceRead);
  // Position 0 is Pictures, as the list above shows.
  page->vortaView->PerformItemClick(0);
  ASSERT_EQ(page->vortaCurrent, page->vortaPictures);
  EXPECT_TRUE(world.press_back());
  run();
  // The first filling goes on: Music at position 1 of an empty list lands at
  // its end, and the library scans go on.
  EXPECT_EQ(homeList(), "M,V");
  EXPECT_TRUE(page->vortaMusic->scanned());
  EXPECT_TRUE(page->vortaVideos->scanned());

  // Two fillings that both get their answer add each item once.
  storage.node(FakeStorageService::kLocalFolder).heal(FakeStorageFault::FreeSpaceRead);
  // Two presses without run() between them, so both fillings wait for their answers at the same
  // time.
  page->buttonHome_Click(nullptr, {});
  page->buttonHome_Click(nullptr, {});
  run();
  EXPECT_EQ(homeList(), "P,M,V,F");
}

}  // namespace
}  // namespace page_test
