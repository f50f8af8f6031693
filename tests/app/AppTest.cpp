/*
 * Drives the application object through its life in a fake world: launch, prelaunch, repeated
 * launch, failed navigation, suspension and type lookup. The fixture creates the App and makes it
 * current; the tests then call Launch and look at the result through the window, whose content is
 * a frame that in turn holds the page. The last test goes through Program::Main instead, which
 * brings its own App. The promotion address and the loading flag are static members of Utils, so
 * they are reset around tests to keep one from affecting the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/App.h"
#include "app/Program.h"
#include "backends/fake/FakeStorageService.h"
#include "backends/fake/FakeWorld.h"
#include "page/MainPage.h"
#include "platform/system/AppSettings.h"
#include "platform/system/LocaleEnvironment.h"
#include "platform/xaml/Frame.h"
#include "platform/xaml/Grid.h"
#include "platform/xaml/Window.h"
#include "util/Utils.h"

using namespace platform;
using fake::FakeStorageService;
using vorta_scanner_free::App;
using vorta_scanner_free::MainPage;
using vorta_scanner_free::Program;
using vorta_scanner_free::Utils;
using xaml::LaunchActivatedEventArgs;

namespace {

// Points the resource directory somewhere else for a scope.
class ResourceDirOverride {
 public:
  explicit ResourceDirOverride(const std::string& dir) {
    // The text is copied before setenv runs, since changing the variable may invalidate the
    // pointer from getenv. If the variable was not set, previous_ stays empty and the destructor
    // removes the variable instead of leaving it blank.
    if (const char* old = std::getenv("VORTA_RESOURCE_DIR")) previous_ = old;
    ::setenv("VORTA_RESOURCE_DIR", dir.c_str(), 1);
    // Has to follow setenv, so that the reload happens with the new directory in place.
    platform::system::LocaleEnvironment::Reload();
  }
  ~ResourceDirOverride() {
    if (previous_) {
      ::setenv("VORTA_RESOURCE_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("VORTA_RESOURCE_DIR");
    }
    platform::system::LocaleEnvironment::Reload();
  }
  // A copy would put the old directory back a second time, possibly while another override is
  // still in force.
  ResourceDirOverride(const ResourceDirOverride&) = delete;
  ResourceDirOverride& operator=(const ResourceDirOverride&) = delete;

 private:
  std::optional<std::string> previous_;
};

// The application object in a fake world, made current as the platform's
// start makes it.
struct AppTest : ::testing::Test {
  // Must stay the first member: members are built in this order, so the window below is fetched
  // when the world already exists, and the world is destroyed last.
  fake::FakeWorld world;
  std::shared_ptr<App> app;
  xaml::WindowPtr window = xaml::Window::Current();

  AppTest() {
    // Empty settings, put in place before the App is made, keep the machine's own settings files
    // and variables out of the tests.
    world.services().set<system::AppSettings>(std::make_shared<system::AppSettings>());
    Utils::url_ads.clear();
    app = std::make_shared<App>();
    xaml::Application::SetCurrent(app);
  }
  ~AppTest() override {
    Utils::url_ads.clear();
    Utils::webviewLoading = false;
  }

  // Null when the window has no content or when its content is something other than a frame.
  xaml::FramePtr frame() const { return std::dynamic_pointer_cast<xaml::Frame>(window->Content()); }
  // Null at every stage before the page is shown: without a frame, with an empty frame, or with
  // other content in it.
  std::shared_ptr<MainPage> page() const {
    auto f = frame();
    return f ? std::dynamic_pointer_cast<MainPage>(f->Content()) : nullptr;
  }
};

TEST_F(AppTest, TheFirstLaunchShowsThePageInANewFrameAndActivatesTheWindow) {
  // Holds before any launch, so the constructor alone has loaded the application's content.
  EXPECT_TRUE(app->_contentLoaded);
  app->Launch(LaunchActivatedEventArgs(false, "--from-test"));
  ASSERT_NE(frame(), nullptr);
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(frame()->SourcePageType().Name, "vorta_scanner_free.MainPage");
  EXPECT_EQ(page()->Frame(), frame());
  EXPECT_TRUE(window->Activated());
  EXPECT_EQ(window->ActivationCount(), 1u);
}

TEST_F(AppTest, ASecondLaunchKeepsFrameAndPageAndActivatesAgain) {
  app->Launch({});
  const auto firstFrame = frame();
  const auto firstPage = page();
  ASSERT_NE(firstPage, nullptr);

  app->Launch({});
  // These compare pointers: the second launch must keep the very same objects, not build equal
  // ones.
  EXPECT_EQ(frame(), firstFrame);
  EXPECT_EQ(page(), firstPage);
  EXPECT_EQ(window->ActivationCount(), 2u);
}

TEST_F(AppTest, ContentThatIsNotAFrameIsReplacedByANewFrame) {
  window->Content(std::make_shared<xaml::Grid>());
  app->Launch({});
  ASSERT_NE(frame(), nullptr);
  EXPECT_NE(page(), nullptr);
  EXPECT_TRUE(window->Activated());
}

TEST_F(AppTest, APrelaunchSetsUpTheFrameOnlyAndTheNextLaunchShowsThePage) {
  // The first argument marks a prelaunch, where the system starts the application before the user
  // has asked for it. The frame may be prepared, but no page is shown and the window is not
  // activated.
  app->Launch(LaunchActivatedEventArgs(true, ""));
  ASSERT_NE(frame(), nullptr);
  const auto prelaunchFrame = frame();
  EXPECT_EQ(frame()->Content(), nullptr);
  EXPECT_FALSE(window->Activated());

  app->Launch(LaunchActivatedEventArgs(false, ""));
  EXPECT_EQ(frame(), prelaunchFrame);
  EXPECT_NE(page(), nullptr);
  // One activation after two launches confirms that the prelaunch did not count as one.
  EXPECT_EQ(window->ActivationCount(), 1u);
}

TEST_F(AppTest, AFailedNavigationRaisesFailedToLoadPageWithThePageTypeName) {
  // A page whose markup cannot be found cannot be built.
  const auto empty = std::filesystem::temp_directory_path() / "vorta-app-test-no-resources";
  std::filesystem::create_directories(empty);
  // Points at an empty folder, so the page's markup is not found. It lasts until the test ends,
  // when the earlier directory is restored.
  ResourceDirOverride noMarkup(empty.string());

  try {
    app->Launch({});
    FAIL() << "the failed navigation was not raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to load Page vorta_scanner_free.MainPage");
  }
  // The new frame is already in the window when navigation fails, but the exception leaves Launch
  // before the window is activated.
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(frame()->Content(), nullptr);
  EXPECT_FALSE(window->Activated());
  std::filesystem::remove_all(empty);
}

TEST_F(AppTest, ASuspensionDuringAScanCompletesAtOnceAndLeavesTheScanRunning) {
  // Large enough for the scan to be still under way when the cancel button appears: 35 times 1,000
  // gives the 35,000 pictures expected at the end.
  world.storage().folder(FakeStorageService::kPictures).add_files(35, 1000);
  app->Launch({});
  auto p = page();
  ASSERT_NE(p, nullptr);
  while (p->buttonCancel->Visibility() != xaml::Visibility::Visible) ASSERT_TRUE(world.ui().run_one());
  // The loop above runs one task at a time and stops once the cancel button shows. If the scan
  // were already complete, the suspension would prove nothing, hence this check.
  ASSERT_LT(p->vortaPictures->size(), 35'000u);

  EXPECT_TRUE(app->Suspend());

  // Nothing ran between the suspension and this call, so the remaining pictures can only come from
  // a scan that was left intact.
  world.run();
  EXPECT_EQ(p->vortaPictures->size(), 35'000u);
  EXPECT_EQ(p->buttonCancel->Visibility(), xaml::Visibility::Collapsed);
}

TEST_F(AppTest, BothTypeLookupsShareOneProviderMadeAtTheFirstLookup) {
  // The provider is not made with the App but at the first lookup. Lookups by type and by name
  // must then share it, which the repeated pointer comparisons check.
  EXPECT_EQ(app->_provider, nullptr);
  auto byType = app->GetXamlType(xaml::xaml_typename<MainPage>());
  ASSERT_NE(byType, nullptr);
  EXPECT_EQ(byType->FullName(), "vorta_scanner_free.MainPage");
  EXPECT_EQ(byType->BaseTypeName(), "Windows.UI.Xaml.Controls.Page");
  const auto provider = app->_provider;
  ASSERT_NE(provider, nullptr);

  auto byName = app->GetXamlType("vorta_scanner_free.vortaItem");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->FullName(), "vorta_scanner_free.vortaItem");
  EXPECT_EQ(app->_provider, provider);

  EXPECT_NE(app->GetXamlType("Windows.UI.Xaml.Controls.Grid"), nullptr);
  // An unknown type gives null through either lookup rather than an exception, and does not
  // replace the provider.
  EXPECT_EQ(app->GetXamlType("vorta_scanner_free.NoSuchPage"), nullptr);
  EXPECT_EQ(app->GetXamlType(xaml::TypeName{"vorta_scanner_free.NoSuchPage"}), nullptr);
  EXPECT_EQ(app->_provider, provider);
}

TEST_F(AppTest, XmlnsDefinitionsAreAnEmptyArray) {
  EXPECT_TRUE(app->GetXmlnsDefinitions().empty());
  EXPECT_TRUE(app->GetXmlnsDefinitions().empty());
}

TEST(Program, MainStartsTheApplicationHeadlessAndShowsThePage) {
  fake::FakeWorld world;
  // The promotion base has to be set before Main, because the address is read from it at start-up.
  world.services().set<system::AppSettings>(std::make_shared<system::AppSettings>(
      system::AppSettings::Values{{system::AppSettings::kPromotionBase, "https://promo.test/v2/"}}));
  Utils::url_ads.clear();

  // Main must cope with no arguments at all, not even a program name.
  EXPECT_EQ(Program::Main(0, nullptr), 0);

  auto app = std::dynamic_pointer_cast<App>(xaml::Application::Current());
  ASSERT_NE(app, nullptr);
  auto frame = std::dynamic_pointer_cast<xaml::Frame>(xaml::Window::Current()->Content());
  ASSERT_NE(frame, nullptr);
  auto page = std::dynamic_pointer_cast<MainPage>(frame->Content());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(xaml::Window::Current()->Activated());
  ASSERT_TRUE(page->webview->Source().has_value());
  // The base from the settings is completed with a query whose slot is the slug "reriziduvirav"
  // followed by "-inline".
  EXPECT_EQ(page->webview->Source()->AbsoluteUri(),
            "https://promo.test/v2/?uwp=true&slot=reriziduvirav-inline");

  // Work still queued is finished while the world exists and before the statics are reset, as it
  // could otherwise change them again. This test has no fixture to clean up after it.
  world.run();
  Utils::url_ads.clear();
  Utils::webviewLoading = false;
}

}  // namespace
