/*
 * Runs the application's own Main inside a GUI test, on the real GNOME backend but with its
 * outside contacts replaced. Links and folders to open are recorded, the addresses in the settings
 * are overridden, and a fixed folder can stand in for the picker. A test first calls
 * use_temporary_home(), then run_application() with a script that runs once the application has
 * launched.
 */
#include "AppHarness.h"

#include <unistd.h>

#include "app/Program.h"
#include "backends/fake/FixedFolderPicker.h"
#include "backends/gnome/GnomeBackend.h"
#include "backends/gnome/GnomeLauncher.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "backends/gnome/PresenterDesktop.h"
#include "backends/gnome/PresenterNode.h"
#include "platform/storage/IFolderPickerService.h"
#include "platform/system/AppSettings.h"
#include "platform/xaml/Frame.h"
#include "platform/xaml/Window.h"

namespace platform::gnome::testing {

namespace fs = std::filesystem;

foundation::IAsyncOperation<bool> RecordingLauncher::launch_uri(const foundation::Uri& uri) {
  links.push_back(uri.AbsoluteUri());
  // Keeps what the real launcher would have opened, or "refused" where it gives no target, while
  // nothing is opened.
  targets.push_back(GnomeLauncher::target_for(uri).value_or("refused"));
  return foundation::completed_operation(true);
}

foundation::IAsyncOperation<bool> RecordingLauncher::launch_folder(const storage::StorageFolderPtr& folder) {
  folders.push_back(folder->Path());
  return foundation::completed_operation(true);
}

void AppHarness::use_temporary_home(const std::string& prefix) {
  const fs::path home = fs::weakly_canonical(g_get_home_dir());
  const fs::path temp = fs::weakly_canonical(fs::temp_directory_path());
  const auto rel = home.lexically_relative(temp);
  // Folders are deleted below, so the home must lie under the temporary folder: /tmp/h against
  // /tmp gives "h", while /home/u gives "../home/u" and is skipped. The skip leaves only this
  // function, with root unchanged.
  if (rel.empty() || *rel.begin() == "..")
    GTEST_SKIP() << "needs a temporary HOME under " << temp << " (scripts/test.sh sets one)";
  root = fs::path(g_get_home_dir()) / (prefix + std::to_string(getpid()));
  // An earlier run may have had the same process number.
  fs::remove_all(root);
  for (const char* library : {"Pictures", "Music", "Videos"}) fs::create_directories(root / library);
}

void AppHarness::TearDown() {
  if (!root.empty()) fs::remove_all(root);
  GuiTest::TearDown();
}

void AppHarness::run_application(const std::string& promotion_base, const fs::path& data_folder,
                                 const std::function<void(GtkApplicationHost&)>& script,
                                 const fs::path& picked) {
  GnomeBackendOptions options;
  options.dispatcher = dispatcher_;
  options.locations = StorageLocations::under(root.string(), data_folder.string());
  auto backend = install_gnome_backend(services_, options);
  launcher = std::make_shared<RecordingLauncher>();
  // Has to follow the install so that it takes the place of the backend's launcher.
  services_.set<system::ILauncherService>(launcher);
  // A copy of the current settings, so that only the merged keys change.
  auto values = std::make_shared<system::AppSettings>(*system::AppSettings::Current());
  values->MergeText("promotion_base = " + promotion_base +
                    "\nconfiguration_base = http://config.invalid/v2/\n");
  services_.set<system::AppSettings>(values);
  auto host = PresenterDesktop::install(services_, backend);
  if (!picked.empty()) {
    services_.set<storage::IFolderPickerService>(std::make_shared<fake::FixedFolderPicker>(
        GnomeStorageFolder::for_path(backend.context, picked.string())));
  }
  // quit() after the script lets Main return, so the references captured here stay valid.
  host->on_launched([&](GtkApplicationHost& h) {
    script(h);
    h.quit();
  });
  vorta_scanner_free::Program::Main(0, nullptr);
}

std::shared_ptr<xaml::Page> AppHarness::page() {
  auto frame = std::dynamic_pointer_cast<xaml::Frame>(xaml::Window::Current()->Content());
  return frame ? std::dynamic_pointer_cast<xaml::Page>(frame->Content()) : nullptr;
}

GtkWidget* AppHarness::widget_of(const std::shared_ptr<xaml::UIElement>& element) {
  auto* node = element ? PresenterNode::find(element.get()) : nullptr;
  return node ? node->widget() : nullptr;
}

bool AppHarness::scan_done() {
  auto cancel = named<xaml::UIElement>("buttonCancel");
  // A page without the button counts as not done, so waiting on this cannot end before the page is
  // there.
  return cancel && cancel->Visibility() == xaml::Visibility::Collapsed;
}

}  // namespace platform::gnome::testing
