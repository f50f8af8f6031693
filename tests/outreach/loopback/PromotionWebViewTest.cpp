/*
 * Builds the real MainPage on the fake platform and plays the events of its promotion web view by
 * hand. While Utils::webviewLoading is set, navigations pass untouched; a completed load clears
 * it, and from then on links are cancelled in the web view and handed to the launcher. A failed
 * load hides the web view and leaves the flag set. Each test calls build() first, after any change
 * to the settings the constructor reads, and then looks at the launcher's targets and the state of
 * the web view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "outreach/loopback/OutreachWorld.h"
#include "page/MainPage.h"
#include "page/PageTypes.h"
#include "platform/foundation/Uri.h"
#include "platform/xaml/Visibility.h"

using namespace platform;
using outreach_test::OutreachWorld;
using vorta_scanner_free::MainPage;
using vorta_scanner_free::Utils;
using xaml::Visibility;

namespace {

// The page with the promotion web view, the help page and the link domains
// set; nothing here touches the network (the web view has no presenter).
struct PromotionPage : ::testing::Test {
  // Declared before page, so the page is destroyed first, while the services and the Utils statics
  // are still set up.
  OutreachWorld outreach{{
      {system::AppSettings::kHelpPage, "https://help.test/support.html"},
      {system::AppSettings::kAnalyticsShortLinkDomain, "links.test"},
      {system::AppSettings::kDownloadRedirectDomain, "download.test"},
  }};
  std::shared_ptr<MainPage> page;

  // Kept out of the fixture's constructor so that a test can change Utils::url_ads before the page
  // reads it.
  void build() {
    vorta_scanner_free::PageTypes::Register();
    page = std::make_shared<MainPage>();
    outreach.world.run();
  }
  const std::vector<std::string> launches() { return outreach.world.launcher().targets(); }
  // A navigation of the web view to link; answers whether it was cancelled.
  bool navigate(const std::string& link) {
    // The handlers answer at once whether to cancel, but a launch may still be queued, so the
    // dispatcher runs before the targets are examined.
    const bool cancelled = page->webview->RaiseNavigationStarting(foundation::Uri(link));
    outreach.world.run();
    return cancelled;
  }
};

TEST_F(PromotionPage, TheLastConstructorStepLoadsTheCompletedPromotionAddress) {
  build();
  ASSERT_NE(page->webview, nullptr);
  EXPECT_EQ(page->webview->Visibility(), Visibility::Visible);
  EXPECT_TRUE(Utils::webviewLoading);
  ASSERT_TRUE(page->webview->Source().has_value());
  // The base address comes from OutreachWorld; the page adds the uwp flag and a slot made of the
  // slug and "-inline".
  EXPECT_EQ(page->webview->Source()->AbsoluteUri(),
            "https://promo.test/v2/?uwp=true&slot=reriziduvirav-inline");
  EXPECT_EQ(page->webview->NavigationRequests(), 1u);
}

TEST_F(PromotionPage, AnInvalidPromotionAddressHidesTheWebViewAndThePageIsBuilt) {
  // Replaces the address set by OutreachWorld and has to come before build(), since the page loads
  // it while being constructed.
  Utils::url_ads = "";
  ASSERT_NO_THROW(build());
  EXPECT_EQ(page->webview->Visibility(), Visibility::Collapsed);
  EXPECT_FALSE(page->webview->Source().has_value());
  // The rest of the page stands: the home view shows its list.
  EXPECT_EQ(page->DataContext(), page->vortas);
  EXPECT_GT(page->vortas->Items()->Size(), 0u);
  EXPECT_TRUE(outreach.unhandled.empty());
}

TEST_F(PromotionPage, ANavigationWhileThePromotionPageLoadsIsNeitherCancelledNorRouted) {
  build();
  EXPECT_FALSE(navigate("https://promo.test/v2/?uwp=true&slot=reriziduvirav-inline"));
  // The same link is cancelled and launched once loading has completed, as the next test shows, so
  // here it is the loading flag that lets it through.
  EXPECT_FALSE(navigate("https://www.appstore.example/pdp/?productid=X"));
  EXPECT_TRUE(launches().empty());
}

TEST_F(PromotionPage, ACompletedLoadSwitchesTheRouterOn) {
  build();
  page->webview->RaiseLoadCompleted(page->webview->Source());
  EXPECT_FALSE(Utils::webviewLoading);

  EXPECT_TRUE(navigate("https://www.appstore.example/pdp/?productid=X"));
  EXPECT_TRUE(navigate("https://example.com/about"));
  // The store link is rewritten to the store's own scheme with its path and query kept, while an
  // ordinary link goes out unchanged.
  EXPECT_EQ(launches(),
            (std::vector<std::string>{"ms-windows-store:pdp/?productid=X", "https://example.com/about"}));
  // The web view stays where it was.
  EXPECT_EQ(page->webview->NavigationRequests(), 1u);
  EXPECT_EQ(page->webview->Visibility(), Visibility::Visible);
}

TEST_F(PromotionPage, AFailedLoadCollapsesTheWebViewForGood) {
  build();
  page->webview->RaiseNavigationFailed(page->webview->Source(), xaml::WebErrorStatus::CannotConnect);
  EXPECT_EQ(page->webview->Visibility(), Visibility::Collapsed);
  // The flag stays set because just a completed load with a visible web view is meant to matter;
  // here it is read before that later event is raised.
  EXPECT_TRUE(Utils::webviewLoading);

  // The finished load that follows a failure changes nothing on screen, and
  // nothing loads the page again.
  page->webview->RaiseLoadCompleted(page->webview->Source());
  outreach.world.run();
  EXPECT_EQ(page->webview->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(page->webview->NavigationRequests(), 1u);
}

TEST_F(PromotionPage, HelpOpensTheHelpPage) {
  build();
  page->buttonHelp->PerformClick();
  outreach.world.run();
  EXPECT_EQ(launches(), std::vector<std::string>{"https://help.test/support.html"});
}

TEST_F(PromotionPage, HelpSwallowsAnInvalidAddressAndAFailedLaunch) {
  build();
  // The next launch is made to fail. It still appears among the targets, so the count of 1 below
  // proves that it was tried.
  outreach.world.launcher().push_failure();
  page->buttonHelp->PerformClick();
  outreach.world.run();
  EXPECT_EQ(launches().size(), 1u);

  // The settings are replaced after the page was built, so the click has to look the address up
  // anew. "help" has no scheme and is refused before the launcher is reached, which keeps the
  // count at 1.
  outreach.world.services().set<system::AppSettings>(std::make_shared<system::AppSettings>(
      system::AppSettings::Values{{system::AppSettings::kHelpPage, "help"}}));
  page->buttonHelp->PerformClick();
  outreach.world.run();
  EXPECT_EQ(launches().size(), 1u);
  EXPECT_TRUE(outreach.unhandled.empty());
}

}  // namespace
