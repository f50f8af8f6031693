// Listing a folder tree through the desktop storage backend, as the scan asks
// for it: pages of ten files from start indexes 0, 10, 20, ... (each next page
// requested before the files in hand are processed), every file's size, then
// the subfolders one after the other, depth first. The GLib main loop runs the
// completions, as in the application.
//
// Make a tree first and name its root in VORTA_BENCH_TREE:
//   python3 mktree.py small /tmp/trees && VORTA_BENCH_TREE=/tmp/trees/small ./scan_listing
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/gnome/GnomeBackend.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "platform/foundation/FireAndForget.h"
#include "platform/foundation/Services.h"

namespace {

using platform::foundation::IAsyncAction;
using platform::storage::StorageFolderPtr;

struct Totals {
  std::uint64_t files = 0;
  std::uint64_t folders = 0;
  std::uint64_t bytes = 0;
};

platform::storage::QueryOptions scan_options() {
  platform::storage::QueryOptions options(platform::storage::CommonFileQuery::DefaultQuery, {"*"});
  options.IndexerOption_(platform::storage::IndexerOption::UseIndexerWhenAvailable);
  options.SetPropertyPrefetch(platform::storage::PropertyPrefetchOptions::BasicProperties, {"System.Size"});
  return options;
}

IAsyncAction scan(StorageFolderPtr folder, Totals* t) {
  auto query = folder->CreateFileQueryWithOptions(scan_options());
  std::uint32_t index = 0;
  auto first = query->GetFilesAsync(index, 10);
  auto files = co_await std::move(first);
  index += 10;
  while (!files.empty()) {
    auto next = query->GetFilesAsync(index, 10);
    for (const auto& file : files) {
      auto size = file->Properties()->RetrievePropertiesAsync({"System.Size"});
      auto map = co_await std::move(size);
      t->bytes += std::get<std::uint64_t>(map->at("System.Size"));
      ++t->files;
    }
    files = co_await std::move(next);
    index += 10;
  }
  auto listing = folder->GetFoldersAsync();
  auto subfolders = co_await std::move(listing);
  for (const auto& sub : subfolders) {
    ++t->folders;
    auto inner = scan(sub, t);
    co_await std::move(inner);
  }
}

platform::foundation::fire_and_forget run(StorageFolderPtr root, Totals* t, bool* done) {
  auto whole = scan(std::move(root), t);
  co_await std::move(whole);
  *done = true;
}

const char* tree_root(benchmark::State& state) {
  const char* tree = std::getenv("VORTA_BENCH_TREE");
  if (!tree || !*tree) state.SkipWithError("set VORTA_BENCH_TREE to a tree made by mktree.py");
  return tree;
}

void scan_through_backend(benchmark::State& state, int ahead_depth, std::size_t ahead_width) {
  const char* tree = tree_root(state);
  if (!tree) return;
  Totals last;
  for (auto _ : state) {
    platform::foundation::ServicesGuard guard;
    platform::gnome::GnomeBackendOptions options;
    options.storage.ahead_depth = ahead_depth;
    options.storage.ahead_width = ahead_width;
    options.locations.local_folder = std::string(g_get_tmp_dir()) + "/vorta-bench-app-data";
    auto backend = platform::gnome::install_gnome_backend(guard, std::move(options));
    Totals t;
    bool done = false;
    run(platform::gnome::GnomeStorageFolder::for_path(backend.context, tree), &t, &done);
    while (!done) g_main_context_iteration(nullptr, TRUE);
    last = t;
  }
  state.counters["files"] = static_cast<double>(last.files);
  state.counters["folders"] = static_cast<double>(last.folders);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * last.files));
}

// Arguments: how many levels, and how many folders per level, are listed ahead.
void BM_Scan(benchmark::State& state) {
  scan_through_backend(state, static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
}

// The same walk with plain POSIX calls on one thread and no backend: the floor
// that the backend's listing stands on.
std::uint64_t walk_posix(int dir_fd, std::uint64_t* files) {
  std::uint64_t bytes = 0;
  DIR* dir = ::fdopendir(dir_fd);
  if (!dir) {
    ::close(dir_fd);
    return 0;
  }
  std::vector<std::string> subfolders;
  while (const dirent* e = ::readdir(dir)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    if (e->d_type == DT_DIR) {
      subfolders.emplace_back(n);
      continue;
    }
    struct stat st {};
    if (::fstatat(::dirfd(dir), n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      subfolders.emplace_back(n);
    } else {
      bytes += static_cast<std::uint64_t>(st.st_size);
      ++*files;
    }
  }
  for (const auto& s : subfolders) {
    const int fd = ::openat(::dirfd(dir), s.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) bytes += walk_posix(fd, files);
  }
  ::closedir(dir);
  return bytes;
}

void BM_PlainPosixWalk(benchmark::State& state) {
  const char* tree = tree_root(state);
  if (!tree) return;
  std::uint64_t files = 0;
  for (auto _ : state) {
    files = 0;
    const int fd = ::open(tree, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    benchmark::DoNotOptimize(walk_posix(fd, &files));
  }
  state.counters["files"] = static_cast<double>(files);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * files));
}

}  // namespace

BENCHMARK(BM_Scan)
    ->ArgNames({"ahead_depth", "ahead_width"})
    ->Args({0, 0})
    ->Args({2, 2})
    ->Args({3, 4})
    ->Args({4, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainPosixWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
