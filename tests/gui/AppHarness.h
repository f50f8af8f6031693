#pragma once

// The application in a GTK window on the desktop backend, for the tests that
// drive it as a whole: a temporary home with Pictures, Music and Videos, a
// launcher that records instead of opening, and a picker that always chooses
// one folder.

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "backends/gnome/GtkApplicationHost.h"
#include "platform/system/ILauncherService.h"
#include "platform/xaml/Page.h"
#include "platform/xaml/UIElement.h"

namespace platform::gnome::testing {

// Records every link and folder the application opens, with what the
// desktop's launcher would hand to a handler for each link ("refused" when
// it refuses it).
class RecordingLauncher final : public system::ILauncherService {
 public:
  foundation::IAsyncOperation<bool> launch_uri(const foundation::Uri& uri) override;
  foundation::IAsyncOperation<bool> launch_folder(const storage::StorageFolderPtr& folder) override;
  std::vector<std::string> links, targets, folders;
};

class AppHarness : public GuiTest {
 protected:
  // Makes root, a folder named after prefix under the temporary HOME, with
  // empty Pictures, Music and Videos; skips the test where HOME is not a
  // temporary one (the trash must never be the user's).
  void use_temporary_home(const std::string& prefix);
  void TearDown() override;

  // Runs the application with its libraries under root and its data in
  // data_folder; script runs once it has launched, then the application ends.
  // A picked folder, when given, is what the folder picker answers.
  void run_application(const std::string& promotion_base, const std::filesystem::path& data_folder,
                       const std::function<void(GtkApplicationHost&)>& script,
                       const std::filesystem::path& picked = {});

  std::shared_ptr<xaml::Page> page();
  template <class T>
  std::shared_ptr<T> named(const std::string& name) {
    return std::dynamic_pointer_cast<T>(page()->FindName(name));
  }
  GtkWidget* widget_of(const std::shared_ptr<xaml::UIElement>& element);
  // No scan driver runs: the cancel button is collapsed.
  bool scan_done();

  std::filesystem::path root;
  std::shared_ptr<RecordingLauncher> launcher;
};

}  // namespace platform::gnome::testing
