// The page's outreach members: the analytics set-up of the constructor, the
// promotion web view, the remote review switch and the help command.

#include <memory>
#include <optional>
#include <string>

#include "page/MainPage.h"
#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Uri.h"
#include "platform/net/HttpClient.h"
#include "platform/net/XmlReader.h"
#include "platform/system/AppSettings.h"
#include "platform/system/Launcher.h"
#include "util/Utils.h"

namespace vorta_scanner_free {

namespace foundation = platform::foundation;
namespace net = platform::net;
namespace system = platform::system;
namespace xaml = platform::xaml;

// Constructor step: the analytics set-up with appSignature.
void MainPage::setupAnalyticsForPage() {
  Utils::setupAnalytics(appSignature);
}

void MainPage::showNextCreative() {
  Utils::webviewLoading = true;
  if (webview->Visibility() == xaml::Visibility::Collapsed) webview->Visibility(xaml::Visibility::Visible);
  std::optional<foundation::Uri> address;
  try {
    address.emplace(Utils::url_ads);
  } catch (const foundation::PlatformError&) {
    // An address that is not valid is a promotion page that cannot load: the
    // web view is hidden as after a failed load, and the page is built.
    webview->Visibility(xaml::Visibility::Collapsed);
    return;
  }
  webview->Source(std::move(address));
}

void MainPage::webView_LoadCompleted(const ObjectPtr&, const xaml::NavigationEventArgs&) {
  Utils::webviewLoading = false;
}

void MainPage::webView_NavigationFailed(const ObjectPtr&, const xaml::WebViewNavigationFailedEventArgs&) {
  webview->Visibility(xaml::Visibility::Collapsed);
}

void MainPage::webview_NavigationStarting(const xaml::WebViewPtr&,
                                          const xaml::WebViewNavigationStartingEventArgs& args) {
  Utils::webview_NavigationStarting(webview, args);
}

foundation::fire_and_forget MainPage::setupState() {
  // The value of the last "enable-review" entry read; none when that entry
  // has no value.
  std::optional<std::string> localStars = std::string();
  const Lifetime life = lifetime();
  try {
    const std::string address =
        system::AppSettings::Current()->ConfigurationBase() + "?slug=" + appSignature + "&rev=1";
    auto client = std::make_shared<net::HttpClient>();
    auto stream = co_await client->GetStreamAsync(address);
    auto reader = net::XmlReader::Create(stream);
    while (co_await reader->ReadAsync()) {
      const auto name = reader->GetAttribute("name");
      if (name && *name == "enable-review") localStars = reader->GetAttribute("value");
    }
  } catch (...) {
    // No network, a failed status, a malformed document or a document type
    // declaration: what was read before the failure stands.
  }
  if (life.gone()) co_return;
  if (localStars != "1") showStars = false;
}

void MainPage::displayStars() {}

void MainPage::hideStars() {}

foundation::fire_and_forget MainPage::buttonHelp_Click(ObjectPtr, xaml::RoutedEventArgs) {
  try {
    co_await system::Launcher::LaunchUriAsync(foundation::Uri(system::AppSettings::Current()->HelpPage()));
  } catch (...) {
    // The help page could not be opened; nothing is shown.
  }
}

}  // namespace vorta_scanner_free
