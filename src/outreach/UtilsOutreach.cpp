// The outreach members of Utils: the outreach state, the analytics set-up and
// the link router of the promotion web view.

#include <optional>
#include <string>
#include <string_view>

#include "platform/analytics/Config.h"
#include "platform/analytics/Tapstream.h"
#include "platform/foundation/Uri.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/AdvertisingManager.h"
#include "platform/system/AppSettings.h"
#include "platform/system/Launcher.h"
#include "util/Utils.h"

namespace vorta_scanner_free {

namespace foundation = platform::foundation;
namespace system = platform::system;
namespace xaml = platform::xaml;

// The promotion base is a setting of the run; Program::Main puts it here at
// start-up, before the page is built.
std::string Utils::url_ads;
std::string Utils::advertisingID;
bool Utils::webviewLoading = false;

namespace {

constexpr std::string_view kHttp = "http";
constexpr std::string_view kAppStore = "appstore";
constexpr std::string_view kStoreScheme = "ms-windows-store";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// A domain setting that is left empty names no host (an empty text would
// otherwise be found in every host).
bool containsDomain(std::string_view host, std::string_view domain) {
  return !domain.empty() && contains(host, domain);
}

std::string asciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The link the router opens for a navigation to target, or none.
std::optional<foundation::Uri> routedLink(const foundation::Uri& target) {
  const auto settings = system::AppSettings::Current();
  const std::string& scheme = target.SchemeName();
  const std::string& host = target.Host();
  const std::string pathAndQuery = target.PathAndQuery();

  if (containsDomain(host, settings->AnalyticsShortLinkDomain())) {
    std::string link = scheme + "://" + host + pathAndQuery;
    if (contains(link, "{waid}")) replaceAll(link, "{waid}", Utils::advertisingID);
    if (contains(link, "%7Bwaid%7D")) replaceAll(link, "%7Bwaid%7D", Utils::advertisingID);
    return foundation::Uri(link);
  }
  if (contains(scheme, kHttp) && contains(host, kAppStore)) {
    if (pathAndQuery.empty()) return std::nullopt;
    return foundation::Uri("ms-windows-store:" + pathAndQuery.substr(1));
  }
  if (contains(scheme, kStoreScheme)) return target;
  if (contains(scheme, kHttp) && containsDomain(asciiLower(host), settings->DownloadRedirectDomain())) {
    if (pathAndQuery.empty()) return std::nullopt;
    // The host is left out: the path's "/" follows "://" directly.
    return foundation::Uri("microsoft-edge:" + scheme + "://" + pathAndQuery);
  }
  return target;
}

}  // namespace

void Utils::setupAnalytics(const std::string& slug) {
  try {
    url_ads += "?uwp=true&slot=" + slug + "-inline";
    advertisingID = system::AdvertisingManager::AdvertisingId();
    platform::storage::ApplicationData::Current()->LocalSettings()->Values()->Insert("TS_PACKAGENAME", slug);

    platform::analytics::Config config;
    config.InstallEventName(slug + "-install");
    config.OpenEventName(slug + "-open");
    config.CollectAppSpecificHardwareId(false);
    config.Hardware(system::AdvertisingManager::AdvertisingId());

    const auto settings = system::AppSettings::Current();
    platform::analytics::Tapstream::Create(settings->AnalyticsAccount(), settings->AnalyticsSecret(), config);
  } catch (...) {
    // The set-up is best effort: what ran before the failure stays done.
  }
}

foundation::fire_and_forget Utils::webview_NavigationStarting(std::shared_ptr<xaml::WebView>,
                                                              xaml::WebViewNavigationStartingEventArgs args) {
  if (webviewLoading) co_return;
  args.Cancel(true);
  try {
    if (!args.Uri()) co_return;
    if (auto link = routedLink(*args.Uri())) co_await system::Launcher::LaunchUriAsync(*link);
  } catch (...) {
    // A link that cannot be read or opened stays where it is: nothing opens.
  }
}

}  // namespace vorta_scanner_free
