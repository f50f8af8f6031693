// The view switch, the header, back, home, row clicks and the open command.

#include <string>
#include <vector>

#include "PageFixture.h"
#include "page/TextRuns.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/system/SystemNavigationManager.h"
#include "platform/xaml/ItemClickEventArgs.h"
#include "util/Utils.h"

namespace page_test {
namespace {

using platform::system::AppViewBackButtonVisibility;
using platform::system::SystemNavigationManager;
using platform::xaml::GridLength;
using platform::xaml::Thickness;
using platform::xaml::Visibility;
using vorta_scanner_free::Utils;

// Moves between the home view and the folder view by row clicks, the back button and the home
// button, and checks what each switch leaves on screen. A null vortaCurrent stands for the home
// view; otherwise it is the folder whose rows are listed. Layout and header change at once on a
// switch, while the rows of the home view return only after run() has delivered the free-space
// figure. SetUp gives Pictures a file of 3 bytes and a subfolder holding 5, the source of the
// sizes and row orders expected below.
class NavigationTest : public PageTest {
 protected:
  void SetUp() override {
    storage.folder(FakeStorageService::kPictures).add_file("p.jpg", 3);
    storage.folder(FakeStorageService::kPictures).add_folder("Holiday").add_file("sea.jpg", 5);
    buildIdle();
  }

  // Compares the whole set of view-dependent properties in both directions, so a value left over
  // from the other view fails here. The left column, for example, must be 135 pixels at home and
  // 10 in a folder.
  void expectLayout(bool home) {
    const auto shown = home ? Visibility::Visible : Visibility::Collapsed;
    const auto hidden = home ? Visibility::Collapsed : Visibility::Visible;
    EXPECT_EQ(SystemNavigationManager::GetForCurrentView()->AppViewBackButtonVisibility(),
              home ? AppViewBackButtonVisibility::Collapsed : AppViewBackButtonVisibility::Visible);
    EXPECT_EQ(page->gridContainer->Margin(), home ? (Thickness{0, 100, 0, 0}) : (Thickness{10, 0, 0, 0}));
    EXPECT_EQ(page->gridContainer->ColumnDefinitions().GetAt(0)->Width(),
              GridLength::Pixels(home ? 135 : 10));
    EXPECT_EQ(page->gridContainer->ColumnDefinitions().GetAt(2)->Width(), GridLength::Pixels(home ? 80 : 0));
    EXPECT_EQ(page->gridContainer->RowDefinitions().GetAt(3)->Height(), GridLength::Pixels(home ? 40 : 4));
    EXPECT_EQ(page->gridContainer->RowDefinitions().GetAt(2)->Height(), GridLength::Pixels(home ? 100 : 0));
    EXPECT_EQ(page->gridPage->RowDefinitions().GetAt(2)->Height(), GridLength::Pixels(home ? 0 : 30));
    // The elements have different types, and a braced list in a range-for needs a single one,
    // hence the conversions to UIElementPtr.
    for (const auto& e : {platform::xaml::UIElementPtr(page->gridScanControl),
                          platform::xaml::UIElementPtr(page->imageLogoLarge),
                          platform::xaml::UIElementPtr(page->imageLogoText),
                          platform::xaml::UIElementPtr(page->textblockTagline)})
      EXPECT_EQ(e->Visibility(), shown);
    for (const auto& e :
         {platform::xaml::UIElementPtr(page->imageLogoSmall), platform::xaml::UIElementPtr(page->buttonHome),
          platform::xaml::UIElementPtr(page->buttonOpen), platform::xaml::UIElementPtr(page->imageOpen)})
      EXPECT_EQ(e->Visibility(), hidden);
  }

  // An ASSERT in this helper leaves only the helper: when the item has no row, the click is
  // skipped and the calling test goes on with the failure recorded.
  void click(const vortaItemPtr& item) {
    std::uint32_t at = 0;
    ASSERT_TRUE(visible()->IndexOf(item, at));
    // A click lands on a drawn row: the layout pass has built the rows by then.
    page->vortaView->UpdateLayout();
    page->vortaView->PerformItemClick(at);
  }
};

TEST_F(NavigationTest, BackInTheHomeViewIsNotHandled) {
  const auto before = visibleNames();
  EXPECT_FALSE(world.press_back());
  EXPECT_EQ(page->vortaCurrent, nullptr);
  EXPECT_EQ(visibleNames(), before);
  expectLayout(true);
}

TEST_F(NavigationTest, FoldersOpenWithTheirLayoutAndBackGoesUpToHome) {
  expectLayout(true);
  click(page->vortaPictures);
  ASSERT_EQ(page->vortaCurrent, page->vortaPictures);
  expectLayout(false);
  // Holiday comes first because its content of 5 bytes outweighs the 3 of p.jpg.
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"Holiday", "p.jpg"}));

  click(find(visible(), "Holiday"));
  EXPECT_EQ(visibleNames(), std::vector<std::string>{"sea.jpg"});
  EXPECT_TRUE(world.press_back());
  EXPECT_EQ(page->vortaCurrent, page->vortaPictures);

  // Cleared so that the count of property requests below covers just this return to the home view,
  // not the one made while the page was built.
  world.log().clear();
  EXPECT_TRUE(world.press_back()) << "from a root to the home view";
  EXPECT_EQ(page->vortaCurrent, nullptr);
  expectLayout(true);
  EXPECT_TRUE(visible()->empty()) << "until the free space is known again";
  run();
  EXPECT_EQ(visibleNames(),
            (std::vector<std::string>{"Pictures", "Music", "Videos", Utils::localize("s_freespace")}));
  EXPECT_EQ(world.log().count(platform::fake::FakeWorldCall::Kind::RetrieveProperties), 1u)
      << "free space again";
}

TEST_F(NavigationTest, RowClicksTickFilesOpenFoldersAndIgnoreTheFreeSpace) {
  const auto home = visibleNames();
  click(page->vortaFree);
  EXPECT_EQ(page->vortaCurrent, nullptr);
  EXPECT_EQ(visibleNames(), home);

  click(page->vortaPictures);
  auto file = find(visible(), "p.jpg");
  click(file);
  EXPECT_EQ(file->checkboxchecked(), true);
  EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Visible) << "through the row's check box";
  // The same click that ticked the file now clears the tick, and with no ticked row left the
  // delete button hides again.
  click(file);
  EXPECT_EQ(file->checkboxchecked(), false);
  EXPECT_EQ(page->buttonDelete->Visibility(), Visibility::Collapsed);
}

TEST_F(NavigationTest, TheHeaderNamesTheFolderAndFollowsItsSize) {
  EXPECT_EQ(page->textFolderName->Text(), "");
  click(page->vortaPictures);
  // The star marks the start of bold text right after the path; 8 is the 3 bytes of p.jpg plus the
  // 5 inside Holiday.
  EXPECT_EQ(runs(*page->textFolderName),
            std::string(FakeStorageService::kPictures) + "* " + Utils::sizeToString(8));

  // An item built by hand, with an empty list and no size set, gives the s_empty text. Appending a
  // child below leaves the size at 0, so the list decides between the two texts, not the size.
  auto empty = std::make_shared<vortaItem>();
  empty->Items(std::make_shared<vorta_scanner_free::vortaItemList>());
  empty->path(std::string(""));
  empty->name(std::string("Nameless"));
  page->setCurrentVorta(empty);
  EXPECT_EQ(runs(*page->textFolderName), "Nameless* " + Utils::localize("s_empty"));

  // Folders with children whose sizes add up to 0 show 0 bytes.
  empty->Items()->Append(std::make_shared<vortaItem>());
  page->setCurrentVorta(empty);
  EXPECT_EQ(runs(*page->textFolderName), "Nameless* " + Utils::sizeToString(0));
}

TEST_F(NavigationTest, TheHeaderFollowsTheScanOfTheCurrentFolderOnly) {
  auto& data = storage.folder("/data");
  data.add_file("a", 100);
  data.add_file("zero", 0);
  data.add_file("b", 50);
  data.add_folder("sub").add_files(12, 1);
  pick("/data");
  // A rebuilt header loses this extra run, so the marker tells whether the header was made anew
  // even when its text would come out the same.
  const auto marker = [&] { page->textFolderName->Inlines().Append(vorta_scanner_free::makeRun("#", {})); };
  // back() needs a text that is not empty, so call this only while a folder's header or a marker
  // is shown.
  const auto marked = [&] { return page->textFolderName->Text().back() == '#'; };

  runUntil([&] { return page->vortaCustom->count() == 1; });
  marker();
  runUntil([&] { return page->vortaCustom->count() == 2; });
  EXPECT_TRUE(marked()) << "a file of 0 bytes changes no size";
  runUntil([&] { return page->vortaCustom->count() == 3; });
  // The 50 bytes of b change the size from 100 to 150, so the header was rebuilt and the marker is
  // gone.
  EXPECT_FALSE(marked());
  EXPECT_EQ(runs(*page->textFolderName), "/data* " + Utils::sizeToString(150));

  // Into the subfolder while it is scanned: the header follows it, and the
  // size changes of the folder left behind no longer touch the header.
  vortaItemPtr sub;
  runUntil([&] { return (sub = find(visible(), "sub")) && sub->count() == 1; });
  click(sub);
  EXPECT_EQ(runs(*page->textFolderName), "/data/sub* " + Utils::sizeToString(1));
  marker();
  page->vortaCustom->size(page->vortaCustom->size() + 1);
  // Header updates wait for the end of a turn; without this call the marker would survive even if
  // the header still followed the old folder.
  platform::foundation::end_turn();
  EXPECT_TRUE(marked());
  runUntil([&] { return sub->count() == 2; });
  EXPECT_EQ(runs(*page->textFolderName), "/data/sub* " + Utils::sizeToString(2));

  // Inside one turn the header waits for the turn's end, and is made once for all its changes.
  bool ran = false;
  // Posted so that both size changes fall inside one dispatcher turn.
  world.ui().post([&] {
    marker();
    sub->size(sub->size() + 1000);
    sub->size(sub->size() + 1000);
    EXPECT_TRUE(marked()) << "not inside the turn";
    ran = true;
  });
  // Waiting for ran also proves that the expectation inside the posted step was executed.
  runUntil([&] { return ran; });
  // Read from the item instead of a fixed number, because the scan may add more files before the
  // posted step gets its turn.
  EXPECT_EQ(runs(*page->textFolderName), "/data/sub* " + Utils::sizeToString(sub->size()));

  page->buttonHome->PerformClick();
  EXPECT_EQ(page->textFolderName->Text(), "");
  // The scan of the subfolder goes on after leaving it; its further size changes must not refill
  // the emptied header.
  run();
  EXPECT_EQ(page->textFolderName->Text(), "") << "no follower is left behind";
}

TEST_F(NavigationTest, EveryViewSwitchHidesTheNotice) {
  page->textblockDeleted->Visibility(Visibility::Visible);
  click(page->vortaPictures);
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Collapsed);
  // Shown again by hand, or the check after going home would pass on what the first switch had
  // already hidden.
  page->textblockDeleted->Visibility(Visibility::Visible);
  page->buttonHome->PerformClick();
  EXPECT_EQ(page->textblockDeleted->Visibility(), Visibility::Collapsed);
}

TEST_F(NavigationTest, OpenLaunchesTheCurrentFolderOnlyInTheFolderView) {
  page->buttonOpen->PerformClick();
  run();
  EXPECT_TRUE(world.launcher().launches().empty());
  click(page->vortaPictures);
  // The launch is made to answer false, and the target is still recorded. The list compared below
  // holds a single entry, so the click in the home view added none.
  world.launcher().push_result(false);
  page->buttonOpen->PerformClick();
  run();
  EXPECT_EQ(world.launcher().targets(), std::vector<std::string>{std::string(FakeStorageService::kPictures)});
}

}  // namespace
}  // namespace page_test
