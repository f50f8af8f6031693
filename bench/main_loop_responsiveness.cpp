// How well the window keeps turning while the application scans a big
// folder tree, and what showing the folder costs: the application runs in
// its real window on the desktop backend, the user picks the tree (through
// the scan button and a folder picker that answers at once) and the scan
// runs twice after a warm-up scan: once with the folder on screen (the list
// grows and re-sorts in the window) and once behind the home view (the user
// goes home as soon as the scan has begun). For each it prints the wall
// time, the frames drawn, and the gaps between two frame ticks of the
// window: a gap over 50 ms is a stall that a user would notice.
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
#include <utility>
#include <vector>

#include "app/Program.h"
#include "backends/fake/FixedFolderPicker.h"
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

struct Ticks {
  std::vector<Clock::time_point> at;
  bool recording = false;
  // The time the window spent drawing frames (from the frame clock's update
  // phase to its last), and in their layout and paint phases.
  Clock::time_point frame_began, phase_began;
  Clock::duration in_frames{}, in_layout{}, in_paint{};
};

void on_frame_begin(GdkFrameClock*, gpointer data) {
  static_cast<Ticks*>(data)->frame_began = Clock::now();
}
void on_frame_end(GdkFrameClock*, gpointer data) {
  auto* ticks = static_cast<Ticks*>(data);
  if (ticks->recording) ticks->in_frames += Clock::now() - ticks->frame_began;
}
// GTK's own handlers of the phases run before these.
void on_update_end(GdkFrameClock*, gpointer data) {
  static_cast<Ticks*>(data)->phase_began = Clock::now();
}
void on_layout_end(GdkFrameClock*, gpointer data) {
  auto* ticks = static_cast<Ticks*>(data);
  const auto now = Clock::now();
  if (ticks->recording) ticks->in_layout += now - ticks->phase_began;
  ticks->phase_began = now;
}
void on_paint_end(GdkFrameClock*, gpointer data) {
  auto* ticks = static_cast<Ticks*>(data);
  const auto now = Clock::now();
  if (ticks->recording) ticks->in_paint += now - ticks->phase_began;
  ticks->phase_began = now;
}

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

struct Result {
  double seconds = 0;
  std::size_t frames = 0;
  double longest_gap = 0;
  int gaps_over_50 = 0;
  double in_frames = 0;
  double in_layout = 0;
  double in_paint = 0;
  // Where the first stalls ended (seconds from the click) and how long they were (ms).
  std::vector<std::pair<double, double>> stalls;
};

bool click(const char* name) {
  auto* node = platform::gnome::PresenterNode::find(named(name).get());
  if (!node) return false;
  g_signal_emit_by_name(node->widget(), "clicked");
  return true;
}

// Clicks the scan button (the picker answers with the tree), goes home at
// once when asked to, and records the window's frame ticks until the scan
// is done. Ends in the home view.
bool scan(GtkWidget* window, bool behind_home, Result& result) {
  Ticks ticks;
  const guint callback = gtk_widget_add_tick_callback(window, on_tick, &ticks, nullptr);
  GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
  const gulong handlers[] = {g_signal_connect(clock, "update", G_CALLBACK(on_frame_begin), &ticks),
                             g_signal_connect_after(clock, "after-paint", G_CALLBACK(on_frame_end), &ticks),
                             g_signal_connect_after(clock, "update", G_CALLBACK(on_update_end), &ticks),
                             g_signal_connect_after(clock, "layout", G_CALLBACK(on_layout_end), &ticks),
                             g_signal_connect_after(clock, "paint", G_CALLBACK(on_paint_end), &ticks)};
  ticks.recording = true;
  const auto start = Clock::now();
  if (!click("buttonScan")) {
    std::fputs("main_loop_responsiveness: the scan button is not shown\n", stderr);
    return false;
  }
  const bool began = pump_until([] { return scanning(); }, std::chrono::seconds(10));
  if (began && behind_home) click("buttonHome");
  const bool ended = began && pump_until([] { return !scanning(); }, std::chrono::seconds(1200));
  const auto end = Clock::now();
  ticks.recording = false;
  gtk_widget_remove_tick_callback(window, callback);
  for (const gulong handler : handlers) g_signal_handler_disconnect(clock, handler);
  if (!ended) {
    std::fputs("main_loop_responsiveness: the scan did not finish\n", stderr);
    return false;
  }
  result.seconds = std::chrono::duration<double>(end - start).count();
  result.frames = ticks.at.size();
  result.in_frames = std::chrono::duration<double>(ticks.in_frames).count();
  result.in_layout = std::chrono::duration<double>(ticks.in_layout).count();
  result.in_paint = std::chrono::duration<double>(ticks.in_paint).count();
  for (std::size_t i = 1; i < ticks.at.size(); ++i) {
    const double gap = std::chrono::duration<double, std::milli>(ticks.at[i] - ticks.at[i - 1]).count();
    result.longest_gap = std::max(result.longest_gap, gap);
    if (gap > 50) {
      ++result.gaps_over_50;
      if (result.stalls.size() < 8)
        result.stalls.emplace_back(std::chrono::duration<double>(ticks.at[i] - start).count(), gap);
    }
  }
  if (!behind_home) click("buttonHome");
  pump_until([] { return false; }, std::chrono::seconds(1));
  return true;
}

void print(const char* what, const Result& r) {
  std::printf("%-22s %8.2f s %7zu frames %6.1f/s   longest gap %7.1f ms   gaps over 50 ms: %d\n", what,
              r.seconds, r.frames, static_cast<double>(r.frames) / r.seconds, r.longest_gap, r.gaps_over_50);
  std::printf("%-22s %8.2f s in frames: %.2f s in layout, %.2f s in paint\n", "", r.in_frames, r.in_layout,
              r.in_paint);
  if (!r.stalls.empty()) {
    std::printf("%-22s", "  stalls (ended at s):");
    for (const auto& [at, gap] : r.stalls) std::printf(" %.2f (%.0f ms)", at, gap);
    std::printf("\n");
  }
}

// Which scans to run after the warm-up: both, or only one of them (for a profile).
enum class Runs { Both, OnScreen, Behind };

void measure(platform::gnome::GtkApplicationHost& h, const fs::path& tree, Runs runs, int& status) {
  GtkWidget* window = GTK_WIDGET(h.gtk_window());
  // Let the (empty) library scans finish and the window settle.
  pump_until([] { return named("buttonCancel") && !scanning(); }, std::chrono::seconds(30));
  pump_until([] { return false; }, std::chrono::seconds(1));
  Result warm, shown, hidden;
  if (!scan(window, true, warm) || (runs != Runs::Behind && !scan(window, false, shown)) ||
      (runs != Runs::OnScreen && !scan(window, true, hidden))) {
    status = 1;
    return;
  }
  std::printf("tree: %s\n", tree.c_str());
  print("warm-up, home view", warm);
  if (runs != Runs::Behind) print("folder on screen", shown);
  if (runs != Runs::OnScreen) print("behind the home view", hidden);
  if (runs == Runs::Both) std::printf("on screen / behind: %.2fx\n", shown.seconds / hidden.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc >= 3 ? argv[2] : "";
  if (argc < 2 || !fs::is_directory(argv[1]) || (argc >= 3 && only != "shown" && only != "home")) {
    std::fprintf(stderr,
                 "usage: %s TREE [shown|home]   (make one with: python3 mktree.py medium OUTDIR)\n"
                 "  shown, home: only the scan with the folder on screen, or behind the home view\n",
                 argv[0]);
    return 2;
  }
  const Runs runs = only == "shown" ? Runs::OnScreen : only == "home" ? Runs::Behind : Runs::Both;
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
    options.locations =
        platform::gnome::StorageLocations::under(scratch.string(), (scratch / "data").string());
    auto backend = platform::gnome::install_gnome_backend(services, options);
    auto host = platform::gnome::PresenterDesktop::install(services, backend);
    services.set<platform::storage::IFolderPickerService>(std::make_shared<platform::fake::FixedFolderPicker>(
        platform::gnome::GnomeStorageFolder::for_path(backend.context, tree.string())));

    host->on_launched([&](platform::gnome::GtkApplicationHost& h) {
      measure(h, tree, runs, status);
      std::fflush(stdout);
      h.quit();
    });
    vorta_scanner_free::Program::Main(argc, argv);
  }
  fs::remove_all(scratch);
  return status;
}
