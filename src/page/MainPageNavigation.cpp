// The current-folder view: the view switch with its two layouts, the header
// and the navigation handlers.

#include "page/MainPage.h"
#include "page/TextRuns.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/system/SystemNavigationManager.h"
#include "util/Utils.h"

namespace vorta_scanner_free {

namespace foundation = platform::foundation;
namespace system = platform::system;
namespace xaml = platform::xaml;

namespace {

constexpr auto kVisible = xaml::Visibility::Visible;
constexpr auto kCollapsed = xaml::Visibility::Collapsed;

}  // namespace

// Sets each property in both cases, so either layout can follow the other without leftovers:
// column 0, for example, goes from 135 to 10 on entering a folder and back to 135 at home. The row
// and column indexes must match the definitions in the markup.
void MainPage::applyLayout(bool home) {
  const auto shown = home ? kVisible : kCollapsed;
  const auto hidden = home ? kCollapsed : kVisible;
  system::SystemNavigationManager::GetForCurrentView()->AppViewBackButtonVisibility(
      home ? system::AppViewBackButtonVisibility::Collapsed : system::AppViewBackButtonVisibility::Visible);
  gridContainer->Margin(home ? xaml::Thickness{0, 100, 0, 0} : xaml::Thickness{10, 0, 0, 0});
  gridContainer->ColumnDefinitions().GetAt(0)->Width(xaml::GridLength::Pixels(home ? 135 : 10));
  gridContainer->ColumnDefinitions().GetAt(2)->Width(xaml::GridLength::Pixels(home ? 80 : 0));
  gridContainer->RowDefinitions().GetAt(3)->Height(xaml::GridLength::Pixels(home ? 40 : 4));
  gridContainer->RowDefinitions().GetAt(2)->Height(xaml::GridLength::Pixels(home ? 100 : 0));
  gridScanControl->Visibility(shown);
  imageLogoLarge->Visibility(shown);
  imageLogoText->Visibility(shown);
  textblockTagline->Visibility(shown);
  imageLogoSmall->Visibility(hidden);
  buttonHome->Visibility(hidden);
  buttonOpen->Visibility(hidden);
  imageOpen->Visibility(hidden);
  gridPage->RowDefinitions().GetAt(2)->Height(xaml::GridLength::Pixels(home ? 0 : 30));
}

foundation::fire_and_forget MainPage::setCurrentVorta(vortaItemPtr vorta) {
  if (vortaCurrent) vortaCurrent->PropertyChanged(currentItemToken);
  currentItemToken = {};
  vortaCurrent = vorta;
  updateCurrentFolderInfo();
  vortas->Items()->Clear();
  localMax = 10.0;
  textblockDeleted->Visibility(kCollapsed);

  if (!vorta) {
    applyLayout(true);
    const Lifetime life = lifetime();
    co_await addDefaultFolders();
    if (life.gone()) co_return;
  } else {
    currentItemToken = vorta->PropertyChanged(
        [this](foundation::Object* sender, const foundation::PropertyChangedEventArgs& e) {
          updateVortaCurrent(sender, e);
        });
    applyLayout(false);
    if (const auto& children = vorta->Items(); children && !children->empty()) {
      for (std::uint32_t i = 0; i < children->Size(); ++i) vortas->Items()->Append(children->GetAt(i));
    }
  }

  resetMax();
}

void MainPage::updateCurrentFolderInfo() {
  if (!vortaCurrent) {
    textFolderName->Text("");
    return;
  }

  std::string nameText;
  try {
    const auto& path = vortaCurrent->path();
    if (path) {
      // name() is consulted only when a path is present; with no path the name part stays blank
      // and just the size text shows.
      nameText = *path != "" ? *path : vortaCurrent->name().value_or("");
    }
  } catch (...) {
    nameText = "";
  }

  const auto& children = vortaCurrent->Items();
  // The child list decides here, not the size: a folder without listed children gets the s_empty
  // text whatever its size.
  const std::string sizeText = (!children || children->empty()) ? Utils::localize("s_empty")
                                                                : Utils::sizeToString(vortaCurrent->size());

  auto& inlines = textFolderName->Inlines();
  inlines.Clear();
  inlines.Append(makeRun(nameText, xaml::FontWeights::Normal()));
  inlines.Append(makeRun(" " + sizeText, xaml::FontWeights::Bold()));
}

void MainPage::updateVortaCurrent(foundation::Object* sender, const foundation::PropertyChangedEventArgs& e) {
  if (e.PropertyName() != "size" || !vortaCurrent || sender != vortaCurrent.get()) return;
  // A scan changes the current folder's size with every file: the header is made again once the
  // UI thread is done with the turn, as a binding would set it.
  if (folderInfoDue) return;
  folderInfoDue = true;
  foundation::at_turn_end([this, life = lifetime()] {
    if (life.gone()) return;
    folderInfoDue = false;
    updateCurrentFolderInfo();
  });
}

void MainPage::buttonBack_Click(foundation::Object*, system::BackRequestedEventArgs& e) {
  if (vortaCurrent) {
    // The parent link is weak: if it is unset or its item is gone, lock() gives null and the home
    // view opens.
    setCurrentVorta(vortaCurrent->parent.lock());
    e.Handled(true);
  } else {
    // At home there is nothing to go back to, so the request is left to the system.
    e.Handled(false);
  }
}

void MainPage::buttonHome_Click(const ObjectPtr&, const xaml::RoutedEventArgs&) {
  setCurrentVorta(nullptr);
}

void MainPage::ListView_ItemClick(const ObjectPtr&, const xaml::ItemClickEventArgs& e) {
  auto item = std::dynamic_pointer_cast<vortaItem>(e.ClickedItem());
  if (!item) return;
  if (item->storageFile) {
    // An unset tick counts as false, so the first click on a file gives true and the next false.
    item->checkboxchecked(!item->checkboxchecked().value_or(false));
  } else if (item->storageFolder) {
    setCurrentVorta(item);
  }
}

void MainPage::Button_Click(const ObjectPtr&, const xaml::RoutedEventArgs&) {}

void MainPage::foundOne_ViewChanging(const ObjectPtr&, const ObjectPtr&) {}

void MainPage::Scrolling(const ObjectPtr&, const ObjectPtr&) {}

}  // namespace vorta_scanner_free
