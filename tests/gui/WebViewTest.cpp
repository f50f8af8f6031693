// The web view on WebKit against a loopback server of the test's own.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <map>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "LoopbackServer.h"
#include "RealInput.h"
#include "backends/gnome/PresenterNode.h"
#include "platform/xaml/WebView.h"

namespace platform::gnome::testing {
namespace {

using foundation::Uri;

// Records what the view raises in three vectors. A test sets a Source, pumps the main loop until
// the load settles, then compares the vectors and the server's request counts. The handlers are
// attached before the node exists and before a test sets a Source, so they hear the first load
// from its start.
class WebViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // A skip in the base set-up only returns from that function, so this one has to stop by
    // itself; web and node then stay null.
    if (IsSkipped()) return;
    web = std::make_shared<xaml::WebView>();
    web->NavigationStarting(
        [this](const std::shared_ptr<xaml::WebView>&, const xaml::WebViewNavigationStartingEventArgs& a) {
          starting.push_back(a.Uri() ? a.Uri()->AbsoluteUri() : "");
          // The address is recorded above before this decision, so starting holds cancelled
          // navigations too. The first load passes because completed is still empty then.
          if (cancel_after_load && !completed.empty()) a.Cancel(true);
        });
    web->LoadCompleted([this](const foundation::ObjectPtr&, const xaml::NavigationEventArgs& e) {
      completed.push_back(e.Uri() ? e.Uri()->AbsoluteUri() : "");
    });
    web->NavigationFailed(
        [this](const foundation::ObjectPtr&, const xaml::WebViewNavigationFailedEventArgs& e) {
          failed.push_back(e.WebErrorStatus());
        });
    node = make_presenter_node(web);
    show_in_window(node->widget(), 400, 300);
  }

  void TearDown() override {
    // Left to the destructor, the node would outlive the base's TearDown and also the vectors that
    // the handlers write to, as members go in reverse order.
    node.reset();
    GuiTest::TearDown();
  }

  // Either outcome ends a wait, so a failed load does not run into the timeout. It stays true from
  // then on, so it can only await the first load of a test.
  bool settled() { return !completed.empty() || !failed.empty(); }
  WebKitWebView* view() { return WEBKIT_WEB_VIEW(node->widget()); }

  LoopbackServer server;
  std::shared_ptr<xaml::WebView> web;
  PresenterNodePtr node;
  std::vector<std::string> starting, completed;
  std::vector<xaml::WebErrorStatus> failed;
  bool cancel_after_load = false;
};

constexpr auto kLoad = std::chrono::seconds(30);

// A page whose link fills the box (0, 0)-(100, 40), for a click.
const char* const kBoxedLinkPage =
    "<!doctype html><html><body style='margin:0'><a id='out' href='/elsewhere' "
    "style='display:block;width:100px;height:40px;background:#36c'>elsewhere</a></body></html>";

// Once its page has loaded, a page cannot navigate by itself: not by its
// scripts, its frames or a click that no user made. Nothing of it reaches
// NavigationStarting, and the view stays.
TEST_F(WebViewTest, AfterItsLoadAPageCannotNavigateByItself) {
  // The script waits 300 ms after the load event, clicks the link, adds five frames, then sets
  // location.href every 20 ms from /loop0 to /loop9. The title becomes "done" 200 ms after the
  // last try. A navigation that went through would take the page and its timers away, and the
  // title would not come.
  server.add_page(
      "/restless",
      "<!doctype html><html><body><a id='out' href='/elsewhere'>x</a><script>"
      "addEventListener('load', () => setTimeout(() => {"
      "  document.getElementById('out').click();"
      "  for (let i = 0; i < 5; ++i) { const f = document.createElement('iframe');"
      "    f.src = '/frame' + i; document.body.appendChild(f); }"
      "  let n = 0; const t = setInterval(() => { location.href = '/loop' + n;"
      "    if (++n === 10) { clearInterval(t); setTimeout(() => { document.title = 'done'; }, 200); } }, 20);"
      "}, 300));</script></body></html>");
  web->Source(Uri(server.url("/restless")));
  ASSERT_TRUE(pump_until([&] { return settled(); }, kLoad));
  // The script's 300 ms delay leaves time to take this baseline before its first attempt.
  const auto before = starting.size();
  ASSERT_TRUE(pump_until(
      [&] {
        // The title may be null, which std::string must not be built from.
        const char* title = webkit_web_view_get_title(view());
        return title && std::string(title) == "done";
      },
      kLoad));
  // That nothing happens cannot be waited for, so late requests get a fixed time to show up.
  pump_for(std::chrono::milliseconds(300));
  EXPECT_EQ(starting.size(), before);
  EXPECT_EQ(server.requests("/elsewhere") + server.requests("/frame0") + server.requests("/loop0"), 0);
  EXPECT_STREQ(webkit_web_view_get_uri(view()), server.url("/restless").c_str());
}

TEST_F(WebViewTest, LoadsAPageAndReportsItsStartAndCompletion) {
  web->Source(Uri(server.url("/")));
  ASSERT_TRUE(pump_until([&] { return settled(); }, kLoad));
  ASSERT_FALSE(starting.empty());
  EXPECT_EQ(starting.front(), server.url("/"));
  // The whole vector is compared, so a second completion would fail as well.
  EXPECT_EQ(completed, (std::vector<std::string>{server.url("/")}));
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(server.requests("/"), 1);
}

TEST_F(WebViewTest, ACancelledNavigationLeavesTheViewWhereItWas) {
  if (!real_input_available()) GTEST_SKIP() << "the display takes no test input";
  cancel_after_load = true;
  server.add_page("/boxed", kBoxedLinkPage);
  web->Source(Uri(server.url("/boxed")));
  ASSERT_TRUE(pump_until([&] { return settled(); }, kLoad));
  ASSERT_EQ(completed.size(), 1u);
  // The body has no margin, so (20, 20) lies inside the 100 by 40 link. A script's click would not
  // do here: it does not count as a user's and would not reach NavigationStarting.
  ASSERT_TRUE(real_click(node->widget(), 20, 20));
  // The first entry is the load of /boxed, the second the clicked link. The click travels through
  // the X server, so its effect has to be pumped for.
  ASSERT_TRUE(pump_until([&] { return starting.size() >= 2; }, kLoad));
  EXPECT_EQ(starting.back(), server.url("/elsewhere"));
  pump_for(std::chrono::milliseconds(500));
  EXPECT_EQ(server.requests("/elsewhere"), 0);
  EXPECT_STREQ(webkit_web_view_get_uri(view()), server.url("/boxed").c_str());
  EXPECT_EQ(completed.size(), 1u);
  EXPECT_TRUE(failed.empty());
}

guint toplevels() {
  GList* list = gtk_window_list_toplevels();
  const guint n = g_list_length(list);
  // Only the list is the caller's to free, not the windows in it.
  g_list_free(list);
  return n;
}

TEST_F(WebViewTest, OpensNoNewWindows) {
  // The fixture's own window is open already, so the test compares with this count and not with a
  // fixed number.
  const guint windows = toplevels();
  web->Source(Uri(server.url("/")));
  ASSERT_TRUE(pump_until([&] { return settled(); }, kLoad));
  // With no callback given, the test does not learn when the script has run, hence the fixed pump
  // after it. The click comes first: if the page had no element called blank, the script would
  // throw before it reached window.open.
  webkit_web_view_evaluate_javascript(view(),
                                      "document.getElementById('blank').click(); window.open('/popup');", -1,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  pump_for(std::chrono::milliseconds(800));
  EXPECT_EQ(server.requests("/popup"), 0);
  EXPECT_STREQ(webkit_web_view_get_uri(view()), server.url("/").c_str());
  EXPECT_EQ(toplevels(), windows);
}

TEST_F(WebViewTest, ARefusedConnectionIsAFailureAndNeverACompletion) {
  const std::string address = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  web->Source(Uri(address));
  ASSERT_TRUE(pump_until([&] { return settled(); }, kLoad));
  // WebKit finishes the failed load too: that is not a completion.
  pump_for(std::chrono::milliseconds(500));
  EXPECT_EQ(failed, (std::vector<xaml::WebErrorStatus>{xaml::WebErrorStatus::CannotConnect}));
  EXPECT_TRUE(completed.empty());
}

TEST_F(WebViewTest, AnHttpErrorIsAFailure) {
  web->Source(Uri(server.url("/missing")));
  ASSERT_TRUE(pump_until([&] { return settled(); }, kLoad));
  pump_for(std::chrono::milliseconds(300));
  // To WebKit an error status is still a finished load, so the failure must come from the status
  // of the answer, and the completion must be held back.
  EXPECT_EQ(failed, (std::vector<xaml::WebErrorStatus>{xaml::WebErrorStatus::NotFound}));
  EXPECT_TRUE(completed.empty());
}

TEST_F(WebViewTest, ACancelledFirstNavigationLoadsNothing) {
  // This handler joins the fixture's recording one. The cancel_after_load flag would not do, since
  // it waits for a completion and none comes here.
  web->NavigationStarting([](const std::shared_ptr<xaml::WebView>&,
                             const xaml::WebViewNavigationStartingEventArgs& a) { a.Cancel(true); });
  web->Source(Uri(server.url("/")));
  // A cancelled first navigation is to end neither as completed nor as failed, so waiting for
  // settled() would run to the timeout.
  ASSERT_TRUE(pump_until([&] { return !starting.empty(); }, kLoad));
  pump_for(std::chrono::milliseconds(500));
  EXPECT_EQ(server.requests("/"), 0);
  EXPECT_FALSE(settled());
}

}  // namespace
}  // namespace platform::gnome::testing
