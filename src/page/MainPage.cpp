// Page construction, the markup load and the markup connection.

#include "page/MainPage.h"

#include <stdexcept>

#include "platform/foundation/Uri.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/SystemNavigationManager.h"
#include "platform/xaml/Application.h"
#include "platform/xaml/ComponentResourceLocation.h"
#include "platform/xaml/FontWeights.h"
#include "platform/xaml/Run.h"
#include "util/Utils.h"

namespace vorta_scanner_free {

namespace foundation = platform::foundation;
namespace storage = platform::storage;
namespace system = platform::system;
namespace xaml = platform::xaml;

namespace {

// The target of a connection id as the element type its row of the
// connection table names; a markup whose element has another type is an
// error of the markup.
template <class T>
std::shared_ptr<T> as(std::int32_t connectionId, const foundation::ObjectPtr& target, const char* type) {
  auto element = std::dynamic_pointer_cast<T>(target);
  if (!element) {
    throw std::invalid_argument("connection id " + std::to_string(connectionId) + ": expected a " + type +
                                ", got " + (target ? target->GetRuntimeClassName() : std::string("nothing")));
  }
  return element;
}

}  // namespace

MainPage::MainPage() {
  // The fields hold their first values (localMax 10.0, showStars true,
  // appSignature "reriziduvirav"), and the page base is built.

  InitializeComponent();

  backRequestedToken = system::SystemNavigationManager::GetForCurrentView()->BackRequested(
      [this](foundation::Object* sender, system::BackRequestedEventArgs& e) { buttonBack_Click(sender, e); });

  buttonDelete->Visibility(xaml::Visibility::Collapsed);
  imageDelete->Visibility(xaml::Visibility::Collapsed);
  buttonCancel->Visibility(xaml::Visibility::Collapsed);
  imageSpinner->Visibility(xaml::Visibility::Collapsed);
  textblockDeleted->Visibility(xaml::Visibility::Collapsed);
  // The notice block is shared with the refusal of a system folder; keep the
  // deletion notice's own text to show it again after a delete run.
  deletedNoticeText = textblockDeleted->Text();

  vortas = std::make_shared<vortaViewModel>();

  for (vortaItemPtr* fixed : {&vortaPictures, &vortaMusic, &vortaVideos, &vortaFree}) {
    *fixed = std::make_shared<vortaItem>();
    (*fixed)->Items(std::make_shared<vortaItemList>());
    (*fixed)->checkboxvisibility(xaml::Visibility::Collapsed);
  }

  vortaFree->name(Utils::localize("s_freespace"));

  auto secondLine = std::make_shared<xaml::Run>();
  secondLine->Text("\n" + Utils::localize("s_seewhatstakingupspace"));
  secondLine->FontWeight(xaml::FontWeights::Normal());
  textblockScan->Inlines().Append(secondLine);

  if (storage::ApplicationData::Current()->LocalSettings()->Values()->HasKey("rated")) showStars = false;

  // Outreach: the analytics set-up and the remote review switch
  // (MainPageOutreach.cpp).
  setupAnalyticsForPage();
  setupState();

  DataContext(vortas);

  try {
    setCurrentVorta(nullptr);
  } catch (...) {
    // The home view's own failures are its own; nothing stops the page here.
  }

  // Outreach: the promotion web view (MainPageOutreach.cpp).
  showNextCreative();
}

MainPage::~MainPage() {
  // Work that resumes from here on finds the page gone.
  alive.reset();
  // The page lives as long as the application; a page that goes earlier (in
  // a test) leaves no handler behind that would call into it.
  if (vortaCurrent) vortaCurrent->PropertyChanged(currentItemToken);
  try {
    system::SystemNavigationManager::GetForCurrentView()->BackRequested(backRequestedToken);
  } catch (...) {
    // No view any more: nothing can raise the request.
  }
}

void MainPage::InitializeComponent() {
  if (_contentLoaded) return;
  _contentLoaded = true;
  // The page is still being built, so nothing owns it yet. The markup (and
  // every row template that connects its rows later) refers to the page
  // through a pointer that shares the page's own anchor: it stays valid
  // exactly as long as the page.
  const foundation::ObjectPtr self(componentAnchor, static_cast<foundation::Object*>(this));
  xaml::Application::LoadComponent(self, foundation::Uri("ms-appx:///MainPage.xaml"),
                                   xaml::ComponentResourceLocation::Application);
}

void MainPage::Connect(std::int32_t connectionId, const ObjectPtr& target) {
  // The connection table: one row per connection id of the markup, in id
  // order. A row keeps its element in the page's field, hooks the page's
  // handlers to the element's events, or both.
  using Row = void (*)(MainPage&, std::int32_t, const ObjectPtr&);
  using Routed = void (MainPage::*)(const ObjectPtr&, const xaml::RoutedEventArgs&);
  using Forgotten = foundation::fire_and_forget (MainPage::*)(ObjectPtr, xaml::RoutedEventArgs);
  static constexpr auto routed = [](MainPage& page, Routed handler) {
    return [&page, handler](const ObjectPtr& sender, const xaml::RoutedEventArgs& e) {
      (page.*handler)(sender, e);
    };
  };
  static constexpr auto forgotten = [](MainPage& page, Forgotten handler) {
    return [&page, handler](const ObjectPtr& sender, const xaml::RoutedEventArgs& e) {
      (page.*handler)(sender, e);
    };
  };
#define VORTA_FIELD(field, Type)                                 \
  [](MainPage& page, std::int32_t id, const ObjectPtr& target) { \
    page.field = as<xaml::Type>(id, target, #Type);              \
  }
  static const Row rows[] = {
      /* 1 */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        as<xaml::Page>(id, target, "Page")->Loaded(routed(page, &MainPage::Page_Loaded));
      },
      /* 2 */ VORTA_FIELD(gridPage, Grid),
      /* 3 */ VORTA_FIELD(gridControls, Grid),
      /* 4 */ VORTA_FIELD(folderName, Grid),
      /* 5 */ VORTA_FIELD(gridAd, Grid),
      /* 6 */ VORTA_FIELD(gridContainer, Grid),
      /* 7 */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        page.vortaView = as<xaml::ListView>(id, target, "ListView");
        page.vortaView->ItemClick([&page](const ObjectPtr& sender, const xaml::ItemClickEventArgs& e) {
          page.ListView_ItemClick(sender, e);
        });
      },
      /* 8 */ VORTA_FIELD(gridScanControl, Grid),
      /* 9 */ VORTA_FIELD(imageScan, Image),
      /* 10 */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        page.buttonScan = as<xaml::Button>(id, target, "Button");
        page.buttonScan->Click(forgotten(page, &MainPage::buttonScan_Click));
      },
      /* 11 */ VORTA_FIELD(imageHelp, Image),
      /* 12 */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        page.buttonHelp = as<xaml::Button>(id, target, "Button");
        page.buttonHelp->Click(forgotten(page, &MainPage::buttonHelp_Click));
      },
      /* 13 */ VORTA_FIELD(textblockScan, TextBlock),
      /* 14: the check box of a row */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        auto checkBox = as<xaml::CheckBox>(id, target, "CheckBox");
        checkBox->Checked(routed(page, &MainPage::CheckBox_Checked));
        checkBox->Unchecked(routed(page, &MainPage::CheckBox_Checked));
      },
      /* 15 */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        as<xaml::Button>(id, target, "Button")->Click(routed(page, &MainPage::Button_Click));
      },
      /* 16 */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        page.webview = as<xaml::WebView>(id, target, "WebView");
        page.webview->NavigationStarting(
            [&page](const xaml::WebViewPtr& sender, const xaml::WebViewNavigationStartingEventArgs& args) {
              page.webview_NavigationStarting(sender, args);
            });
        page.webview->LoadCompleted([&page](const ObjectPtr& sender, const xaml::NavigationEventArgs& e) {
          page.webView_LoadCompleted(sender, e);
        });
        page.webview->NavigationFailed(
            [&page](const ObjectPtr& sender, const xaml::WebViewNavigationFailedEventArgs& e) {
              page.webView_NavigationFailed(sender, e);
            });
      },
      /* 17 */ VORTA_FIELD(textFolderName, TextBlock),
      /* 18 */ VORTA_FIELD(imageLogoLarge, Image),
      /* 19 */ VORTA_FIELD(imageLogoText, Image),
      /* 20 */ VORTA_FIELD(textblockTagline, TextBlock),
      /* 21 */ VORTA_FIELD(imageLogoSmall, Image),
      /* 22 */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        page.buttonHome = as<xaml::Button>(id, target, "Button");
        page.buttonHome->Click(routed(page, &MainPage::buttonHome_Click));
      },
      /* 23 */ VORTA_FIELD(imageOpen, Image),
      /* 24 */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        page.buttonOpen = as<xaml::Button>(id, target, "Button");
        page.buttonOpen->Click(forgotten(page, &MainPage::buttonOpen_Click));
      },
      /* 25 */ VORTA_FIELD(gridStop, Grid),
      /* 26 */ VORTA_FIELD(imageDelete, Image),
      /* 27 */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        page.buttonDelete = as<xaml::Button>(id, target, "Button");
        page.buttonDelete->Click(forgotten(page, &MainPage::buttonDelete_Click));
      },
      /* 28 */ VORTA_FIELD(textblockDeleted, TextBlock),
      /* 29 */ VORTA_FIELD(textblockDelete, TextBlock),
      /* 30 */ VORTA_FIELD(imageSpinner, Image),
      /* 31 */ VORTA_FIELD(imageStop, Image),
      /* 32 */
      [](MainPage& page, std::int32_t id, const ObjectPtr& target) {
        page.buttonCancel = as<xaml::Button>(id, target, "Button");
        page.buttonCancel->Click(routed(page, &MainPage::buttonCancel_Click));
      },
      /* 33 */ VORTA_FIELD(textblockOpen, TextBlock),
  };
#undef VORTA_FIELD
  // Any other id connects nothing.
  if (connectionId >= 1 && connectionId <= static_cast<std::int32_t>(std::size(rows)))
    rows[connectionId - 1](*this, connectionId, target);
  _contentLoaded = true;
}

std::shared_ptr<xaml::IComponentConnector> MainPage::GetBindingConnector(std::int32_t, const ObjectPtr&) {
  return nullptr;
}

void MainPage::Page_Loaded(const ObjectPtr&, const xaml::RoutedEventArgs&) {}

}  // namespace vorta_scanner_free
