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
  const auto routed = [this](void (MainPage::*handler)(const ObjectPtr&, const xaml::RoutedEventArgs&)) {
    return [this, handler](const ObjectPtr& sender, const xaml::RoutedEventArgs& e) {
      (this->*handler)(sender, e);
    };
  };
  const auto forgotten =
      [this](foundation::fire_and_forget (MainPage::*handler)(ObjectPtr, xaml::RoutedEventArgs)) {
        return [this, handler](const ObjectPtr& sender, const xaml::RoutedEventArgs& e) {
          (this->*handler)(sender, e);
        };
      };

  switch (connectionId) {
    case 1:
      as<xaml::Page>(connectionId, target, "Page")->Loaded(routed(&MainPage::Page_Loaded));
      break;
    case 2:
      gridPage = as<xaml::Grid>(connectionId, target, "Grid");
      break;
    case 3:
      gridControls = as<xaml::Grid>(connectionId, target, "Grid");
      break;
    case 4:
      folderName = as<xaml::Grid>(connectionId, target, "Grid");
      break;
    case 5:
      gridAd = as<xaml::Grid>(connectionId, target, "Grid");
      break;
    case 6:
      gridContainer = as<xaml::Grid>(connectionId, target, "Grid");
      break;
    case 7:
      vortaView = as<xaml::ListView>(connectionId, target, "ListView");
      vortaView->ItemClick([this](const ObjectPtr& sender, const xaml::ItemClickEventArgs& e) {
        ListView_ItemClick(sender, e);
      });
      break;
    case 8:
      gridScanControl = as<xaml::Grid>(connectionId, target, "Grid");
      break;
    case 9:
      imageScan = as<xaml::Image>(connectionId, target, "Image");
      break;
    case 10:
      buttonScan = as<xaml::Button>(connectionId, target, "Button");
      buttonScan->Click(forgotten(&MainPage::buttonScan_Click));
      break;
    case 11:
      imageHelp = as<xaml::Image>(connectionId, target, "Image");
      break;
    case 12:
      buttonHelp = as<xaml::Button>(connectionId, target, "Button");
      buttonHelp->Click(forgotten(&MainPage::buttonHelp_Click));
      break;
    case 13:
      textblockScan = as<xaml::TextBlock>(connectionId, target, "TextBlock");
      break;
    case 14: {
      auto checkBox = as<xaml::CheckBox>(connectionId, target, "CheckBox");
      checkBox->Checked(routed(&MainPage::CheckBox_Checked));
      checkBox->Unchecked(routed(&MainPage::CheckBox_Checked));
      break;
    }
    case 15:
      as<xaml::Button>(connectionId, target, "Button")->Click(routed(&MainPage::Button_Click));
      break;
    case 16:
      webview = as<xaml::WebView>(connectionId, target, "WebView");
      webview->NavigationStarting(
          [this](const xaml::WebViewPtr& sender, const xaml::WebViewNavigationStartingEventArgs& args) {
            webview_NavigationStarting(sender, args);
          });
      webview->LoadCompleted([this](const ObjectPtr& sender, const xaml::NavigationEventArgs& e) {
        webView_LoadCompleted(sender, e);
      });
      webview->NavigationFailed(
          [this](const ObjectPtr& sender, const xaml::WebViewNavigationFailedEventArgs& e) {
            webView_NavigationFailed(sender, e);
          });
      break;
    case 17:
      textFolderName = as<xaml::TextBlock>(connectionId, target, "TextBlock");
      break;
    case 18:
      imageLogoLarge = as<xaml::Image>(connectionId, target, "Image");
      break;
    case 19:
      imageLogoText = as<xaml::Image>(connectionId, target, "Image");
      break;
    case 20:
      textblockTagline = as<xaml::TextBlock>(connectionId, target, "TextBlock");
      break;
    case 21:
      imageLogoSmall = as<xaml::Image>(connectionId, target, "Image");
      break;
    case 22:
      buttonHome = as<xaml::Button>(connectionId, target, "Button");
      buttonHome->Click(routed(&MainPage::buttonHome_Click));
      break;
    case 23:
      imageOpen = as<xaml::Image>(connectionId, target, "Image");
      break;
    case 24:
      buttonOpen = as<xaml::Button>(connectionId, target, "Button");
      buttonOpen->Click(forgotten(&MainPage::buttonOpen_Click));
      break;
    case 25:
      gridStop = as<xaml::Grid>(connectionId, target, "Grid");
      break;
    case 26:
      imageDelete = as<xaml::Image>(connectionId, target, "Image");
      break;
    case 27:
      buttonDelete = as<xaml::Button>(connectionId, target, "Button");
      buttonDelete->Click(forgotten(&MainPage::buttonDelete_Click));
      break;
    case 28:
      textblockDeleted = as<xaml::TextBlock>(connectionId, target, "TextBlock");
      break;
    case 29:
      textblockDelete = as<xaml::TextBlock>(connectionId, target, "TextBlock");
      break;
    case 30:
      imageSpinner = as<xaml::Image>(connectionId, target, "Image");
      break;
    case 31:
      imageStop = as<xaml::Image>(connectionId, target, "Image");
      break;
    case 32:
      buttonCancel = as<xaml::Button>(connectionId, target, "Button");
      buttonCancel->Click(routed(&MainPage::buttonCancel_Click));
      break;
    case 33:
      textblockOpen = as<xaml::TextBlock>(connectionId, target, "TextBlock");
      break;
    default:
      break;
  }
  _contentLoaded = true;
}

std::shared_ptr<xaml::IComponentConnector> MainPage::GetBindingConnector(std::int32_t, const ObjectPtr&) {
  return nullptr;
}

void MainPage::Page_Loaded(const ObjectPtr&, const xaml::RoutedEventArgs&) {}

}  // namespace vorta_scanner_free
