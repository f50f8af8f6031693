// The application against what comes from outside: a promotion page that
// tries to open things by itself, links of schemes that reach local files,
// and a home where the application's data folder cannot be made.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "GuiFixture.h"
#include "LoopbackServer.h"
#include "RealInput.h"
#include "app/Program.h"
#include "backends/gnome/GnomeBackend.h"
#include "backends/gnome/GnomeLauncher.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "backends/gnome/GtkApplicationHost.h"
#include "backends/gnome/PresenterDesktop.h"
#include "backends/gnome/PresenterNode.h"
#include "platform/storage/IFolderPickerService.h"
#include "platform/system/AppSettings.h"
#include "platform/system/ILauncherService.h"
#include "platform/xaml/Frame.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/Page.h"
#include "platform/xaml/WebView.h"
#include "platform/xaml/Window.h"

namespace platform::gnome::testing {
namespace {

namespace fs = std::filesystem;

// The links of the promotion page below, each in a box of its own: the
// link's address and what the desktop's launcher makes of it.
struct PageLink {
  const char* href;
  const char* target;  // none: the click reaches no launcher at all
};
const PageLink kLinks[] = {
    {"https://offer.example.invalid/", "https://offer.example.invalid/"},
    {"mailto:someone@example.invalid", "mailto:someone@example.invalid"},
    {"ghelp:///etc/passwd", "refused"},
    {"help:///etc/passwd", "refused"},
    {"view-source:file:///etc/passwd", "refused"},
    {"smb://share.invalid/x", "refused"},
    {"sftp://host.invalid/etc/passwd", "refused"},
    {"file:///etc/passwd", nullptr},  // WebKit itself keeps a web page from local files
    {"mailto:someone@example.invalid?attach=/etc/passwd", "refused"},
};
constexpr int kBox = 50;  // each link's box: kBox x kBox pixels, in a row from the left

// The promotion page of an unfriendly server. Once loaded, it tries without
// any click: 60 changes of its address, 40 frames (some of local-file
// schemes), a click of its own link and a new window. Then its title says
// it is done. Its last link answers a click with several navigations.
std::string hostile_page() {
  std::string links;
  int i = 0;
  for (const auto& link : kLinks) {
    links += "<a id='l" + std::to_string(i) + "' href='" + link.href +
             "' style='left:" + std::to_string(i * kBox) + "px'>" + std::to_string(i) + "</a>";
    ++i;
  }
  links += "<a id='burst' href='/own' style='left:" + std::to_string(i * kBox) +
           "px' onclick=\"for (let k = 0; k < 5; ++k) { const f = document.createElement('iframe');"
           " f.src = '/burst' + k; document.body.appendChild(f); } location.href = '/away';\">b</a>";
  return R"(<!doctype html><html><head><style>
a { position: absolute; top: 0; width: )" +
         std::to_string(kBox - 4) + "px; height: " + std::to_string(kBox - 4) +
         R"(px; background: #36c; color: #fff; }
iframe { position: absolute; top: 60px; }
</style></head><body style='margin:0;background:#fc3'>)" +
         links + R"(
<script>
addEventListener('load', () => setTimeout(() => {
  const frames = ['/frame', 'ghelp:///etc/passwd', 'help:///etc/passwd', 'view-source:file:///etc/passwd',
                  'smb://share.invalid/x', 'sftp://host.invalid/etc/passwd', 'file:///etc/passwd', 'mailto:a@b.invalid'];
  for (let i = 0; i < 40; ++i) {
    const f = document.createElement('iframe');
    f.src = frames[i % frames.length];
    f.width = 1; f.height = 1;
    document.body.appendChild(f);
  }
  document.getElementById('l0').click();
  window.open('/popup');
  let n = 0;
  const loop = setInterval(() => {
    location.href = '/loop' + n;
    if (++n === 60) { clearInterval(loop); setTimeout(() => { document.title = 'done'; }, 200); }
  }, 20);
}, 500));
</script></body></html>)";
}

class OutsideInputTest : public AppHarness {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    use_temporary_home("vorta-outside-test-");
    if (IsSkipped()) return;
    server.add_page("/hostile/", hostile_page());
  }

  // Runs the application on the test's home; script runs once it has launched.
  void run_app(const std::function<void(GtkApplicationHost&)>& script, const fs::path& data_folder,
               const fs::path& picked = {}) {
    run_application(server.url("/hostile/"), data_folder, script, picked);
  }
  // The promotion's view, once its page has loaded and has tried everything it tries by itself.
  WebKitWebView* hostile_page_done() {
    auto web = named<xaml::WebView>("webview");
    if (!web) return nullptr;
    auto* view = WEBKIT_WEB_VIEW(widget_of(web));
    const bool done = pump_until(
        [&] {
          const char* title = webkit_web_view_get_title(view);
          return title && std::string(title) == "done";
        },
        std::chrono::seconds(60));
    if (!done) return nullptr;
    pump_for(std::chrono::milliseconds(500));
    return view;
  }
  LoopbackServer server;
};

TEST_F(OutsideInputTest, ThePromotionPageOpensNothingWithoutAClick) {
  run_app(
      [&](GtkApplicationHost&) {
        ASSERT_NE(page(), nullptr);
        WebKitWebView* view = hostile_page_done();
        ASSERT_NE(view, nullptr) << "the page did not run its script";
        EXPECT_EQ(launcher->links, std::vector<std::string>{});
        int navigated = server.requests("/frame") + server.requests("/popup");
        for (int n = 0; n < 60; ++n) navigated += server.requests("/loop" + std::to_string(n));
        EXPECT_EQ(navigated, 0) << "the view stayed on its page";
        EXPECT_EQ(server.requests("/hostile/"), 1);
        pump_until([&] { return scan_done(); });
      },
      root / "data");
}

// Each click opens one link at most, and the desktop is asked to open only
// web and mail links: local files, help and source viewers, network shares
// and other schemes are refused.
TEST_F(OutsideInputTest, AClickOpensOneLinkAndOnlyWebAndMailLinksReachTheDesktop) {
  if (!real_input_available()) GTEST_SKIP() << "the display takes no test input";
  run_app(
      [&](GtkApplicationHost&) {
        ASSERT_NE(page(), nullptr);
        WebKitWebView* view = hostile_page_done();
        ASSERT_NE(view, nullptr) << "the page did not run its script";
        ASSERT_EQ(launcher->links, std::vector<std::string>{});

        // A click on each link's box: one launch each, refused by the desktop's
        // launcher unless it is a web or mail link.
        std::vector<std::string> expected;
        int box = 0;
        for (const auto& link : kLinks) {
          SCOPED_TRACE(link.href);
          const auto before = launcher->links.size();
          ASSERT_TRUE(real_click(GTK_WIDGET(view), box++ * kBox + kBox / 2, kBox / 2));
          if (!link.target) {
            pump_for(std::chrono::milliseconds(1500));
            EXPECT_EQ(launcher->links.size(), before);
            continue;
          }
          ASSERT_TRUE(pump_until([&] { return launcher->links.size() > before; }, std::chrono::seconds(15)));
          pump_for(std::chrono::milliseconds(300));
          EXPECT_EQ(launcher->links.size(), before + 1);
          EXPECT_EQ(launcher->targets.back(), link.target);
          expected.push_back(link.target);
        }
        EXPECT_EQ(launcher->targets, expected);

        // One click that the page answers with several navigations: one launch.
        const auto before = launcher->links.size();
        ASSERT_TRUE(real_click(GTK_WIDGET(view), box * kBox + kBox / 2, kBox / 2));
        ASSERT_TRUE(pump_until([&] { return launcher->links.size() > before; }, std::chrono::seconds(15)));
        pump_for(std::chrono::milliseconds(1000));
        EXPECT_EQ(launcher->links.size(), before + 1) << launcher->links.back();
        EXPECT_EQ(server.requests("/own") + server.requests("/away") + server.requests("/burst0"), 0);
        pump_until([&] { return scan_done(); });
      },
      root / "data");
}

// A home where the data folder cannot be made (its parent is a file): the
// application starts, says once what cannot be saved, and scans a picked
// folder though it cannot remember it.
TEST_F(OutsideInputTest, WithoutADataFolderTheApplicationRunsAndScansAPickedFolder) {
  std::ofstream(root / "blocker") << "a file where the data's parent folder should be";
  fs::create_directories(root / "picked" / "inner");
  std::ofstream(root / "picked" / "a.bin") << std::string(3000, 'a');
  std::ofstream(root / "picked" / "inner" / "b.bin") << std::string(1000, 'b');
  ::testing::internal::CaptureStderr();
  bool ran = false;
  run_app(
      [&](GtkApplicationHost&) {
        ran = true;
        ASSERT_NE(page(), nullptr);
        auto list = named<xaml::ListView>("vortaView");
        ASSERT_NE(list, nullptr);
        // The home list: the three (empty) libraries and the free space.
        ASSERT_TRUE(
            pump_until([&] { return scan_done() && list->Items().Size() == 4; }, std::chrono::seconds(30)));
        g_signal_emit_by_name(widget_of(named<xaml::UIElement>("buttonScan")), "clicked");
        ASSERT_TRUE(
            pump_until([&] { return scan_done() && list->Items().Size() == 2; }, std::chrono::seconds(30)))
            << "the picked folder's two children";
      },
      root / "blocker" / "vorta-scanner", root / "picked");
  std::istringstream said(::testing::internal::GetCapturedStderr());
  std::vector<std::string> own;
  for (std::string line; std::getline(said, line);)
    if (line.rfind("vorta-scanner: ", 0) == 0) own.push_back(line);
  EXPECT_TRUE(ran);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_NE(own[0].find("cannot be saved"), std::string::npos) << own[0];
}

}  // namespace
}  // namespace platform::gnome::testing
