// The walk, the reads and the deletions stay inside the tree that was
// listed: folders swapped for links, named pipes, deep chains, unreadable
// folders.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "GnomeTestSupport.h"
#include "backends/gnome/FolderNode.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/StorageFolder.h"

using namespace gnome_test;
using platform::foundation::ErrorCode;
using platform::foundation::IAsyncAction;
using platform::foundation::PlatformError;
using platform::storage::CommonFileQuery;
using platform::storage::QueryOptions;
using platform::storage::StorageDeleteOption;
using platform::storage::StorageFilePtr;
using platform::storage::StorageFolderPtr;

namespace {

// What a walk that goes on past failures (as the scan does) saw.
struct Seen {
  std::vector<std::string> files;
  std::vector<std::string> failures;
  std::vector<StorageFolderPtr> folders;
  std::vector<StorageFilePtr> file_objects;
  bool done = false;
};

IAsyncAction tolerant_walk(StorageFolderPtr folder, Seen* seen) {
  try {
    auto query = folder->CreateFileQueryWithOptions(scan_options());
    for (std::uint32_t index = 0;; index += 10) {
      auto page = co_await query->GetFilesAsync(index, 10);
      if (page.empty()) break;
      for (const auto& f : page) {
        seen->files.push_back(f->Path());
        seen->file_objects.push_back(f);
      }
    }
  } catch (const std::exception& e) {
    seen->failures.push_back(e.what());
  }
  std::vector<StorageFolderPtr> subfolders;
  try {
    subfolders = co_await folder->GetFoldersAsync();
  } catch (const std::exception& e) {
    seen->failures.push_back(e.what());
  }
  for (const auto& sub : subfolders) {
    seen->folders.push_back(sub);
    co_await tolerant_walk(sub, seen);
  }
}

platform::foundation::fire_and_forget run_walk(StorageFolderPtr root, Seen* seen) {
  co_await tolerant_walk(std::move(root), seen);
  seen->done = true;
}

bool walk(StorageFolderPtr root, Seen& seen, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  run_walk(std::move(root), &seen);
  return pump_until([&] { return seen.done; }, timeout);
}

bool any_contains(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

std::size_t open_descriptors() {
  std::size_t n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n;
}

void make_dir(const std::string& path) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

// How an operation ended: "done", or the name of the platform error's code.
template <class T>
std::string ending(platform::foundation::IAsyncOperation<T> op) {
  auto out = settle(std::move(op));
  if (!out->done) return "not done";
  if (!out->error) return "done";
  try {
    std::rethrow_exception(out->error);
  } catch (const PlatformError& e) {
    return platform::foundation::to_string(e.code());
  } catch (...) {
  }
  return "other failure";
}

// Removes a tree of any depth without long paths.
void remove_at(int parent, const std::string& name) {
  const int dir = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    std::vector<std::pair<std::string, bool>> entries;
    if (DIR* d = ::fdopendir(::fcntl(dir, F_DUPFD_CLOEXEC, 0))) {
      while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") entries.emplace_back(n, e->d_type == DT_DIR);
      }
      ::closedir(d);
    }
    for (const auto& [n, is_dir] : entries) {
      if (is_dir) {
        remove_at(dir, n);
      } else {
        ::unlinkat(dir, n.c_str(), 0);
      }
    }
    ::close(dir);
  }
  ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Where the tests run as root, a folder without permissions is still
// readable: the test then runs again in a child process as the user nobody.
enum class AsUser { RunHere, RanInChild, CannotSwitch };
AsUser run_as_ordinary_user() {
  if (::geteuid() != 0) return AsUser::RunHere;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const gid_t nogroup = 65534;
    if (::setgroups(1, &nogroup) != 0 || ::setgid(nogroup) != 0 || ::setuid(65534) != 0) ::_exit(77);
    ::execl("/proc/self/exe", "test_gnome_storage", filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(78);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
    ADD_FAILURE() << "cannot start the test as another user";
    return AsUser::RanInChild;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 77 || code == 78) return AsUser::CannotSwitch;
  EXPECT_EQ(code, 0) << "the test failed when run as the user nobody";
  return AsUser::RanInChild;
}

struct Containment : BackendFixture {
  explicit Containment(int ahead_depth = 0) {
    platform::gnome::StorageOptions options;
    options.ahead_depth = ahead_depth;
    options.ahead_width = ahead_depth ? 4 : 0;
    install(options);
    tree = root + "/tree";
    outside = root + "/outside";
  }
  StorageFolderPtr folder(const std::string& path) {
    return platform::gnome::GnomeStorageFolder::for_path(backend.context, path);
  }
  StorageFolderPtr named(const std::vector<StorageFolderPtr>& list, const std::string& name) {
    for (const auto& f : list)
      if (f->Name() == name) return f;
    ADD_FAILURE() << "no folder " << name;
    return nullptr;
  }
  // Replaces the folder at path by a link to target (the folder itself is kept aside).
  void swap_for_link(const std::string& path, const std::string& target) {
    ASSERT_EQ(::rename(path.c_str(), (path + ".real").c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  }
  std::string tree, outside;
};

struct ContainmentAhead : Containment {
  ContainmentAhead() : Containment(3) {}
};

}  // namespace

// A folder listed as a folder and replaced by a link before its own listing:
// its listing fails (the scan marks it incomplete and goes on), and nothing
// behind the link is ever listed.
TEST_F(Containment, AFolderSwappedForALinkIsNotFollowed) {
  make_dir(tree);
  make_dir(tree + "/a");
  make_dir(tree + "/a/b");
  write_file(tree + "/a/b/mine.txt", "1");
  make_dir(tree + "/z");
  write_file(tree + "/z/later.txt", "22");
  make_dir(outside);
  make_dir(outside + "/deeper");
  write_file(outside + "/secret.txt", "333");
  write_file(outside + "/deeper/secret2.txt", "4444");

  auto top = await_value(folder(tree)->GetFoldersAsync());
  auto a = named(top, "a");
  ASSERT_TRUE(a);
  auto below = await_value(a->GetFoldersAsync());
  auto b = named(below, "b");
  ASSERT_TRUE(b);
  swap_for_link(tree + "/a/b", outside);

  EXPECT_TRUE(await_failure(b->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10))
                  .find(tree + "/a/b") != std::string::npos);
  EXPECT_FALSE(await_failure(b->GetFoldersAsync()).empty());

  // The same for a whole walk over the tree, where a itself is now a link.
  swap_for_link(tree + "/a", outside);
  Seen seen;
  ASSERT_TRUE(walk(folder(tree), seen));
  EXPECT_FALSE(any_contains(seen.files, "secret")) << "a link is an entry, never a folder";
  EXPECT_TRUE(any_contains(seen.files, "later.txt")) << "the walk goes on";
}

// The swap happens while the scan runs, with listings running ahead: whatever
// the timing, the walk never lists what lies behind the link, and every
// other folder is listed whole.
TEST_F(ContainmentAhead, AFolderSwappedForALinkMidScanEndsOnlyItsOwnListing) {
  make_dir(tree);
  make_dir(outside);
  for (int i = 0; i < 5; ++i) {
    make_dir(outside + "/o" + std::to_string(i));
    write_file(outside + "/o" + std::to_string(i) + "/secret.txt", "s");
  }
  for (int i = 0; i < 40; ++i) {
    const std::string d = tree + "/d" + std::to_string(100 + i);
    make_dir(d);
    make_dir(d + "/inner");
    write_file(d + "/f.txt", "x");
    write_file(d + "/inner/g.txt", "y");
  }
  // Swapped as soon as the scan reads the first file of the tree (the hook
  // runs on a worker thread).
  const std::string victim = tree + "/d120";
  auto swapped = std::make_shared<std::atomic<bool>>(false);
  shutdown();
  platform::gnome::StorageOptions options;
  options.before_entry_stat = [swapped, victim, aside = root + "/d120.real", target = outside](
                                  const std::string&, const std::string&) {
    if (swapped->exchange(true)) return;
    ::rename(victim.c_str(), aside.c_str());
    ::symlink(target.c_str(), victim.c_str());
  };
  install(options);

  Seen seen;
  ASSERT_TRUE(walk(folder(tree), seen));
  EXPECT_TRUE(swapped->load());
  EXPECT_FALSE(any_contains(seen.files, "secret"));
  std::size_t others = 0;
  for (const auto& f : seen.files)
    if (f.find("/d120") == std::string::npos) ++others;
  EXPECT_EQ(others, 78u) << "the other 39 folders, each with its file and its inner file";
}

// Reads of a listed file after its folder was swapped for a link: the size
// read, the stream and the thumbnail reach the file that was listed or fail;
// they never reach the file behind the link.
TEST_F(Containment, ReadsOfAListedFileDoNotFollowItsFolderSwappedForALink) {
  make_dir(tree);
  make_dir(tree + "/f");
  write_file(tree + "/f/doc.txt", "mine");
  make_dir(outside);
  write_file(outside + "/doc.txt", "theirs, and longer");
  Seen seen;
  ASSERT_TRUE(walk(folder(tree), seen));
  ASSERT_EQ(seen.file_objects.size(), 1u);
  const auto file = seen.file_objects[0];
  // The folder goes away (moved out of the tree) and a link takes its name.
  ASSERT_EQ(::rename((tree + "/f").c_str(), (root + "/moved").c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), (tree + "/f").c_str()), 0);

  auto basic = settle(file->GetBasicPropertiesAsync());
  if (!basic->error) {
    auto map = await_value((*basic->value)->RetrievePropertiesAsync({"System.Size"}));
    EXPECT_EQ(std::get<std::uint64_t>(map->at("System.Size")), 4u);
  }
  auto stream = settle(file->OpenReadAsync());
  if (!stream->error) {
    auto bytes = await_value((*stream->value)->ReadAsync(64));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "mine");
  }
}

// Deleting an item after a folder above it was swapped for a link to a
// folder outside the tree: the item is refused, nothing is moved, and the
// outside folder keeps everything.
TEST_F(Containment, ADeletionDoesNotFollowAFolderSwappedForALink) {
  make_dir(tree);
  make_dir(tree + "/F");
  make_dir(tree + "/F/G");
  write_file(tree + "/F/G/g.txt", "mine");
  write_file(tree + "/F/h.txt", "mine too");
  make_dir(outside);
  make_dir(outside + "/G");
  write_file(outside + "/G/g.txt", "theirs");
  write_file(outside + "/h.txt", "theirs too");
  Seen seen;
  ASSERT_TRUE(walk(folder(tree), seen));
  ASSERT_EQ(seen.folders.size(), 2u);  // F, F/G
  ASSERT_EQ(seen.file_objects.size(), 2u);
  const auto g = seen.folders[1];
  ASSERT_EQ(g->Name(), "G");
  const auto h = seen.file_objects[0];
  ASSERT_EQ(h->Name(), "h.txt");
  swap_for_link(tree + "/F", outside);

  EXPECT_EQ(ending(g->DeleteAsync(StorageDeleteOption::Default)), "invalid operation");
  EXPECT_EQ(ending(h->DeleteAsync(StorageDeleteOption::Default)), "invalid operation");
  EXPECT_EQ(read_file(outside + "/G/g.txt"), "theirs");
  EXPECT_EQ(read_file(outside + "/h.txt"), "theirs too");
  EXPECT_EQ(read_file(tree + "/F.real/G/g.txt"), "mine");
  EXPECT_FALSE(exists(data_home() + "/Trash/files/G"));
  EXPECT_FALSE(exists(data_home() + "/Trash/files/h.txt"));
}

// The item itself: replaced by another file is refused; gone is "not found";
// still the same goes to the trash.
TEST_F(Containment, ADeletionTakesOnlyTheItemThatWasListed) {
  make_dir(tree);
  write_file(tree + "/replaced.txt", "old");
  write_file(tree + "/gone.txt", "x");
  write_file(tree + "/same.txt", "same");
  make_dir(tree + "/sub");
  Seen seen;
  ASSERT_TRUE(walk(folder(tree), seen));
  ASSERT_EQ(seen.file_objects.size(), 3u);
  ASSERT_EQ(seen.folders.size(), 1u);
  auto by_name = [&](const std::string& n) {
    for (const auto& f : seen.file_objects)
      if (f->Name() == n) return f;
    return StorageFilePtr();
  };
  // Written beside it first, so that it cannot get the old file's inode.
  write_file(tree + "/replaced.new", "new");
  ASSERT_EQ(::rename((tree + "/replaced.new").c_str(), (tree + "/replaced.txt").c_str()), 0);
  ASSERT_EQ(::unlink((tree + "/gone.txt").c_str()), 0);
  // A folder replaced by a link to a folder is refused as well.
  swap_for_link(tree + "/sub", outside);
  make_dir(outside);

  EXPECT_EQ(ending(by_name("replaced.txt")->DeleteAsync(StorageDeleteOption::Default)), "invalid operation");
  EXPECT_EQ(read_file(tree + "/replaced.txt"), "new");
  EXPECT_EQ(ending(by_name("gone.txt")->DeleteAsync(StorageDeleteOption::Default)), "not found");
  EXPECT_EQ(ending(seen.folders[0]->DeleteAsync(StorageDeleteOption::Default)), "invalid operation");
  EXPECT_TRUE(exists(outside));
  await_value(by_name("same.txt")->DeleteAsync(StorageDeleteOption::Default));
  EXPECT_FALSE(exists(tree + "/same.txt"));
  EXPECT_EQ(read_file(data_home() + "/Trash/files/same.txt"), "same");
}

// A folder the user may not read: its listing fails naming it, the rest of
// the walk goes on, and nothing in it is seen.
TEST_F(Containment, AnUnreadableFolderEndsOnlyItsOwnListing) {
  switch (run_as_ordinary_user()) {
    case AsUser::RunHere:
      break;
    case AsUser::RanInChild:
      return;
    case AsUser::CannotSwitch:
      GTEST_SKIP() << "running as root, and the user nobody cannot run this test binary";
  }
  make_dir(tree);
  make_dir(tree + "/locked");
  make_dir(tree + "/locked/below");
  write_file(tree + "/locked/hidden.txt", "h");
  ASSERT_EQ(::chmod((tree + "/locked").c_str(), 0), 0);
  make_dir(tree + "/open");
  write_file(tree + "/open/seen.txt", "s");
  Seen seen;
  ASSERT_TRUE(walk(folder(tree), seen));
  ::chmod((tree + "/locked").c_str(), 0755);
  ASSERT_FALSE(seen.failures.empty());
  EXPECT_EQ(seen.failures.front(), "Permission denied: " + tree + "/locked");
  EXPECT_EQ(seen.files, std::vector<std::string>{tree + "/open/seen.txt"});
  EXPECT_EQ(seen.folders.size(), 2u);
}

// A named pipe dressed as a picture: no thumbnail, no properties, no stream,
// and none of it holds a worker (with one worker, the next listing would
// wait for ever behind a blocked open).
struct OneWorker : BackendFixture {
  OneWorker() {
    platform::gnome::StorageOptions options;
    options.worker_threads = 1;
    install(options);
  }
};

TEST_F(OneWorker, ANamedPipeGetsNoThumbnailNoPropertiesAndBlocksNoWorker) {
  auto& fixture = *this;
  const std::string pipe = fixture.root + "/p1.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  write_file(fixture.root + "/after.txt", "x");
  auto files =
      await_value(platform::gnome::GnomeStorageFolder::for_path(fixture.backend.context, fixture.root)
                      ->CreateFileQueryWithOptions(scan_options())
                      ->GetFilesAsync(0, 10));
  ASSERT_EQ(files.size(), 2u);
  const auto fifo = files[1]->Name() == "p1.png" ? files[1] : files[0];
  ASSERT_EQ(fifo->Name(), "p1.png");

  const auto quick = std::chrono::seconds(5);
  auto thumbnail =
      settle(fifo->GetScaledImageAsThumbnailAsync(platform::storage::ThumbnailMode::SingleItem, 190,
                                                  platform::storage::ThumbnailOptions::ResizeThumbnail),
             quick);
  EXPECT_TRUE(thumbnail->done);
  EXPECT_TRUE(thumbnail->error || !*thumbnail->value) << "no thumbnail";
  auto image = settle(fifo->Properties()->GetImagePropertiesAsync(), quick);
  EXPECT_TRUE(image->done && image->error) << "no picture properties";
  auto music = settle(fifo->Properties()->GetMusicPropertiesAsync(), quick);
  EXPECT_TRUE(music->done && music->error) << "no media properties";
  auto stream = settle(fifo->OpenReadAsync(), quick);
  EXPECT_TRUE(stream->done && stream->error) << "no stream";
  // The one worker is free: a listing still comes.
  auto listing = settle(
      platform::gnome::GnomeStorageFolder::for_path(fixture.backend.context, fixture.root)->GetFoldersAsync(),
      quick);
  EXPECT_TRUE(listing->done);
  // A worker blocked in an open is set free by a writer, so the test can end.
  const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_LT(writer, 0) << "a reader was waiting on the pipe";
  if (writer >= 0) ::close(writer);
}

// A chain of folders deeper than the descriptors the process keeps, with a
// path far longer than PATH_MAX: listed whole, with a bounded number of
// descriptors open.
TEST_F(ContainmentAhead, AChainDeeperThanTheKeptDescriptorsAndLongerThanPathMaxIsListedWhole) {
  const std::size_t depth = platform::gnome::FolderNode::descriptor_budget() + 200;
  const std::string name(24, 'n');
  make_dir(tree);
  {
    int dir = ::open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    for (std::size_t i = 0; i < depth; ++i) {
      ASSERT_EQ(::mkdirat(dir, name.c_str(), 0755), 0);
      const int file = ::openat(dir, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(file, 0);
      ASSERT_EQ(::write(file, "ab", 2), 2);
      ::close(file);
      const int next = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(dir);
      ASSERT_GE(next, 0);
      dir = next;
    }
    ::close(dir);
  }
  const std::size_t before = open_descriptors();
  Seen seen;
  ASSERT_TRUE(walk(folder(tree), seen, std::chrono::seconds(120)));
  EXPECT_TRUE(seen.failures.empty()) << (seen.failures.empty() ? "" : seen.failures.front());
  EXPECT_EQ(seen.files.size(), depth);
  EXPECT_EQ(seen.folders.size(), depth);
  EXPECT_GT(seen.files.back().size(), 4096u);
  EXPECT_LE(open_descriptors(), before + platform::gnome::FolderNode::descriptor_budget() + 16);
  // The deepest file reads back, through the kept descriptors.
  auto bytes = await_value(await_value(seen.file_objects.back()->OpenReadAsync())->ReadAsync(8));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ab");
  const int parent = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  remove_at(parent, "tree");
  ::close(parent);
}
