// The whole scan of one folder tree as the application makes it: the real
// page built from its markup on the desktop backend and the GLib main loop,
// without a window. The list view is given a viewport of the rows a window
// shows, so it builds only those. The scan button is clicked; the folder
// picker answers with the tree. Printed: the wall time from the click to the
// scan's end, the files and folders seen, their total size, the peak memory
// per file (peak resident size during the scan minus the resident size before
// it, over the files) and the longest main-loop dispatch (a stall).
//
//   python3 mktree.py medium /tmp/trees
//   VORTA_RESOURCE_DIR=$PWD/resources build/release/bench/scan_page /tmp/trees/medium
//
// Not a test: it prints what it measured and fails only when it cannot run.
#include <glib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "backends/fake/FixedFolderPicker.h"
#include "backends/gnome/GnomeBackend.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "model/vortaItem.h"
#include "page/MainPage.h"
#include "page/PageTypes.h"
#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Services.h"
#include "platform/net/IHttpTransport.h"
#include "platform/storage/IFolderPickerService.h"
#include "platform/xaml/Button.h"
#include "platform/xaml/ListView.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vorta_scanner_free::vortaItemPtr;

// Rows a window of the usual height shows.
constexpr std::uint32_t kShownRows = 20;

// No network: the page's outreach requests fail at once.
class NoNetwork final : public platform::net::IHttpTransport {
 public:
  platform::foundation::IAsyncOperation<platform::net::HttpResponse> SendAsync(
      platform::net::HttpRequest) override {
    return platform::foundation::failed_operation<platform::net::HttpResponse>(std::make_exception_ptr(
        platform::foundation::PlatformError(platform::foundation::ErrorCode::NetworkError, "no network")));
  }
};

// The CPU time of the calling thread, in seconds.
double thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
std::uint64_t status_bytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

// Resets the peak resident size to the present one.
bool reset_peak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// Runs the main loop until done() holds; returns false on timeout. Each
// iteration that dispatched something is timed: the longest one is how long
// the loop could not serve anything else.
struct Loop {
  double longest_ms = 0;
  bool run_until(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto until = Clock::now() + timeout;
    while (!done()) {
      const auto start = Clock::now();
      if (start > until) return false;
      if (g_main_context_iteration(nullptr, FALSE)) {
        longest_ms =
            std::max(longest_ms, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    }
    return true;
  }
};

struct Totals {
  std::uint64_t files = 0;
  std::uint64_t folders = 0;
};

// Counts the files and folders under a folder item (the item itself not included).
void count(const vortaItemPtr& folder, Totals& t) {
  const auto& items = folder->Items();
  if (!items) return;
  for (std::uint32_t i = 0; i < items->Size(); ++i) {
    const vortaItemPtr item = items->GetAt(i);
    if (item->Items()) {
      ++t.folders;
      count(item, t);
    } else {
      ++t.files;
    }
  }
}

int run(const fs::path& tree, const fs::path& scratch) {
  platform::foundation::ServicesGuard services;
  platform::gnome::GnomeBackendOptions options;
  options.locations = platform::gnome::StorageLocations::under(scratch.string(), (scratch / "data").string());
  auto backend = platform::gnome::install_gnome_backend(services, options);
  services.set<platform::net::IHttpTransport>(std::make_shared<NoNetwork>());
  services.set<platform::storage::IFolderPickerService>(std::make_shared<platform::fake::FixedFolderPicker>(
      platform::gnome::GnomeStorageFolder::for_path(backend.context, tree.string())));

  vorta_scanner_free::PageTypes::Register();
  auto page = std::make_shared<vorta_scanner_free::MainPage>();
  page->vortaView->SetViewport(0, kShownRows);
  // A scan driver is under way (its cancel button shows).
  auto scanning = [&] {
    return page->runningDrivers > 0 ||
           page->buttonCancel->Visibility() == platform::xaml::Visibility::Visible;
  };

  Loop loop;
  // The home view's library scans (of empty folders) after the free-space figure.
  auto settled = [&] { return page->vortaVideos && page->vortaVideos->scanned() && !scanning(); };
  if (!loop.run_until(settled, std::chrono::seconds(30))) {
    std::fputs("scan_page: the home view did not settle\n", stderr);
    return 1;
  }
  loop.run_until([] { return false; }, std::chrono::seconds(0));
  loop.longest_ms = 0;

  const std::uint64_t rss_before = status_bytes("VmRSS");
  const bool peak_reset = reset_peak();
  const auto start = Clock::now();
  const double cpu_start = thread_cpu_seconds();
  page->buttonScan->PerformClick();
  const bool began =
      loop.run_until([&] { return page->vortaCustom && scanning(); }, std::chrono::seconds(10));
  const bool ended = began && loop.run_until([&] { return !scanning(); }, std::chrono::seconds(1800));
  const auto end = Clock::now();
  const double cpu = thread_cpu_seconds() - cpu_start;
  const std::uint64_t peak = peak_reset ? status_bytes("VmHWM") : 0;
  if (!ended || !page->vortaCustom) {
    std::fputs("scan_page: the scan did not finish\n", stderr);
    return 1;
  }
  Totals t;
  count(page->vortaCustom, t);
  const std::uint64_t grown = peak > rss_before ? peak - rss_before : 0;
  const double seconds = std::chrono::duration<double>(end - start).count();
  std::printf("tree: %s\n", tree.c_str());
  std::printf("scan: %.3f s\n", seconds);
  std::printf("main thread: %.3f s of CPU time\n", cpu);
  std::printf("files: %llu\n", static_cast<unsigned long long>(t.files));
  std::printf("folders: %llu\n", static_cast<unsigned long long>(t.folders));
  std::printf("size: %llu bytes\n", static_cast<unsigned long long>(page->vortaCustom->size()));
  if (peak_reset) {
    std::printf("memory: %.0f bytes per file (peak %llu, before %llu)\n",
                t.files ? static_cast<double>(grown) / static_cast<double>(t.files) : 0.0,
                static_cast<unsigned long long>(peak), static_cast<unsigned long long>(rss_before));
  } else {
    std::printf("memory: unknown (the peak resident size cannot be reset)\n");
  }
  std::printf("longest stall: %.1f ms\n", loop.longest_ms);
  std::fflush(stdout);

  // Tear down without timing: the page, then the backend.
  page.reset();
  loop.run_until([] { return false; }, std::chrono::seconds(0));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !fs::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: %s TREE   (make one with: python3 mktree.py medium OUTDIR)\n", argv[0]);
    return 2;
  }
  const fs::path tree = fs::absolute(argv[1]);
  // The libraries and the application's data live in a scratch folder.
  const fs::path scratch = fs::temp_directory_path() / ("vorta-scan-page-" + std::to_string(getpid()));
  for (const char* sub : {"Pictures", "Music", "Videos", "data"}) fs::create_directories(scratch / sub);
  int status = 1;
  try {
    status = run(tree, scratch);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scan_page: %s\n", e.what());
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return status;
}
