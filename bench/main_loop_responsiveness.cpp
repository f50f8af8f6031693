// How well the window keeps turning while the application scans a big
// folder tree: the application runs in its real window on the desktop
// backend, the user picks the tree (through the scan button and a folder
// picker that answers at once) and the longest gap between two frame ticks
// of the window during the scan is printed. A gap over 100 ms is a stall
// that a user would see.
//
//   python3 mktree.py medium /tmp/trees
//   VORTA_RESOURCE_DIR=resources xvfb-run -a ./main_loop_responsiveness /tmp/trees/medium
//
// Not a test: it prints what it measured and fails only when it cannot run.
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/Program.h"
#include "backends/gnome/GnomeBackend.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "backends/gnome/GtkApplicationHost.h"
#include "backends/gnome/PresenterDesktop.h"
#include "backends/gnome/PresenterNode.h"
#include "platform/foundation/Services.h"
#include "platform/storage/IFolderPickerService.h"
#include "platform/xaml/Frame.h"
#include "platform/xaml/Page.h"
#include "platform/xaml/Window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Answers every pick with one folder.
class FixedPicker final : public platform::storage::IFolderPickerService {
 public:
  explicit FixedPicker(platform::storage::StorageFolderPtr folder) : folder_(std::move(folder)) {}
  platform::foundation::IAsyncOperation<platform::storage::StorageFolderPtr> pick_single_folder(
      const platform::storage::FolderPickerOptions&) override {
    return platform::foundation::completed_operation(folder_);
  }

 private:
  platform::storage::StorageFolderPtr folder_;
};

struct Ticks {
  std::vector<Clock::time_point> at;
  bool recording = false;
};

gboolean on_tick(GtkWidget*, GdkFrameClock*, gpointer data) {
  auto* ticks = static_cast<Ticks*>(data);
  if (ticks->recording) ticks->at.push_back(Clock::now());
  return G_SOURCE_CONTINUE;
}

bool pump_until(const std::function<bool()>& done, std::chrono::seconds timeout) {
  const auto until = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > until) return false;
    if (!g_main_context_iteration(nullptr, FALSE))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

std::shared_ptr<platform::xaml::UIElement> named(const std::string& name) {
  auto frame = std::dynamic_pointer_cast<platform::xaml::Frame>(platform::xaml::Window::Current()->Content());
  auto page = frame ? std::dynamic_pointer_cast<platform::xaml::Page>(frame->Content()) : nullptr;
  return page ? std::dynamic_pointer_cast<platform::xaml::UIElement>(page->FindName(name)) : nullptr;
}

bool scanning() {
  auto cancel = named("buttonCancel");
  return cancel && cancel->Visibility() == platform::xaml::Visibility::Visible;
}

// Clicks the scan button (the picker answers with the tree) and records the
// window's frame ticks until the scan is done.
void measure(platform::gnome::GtkApplicationHost& h, Ticks& ticks, const fs::path& tree, int& status) {
  GtkWidget* window = GTK_WIDGET(h.gtk_window());
  const guint callback = gtk_widget_add_tick_callback(window, on_tick, &ticks, nullptr);
  // Let the (empty) library scans finish and the window settle.
  pump_until([] { return named("buttonCancel") && !scanning(); }, std::chrono::seconds(30));
  pump_until([] { return false; }, std::chrono::seconds(1));
  auto* scan = platform::gnome::PresenterNode::find(named("buttonScan").get());
  if (!scan) {
    std::fputs("main_loop_responsiveness: the scan button is not shown\n", stderr);
    status = 1;
    return;
  }
  ticks.recording = true;
  const auto start = Clock::now();
  g_signal_emit_by_name(scan->widget(), "clicked");
  const bool began = pump_until([] { return scanning(); }, std::chrono::seconds(10));
  const bool ended = began && pump_until([] { return !scanning(); }, std::chrono::seconds(600));
  const auto end = Clock::now();
  ticks.recording = false;
  gtk_widget_remove_tick_callback(window, callback);
  if (!ended) {
    std::fputs("main_loop_responsiveness: the scan did not finish\n", stderr);
    status = 1;
    return;
  }
  double longest = 0;
  int stalls = 0;
  for (std::size_t i = 1; i < ticks.at.size(); ++i) {
    const double gap = std::chrono::duration<double, std::milli>(ticks.at[i] - ticks.at[i - 1]).count();
    longest = std::max(longest, gap);
    if (gap > 100) ++stalls;
  }
  const double seconds = std::chrono::duration<double>(end - start).count();
  std::printf("tree: %s\n", tree.c_str());
  std::printf("scan: %.2f s, %zu frame ticks (%.1f per second)\n", seconds, ticks.at.size(),
              static_cast<double>(ticks.at.size()) / seconds);
  std::printf("longest gap between frame ticks: %.1f ms (%s 100 ms); gaps over 100 ms: %d\n", longest,
              longest > 100 ? "over" : "within", stalls);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !fs::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: %s TREE   (make one with: python3 mktree.py medium OUTDIR)\n", argv[0]);
    return 2;
  }
  const fs::path tree = fs::absolute(argv[1]);
  if (!platform::gnome::PresenterDesktop::open_display()) {
    std::fputs("main_loop_responsiveness: no display found (set DISPLAY or WAYLAND_DISPLAY)\n", stderr);
    return 2;
  }
  // The libraries and the application's data live in a scratch folder.
  const fs::path scratch = fs::temp_directory_path() / ("vorta-bench-" + std::to_string(getpid()));
  for (const char* sub : {"Pictures", "Music", "Videos", "data"}) fs::create_directories(scratch / sub);

  int status = 0;
  {
    platform::foundation::ServicesGuard services;
    platform::gnome::GnomeBackendOptions options;
    options.locations.pictures = (scratch / "Pictures").string();
    options.locations.music = (scratch / "Music").string();
    options.locations.videos = (scratch / "Videos").string();
    options.locations.local_folder = (scratch / "data").string();
    auto backend = platform::gnome::install_gnome_backend(services, options);
    auto host = platform::gnome::PresenterDesktop::install(services, backend);
    services.set<platform::storage::IFolderPickerService>(std::make_shared<FixedPicker>(
        platform::gnome::GnomeStorageFolder::for_path(backend.context, tree.string())));

    Ticks ticks;
    host->on_launched([&](platform::gnome::GtkApplicationHost& h) {
      measure(h, ticks, tree, status);
      std::fflush(stdout);
      h.quit();
    });
    vorta_scanner_free::Program::Main(argc, argv);
  }
  fs::remove_all(scratch);
  return status;
}
