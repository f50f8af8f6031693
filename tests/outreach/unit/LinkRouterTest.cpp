#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backends/fake/FakeWorld.h"
#include "platform/foundation/UnhandledFailure.h"
#include "platform/foundation/Uri.h"
#include "platform/system/AppSettings.h"
#include "platform/xaml/WebViewNavigationStartingEventArgs.h"
#include "support/CaseNames.h"
#include "util/Utils.h"

using namespace platform;
using vorta_scanner_free::Utils;

namespace {

struct RouterCase {
  const char* name;
  // Stands in for the {waid} placeholder of short links; when empty, the placeholder simply
  // disappears.
  const char* advertisingId;
  // Without a value the navigation carries no address at all, which is still cancelled but opens
  // nothing.
  std::optional<std::string> target;
  // Compared as a whole with the launcher's record, so an extra, missing or reordered launch fails
  // the case.
  std::vector<std::string> opened;
};

void PrintTo(const RouterCase& c, std::ostream* os) {
  *os << c.name;
}

// The router's world: the link domains set, the page's load finished.
struct Router {
  fake::FakeWorld world;
  foundation::UnhandledFailureHandler previous;
  int unhandled = 0;

  // Leaves the statics in the state of a finished page load, since a true webviewLoading would let
  // navigations pass unrouted.
  Router() {
    world.services().set<system::AppSettings>(
        std::make_shared<system::AppSettings>(system::AppSettings::Values{
            {system::AppSettings::kAnalyticsShortLinkDomain, "links.test"},
            {system::AppSettings::kDownloadRedirectDomain, "download.test"},
        }));
    Utils::advertisingID.clear();
    Utils::webviewLoading = false;
    // The handler captures this object, so a Router must stay where it was built and must take the
    // handler out again before it goes away.
    previous = foundation::set_unhandled_failure_handler([this](std::exception_ptr) { ++unhandled; });
  }
  ~Router() {
    // Runs before the members are destroyed, so a failure raised while the world is torn down does
    // not reach the counter of a dying object.
    foundation::set_unhandled_failure_handler(previous);
    Utils::advertisingID.clear();
    Utils::webviewLoading = false;
  }

  // Starts a navigation to target; answers whether it was cancelled.
  bool navigate(const std::optional<std::string>& target) {
    std::optional<foundation::Uri> uri;
    if (target) uri.emplace(*target);
    xaml::WebViewNavigationStartingEventArgs args(uri);
    // The handler is called with no sender, so the event arguments are its whole input from the
    // web view.
    Utils::webview_NavigationStarting(nullptr, args);
    // Pending launches run here, while args is still alive, so the launcher's record is complete
    // when this returns.
    world.run();
    return args.Cancel();
  }
};

struct LinkRouterCases : ::testing::TestWithParam<RouterCase> {};

TEST_P(LinkRouterCases, CancelsTheNavigationAndOpensTheRoutedLink) {
  const auto& c = GetParam();
  Router r;
  // Must follow the construction of r, which clears the identifier.
  Utils::advertisingID = c.advertisingId;
  EXPECT_TRUE(r.navigate(c.target));
  EXPECT_EQ(r.world.launcher().targets(), c.opened);
  EXPECT_EQ(r.unhandled, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Router, LinkRouterCases,
    ::testing::Values(
        // Analytics short links: rebuilt from scheme, host and path-and-query.
        RouterCase{"ShortLinkPlaceholder",
                   "6f1c-44",
                   "https://go.links.test/c?id={waid}&x=1",
                   {"https://go.links.test/c?id=6f1c-44&x=1"}},
        RouterCase{"ShortLinkEscapedPlaceholder",
                   "6f1c-44",
                   "https://go.links.test/c?id=%7Bwaid%7D",
                   {"https://go.links.test/c?id=6f1c-44"}},
        RouterCase{"ShortLinkBothForms",
                   "6f1c-44",
                   "http://go.links.test/c?a={waid}&b=%7Bwaid%7D",
                   {"http://go.links.test/c?a=6f1c-44&b=6f1c-44"}},
        RouterCase{"ShortLinkLowerCaseEscapeIsKept",
                   "6f1c-44",
                   "https://go.links.test/c?id=%7bwaid%7d",
                   {"https://go.links.test/c?id=%7bwaid%7d"}},
        RouterCase{"ShortLinkEmptyIdRemovesPlaceholders",
                   "",
                   "https://go.links.test/c?a={waid}&b=%7Bwaid%7D",
                   {"https://go.links.test/c?a=&b="}},
        RouterCase{"ShortLinkDropsPortUserAndFragment",
                   "",
                   "https://me@go.links.test:8443/c/d?q=1#top",
                   {"https://go.links.test/c/d?q=1"}},
        RouterCase{
            "ShortLinkWhateverTheScheme", "", "ftp://go.links.test/file", {"ftp://go.links.test/file"}},
        RouterCase{"ShortLinkWinsOverAppStore",
                   "",
                   "https://appstore.links.test/p?x=1",
                   {"https://appstore.links.test/p?x=1"}},
        // Store links.
        RouterCase{"AppStoreWebLink",
                   "",
                   "https://www.appstore.example/pdp/?productid=X",
                   {"ms-windows-store:pdp/?productid=X"}},
        RouterCase{"AppStoreDropsSchemeHostAndPort",
                   "",
                   "http://appstore.example:8080/pdp/?productid=X#f",
                   {"ms-windows-store:pdp/?productid=X"}},
        RouterCase{
            "AppStoreNeedsAWebScheme", "", "ftp://appstore.example/pdp", {"ftp://appstore.example/pdp"}},
        RouterCase{"StoreSchemeUnchanged",
                   "",
                   "ms-windows-store://pdp/?ProductId=9NBLGGH",
                   {"ms-windows-store://pdp/?ProductId=9NBLGGH"}},
        // Download links: the host is left out, three slashes in a row.
        RouterCase{"DownloadLink", "", "http://files.download.test/a/b", {"microsoft-edge:http:///a/b"}},
        RouterCase{"DownloadLinkUpperCaseHost",
                   "",
                   "https://FILES.DOWNLOAD.TEST/setup.exe?v=2",
                   {"microsoft-edge:https:///setup.exe?v=2"}},
        RouterCase{"DownloadLinkRootPath", "", "http://download.test", {"microsoft-edge:http:///"}},
        // Everything else opens unchanged.
        RouterCase{"MailLink", "", "mailto:someone@example.com", {"mailto:someone@example.com"}},
        RouterCase{"OtherWebLink", "", "https://example.com/page?q=1#x", {"https://example.com/page?q=1#x"}},
        RouterCase{"NoTarget", "", std::nullopt, {}}),
    test_support::ByName());

// The flag is read at each navigation: the same store link that passes while it is true is
// cancelled and launched once it is false.
TEST(LinkRouter, WhileThePromotionPageLoadsNavigationsPassUntouched) {
  Router r;
  Utils::webviewLoading = true;
  EXPECT_FALSE(r.navigate("https://go.links.test/c?id={waid}"));
  EXPECT_FALSE(r.navigate("https://www.appstore.example/pdp/?productid=X"));
  EXPECT_TRUE(r.world.launcher().targets().empty());

  Utils::webviewLoading = false;
  EXPECT_TRUE(r.navigate("https://www.appstore.example/pdp/?productid=X"));
  EXPECT_EQ(r.world.launcher().targets(), std::vector<std::string>{"ms-windows-store:pdp/?productid=X"});
}

TEST(LinkRouter, AFailedOrDeclinedLaunchIsSwallowed) {
  Router r;
  // The outcomes are used in order: the launch of /a fails and that of /b is declined. Both
  // navigations stay cancelled and both attempts are on record.
  r.world.launcher().push_failure();
  r.world.launcher().push_result(false);
  EXPECT_TRUE(r.navigate("https://example.com/a"));
  EXPECT_TRUE(r.navigate("https://example.com/b"));
  EXPECT_EQ(r.world.launcher().targets().size(), 2u);
  EXPECT_EQ(r.unhandled, 0);
}

// Without domain settings no host may count as a short link or a download link. The second address
// has a port and a fragment because the short link route would drop them, so finding :8443 and #b
// in the result shows that this route was not taken.
TEST(LinkRouter, EmptyDomainSettingsMatchNoHost) {
  Router r;
  r.world.services().set<system::AppSettings>(std::make_shared<system::AppSettings>());
  EXPECT_TRUE(r.navigate("mailto:someone@example.com"));
  EXPECT_TRUE(r.navigate("https://example.com:8443/a#b"));
  EXPECT_EQ(r.world.launcher().targets(),
            (std::vector<std::string>{"mailto:someone@example.com", "https://example.com:8443/a#b"}));
}

}  // namespace
