/*
 * Checks folder listing on real files: which entries come back, in what order and pages, with
 * which sizes, names and types, and how failures read. The tests make entries below the fixture's
 * root, query them through GnomeStorageFolder and wait for the asynchronous answers on the main
 * loop. The larger trees go through walk(), a coroutine that adds what it meets to a Totals, and
 * the sums are held against find and du. Two fixtures differ in the listing done ahead of the
 * caller: ListingFixture keeps the default options, while ListingWithoutLookAhead turns it off so
 * that a folder removed late is missed. Where look-ahead itself is tested, folders are deleted
 * after a pause and must still list.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GnomeTestSupport.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/StorageFolder.h"

using namespace gnome_test;
using platform::foundation::IAsyncAction;
using platform::foundation::PlatformError;
using platform::storage::CommonFileQuery;
using platform::storage::QueryOptions;
using platform::storage::StorageFilePtr;
using platform::storage::StorageFolderPtr;

namespace {

// The running result of one walk, shared by pointer between the nested walk() calls, so it has to
// outlive the outermost one. The last two counters record broken promises and are expected to stay
// zero.
struct Totals {
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t folders = 0;
  // Files whose size request was not already complete when it returned, although the query had
  // asked for sizes to be prefetched.
  std::uint64_t sizes_not_at_once = 0;
  // Times the walk went on, after a wait, on a thread other than the UI thread.
  std::uint64_t off_ui = 0;
  // Paths in the order visited: a folder's own files come before those of its subfolders, which
  // the order check on the big folder relies on.
  std::vector<std::string> paths;
};

// Called right after a co_await in walk(), since that is where a coroutine could be resumed on
// another thread.
void note_thread(Totals* t) {
  if (std::this_thread::get_id() != ui_thread()) ++t->off_ui;
}

// Walks a folder as the scan does: pages of ten files, each file's size, then
// the subfolders one after the other.
IAsyncAction walk(StorageFolderPtr folder, Totals* t) {
  // The folder is taken by value, so the coroutine's frame holds its own reference across the
  // waits below.
  auto query = folder->CreateFileQueryWithOptions(scan_options());
  std::uint32_t index = 0;
  auto files = co_await query->GetFilesAsync(index, 10);
  note_thread(t);
  index += 10;
  // An empty page is the end mark. With 25 files the requests start at 0, 10, 20 and 30; the third
  // page holds 5 files and the fourth ends the loop.
  while (!files.empty()) {
    // The next page is requested before this one is worked through, so two requests on the same
    // query overlap.
    auto next = query->GetFilesAsync(index, 10);
    for (const auto& file : files) {
      auto op = file->Properties()->RetrievePropertiesAsync({"System.Size"});
      // This has to be read before the await, because afterwards the operation is finished in
      // either case.
      if (!op.done()) ++t->sizes_not_at_once;
      auto map = co_await std::move(op);
      note_thread(t);
      // A missing entry makes at() throw, and a value of another type makes std::get throw, so a
      // lost size cannot pass as zero bytes.
      t->bytes += std::get<std::uint64_t>(map->at("System.Size"));
      ++t->files;
      t->paths.push_back(file->Path());
    }
    files = co_await std::move(next);
    note_thread(t);
    index += 10;
  }
  auto subfolders = co_await folder->GetFoldersAsync();
  note_thread(t);
  for (const auto& sub : subfolders) {
    ++t->folders;
    // Awaited inside the loop, so one subtree is finished before the next begins and the shared
    // totals are not changed by two walks at once.
    co_await walk(sub, t);
  }
}

// Adds up whitespace-separated numbers and stops at the first thing that is not one. For du's
// "1234 /path" the sum is 1234 and the count 1, as the path ends the reading; empty text gives
// zero for both.
std::uint64_t sum_lines(const std::string& text, std::uint64_t* count = nullptr) {
  std::istringstream in(text);
  std::uint64_t sum = 0, n = 0, v = 0;
  while (in >> v) {
    sum += v;
    ++n;
  }
  if (count) *count = n;
  return sum;
}

// A deterministic tree: nested folders, files of varied sizes (zero bytes
// among them; large ones sparse), and the awkward entries a disk holds.
void build_tree(const std::string& root) {
  // A fixed seed and unsigned arithmetic, which wraps by definition, give the same tree in each
  // run. The low 8 bits are dropped and 24 kept, so next() returns 0 to 16777215.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xffffff;
  };
  std::vector<std::string> folders{root};
  for (int i = 1; i < 40; ++i) {
    // Parents are drawn from the folders made so far, which nests them to varied depths. For i = 1
    // the root is the sole choice, so root/dir1 is sure to exist for the link made in it below.
    const std::string parent = folders[next() % folders.size()];
    const std::string path = parent + "/dir" + std::to_string(i);
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
    folders.push_back(path);
  }
  for (int i = 0; i < 420; ++i) {
    const std::string folder = folders[next() % folders.size()];
    const std::uint32_t r = next();
    // The two special cases cannot meet, since a multiple of 20 ends in 0 and r % 50 == 1 makes it
    // end in 1. For example r = 40 gives 0 bytes, r = 51 gives 4294967296 + 51, more than 32 bits
    // can hold, and r = 70023 gives 23.
    std::uint64_t size = (r % 20 == 0) ? 0 : (r % 50 == 1 ? (std::uint64_t{1} << 32) + r : r % 70000);
    make_sparse_file(folder + "/file" + std::to_string(i) + (i % 3 ? ".dat" : ".txt"), size);
  }
  // A folder of exactly 25 files, an empty folder, a symbolic-link loop, a
  // link to a file, a dangling link, a named pipe and a name that is not UTF-8.
  ASSERT_EQ(::mkdir((root + "/many").c_str(), 0755), 0);
  // Starting the numbers at 100 keeps them three digits long, m100 to m124, so name order is
  // number order. Sizes run from 1000 to 1024.
  for (int i = 0; i < 25; ++i) make_sparse_file(root + "/many/m" + std::to_string(100 + i), 1000 + i);
  ASSERT_EQ(::mkdir((root + "/empty").c_str(), 0755), 0);
  // This link and the next lead back up the tree, so a walk that followed them would go round in
  // circles. As entries they count with the length of their target text: 1 byte here, 2 for "..".
  ASSERT_EQ(::symlink(".", (root + "/loop").c_str()), 0);
  ASSERT_EQ(::symlink("..", (root + "/dir1/up").c_str()), 0);
  ASSERT_EQ(::symlink("file0.txt", (root + "/link-to-file").c_str()), 0);
  ASSERT_EQ(::symlink("/nonexistent/target", (root + "/dangling").c_str()), 0);
  // A pipe is not a folder, so find's "! -type d" counts it and the walk has to list it as well.
  ASSERT_EQ(::mkfifo((root + "/pipe").c_str(), 0644), 0);
  // The byte 0xe9 followed by a dot is not valid UTF-8. The dot is also what ends the hex escape
  // in the source.
  write_file(root + "/caf\xe9.txt", "bytes");
}

// Installs the backend with default options before the test body runs.
struct ListingFixture : BackendFixture {
  ListingFixture() { install(); }
  StorageFolderPtr folder(const std::string& path) {
    // Making the object does not need the folder to exist: a missing one shows up as a failure
    // when it is listed.
    return platform::gnome::GnomeStorageFolder::for_path(backend.context, path);
  }
};

}  // namespace

TEST_F(ListingFixture, SizesAndCountsAgreeWithTheSystemTools) {
  // The tree gets a folder of its own, because root also holds the backend's app-data, which would
  // enter the counts.
  const std::string tree = root + "/tree";
  ASSERT_EQ(::mkdir(tree.c_str(), 0755), 0);
  build_tree(tree);
  // A failed ASSERT inside build_tree() returns from that function alone, so the test has to stop
  // itself here.
  if (HasFatalFailure()) return;

  Totals t;
  await_value(walk(folder(tree), &t));

  std::uint64_t expected_files = 0;
  // find does not follow symbolic links by default, so links count here with their own sizes, as
  // they do in the walk.
  const std::uint64_t expected_bytes =
      sum_lines(run_command({"find", tree, "!", "-type", "d", "-printf", "%s\n"}), &expected_files);
  std::uint64_t expected_folders = 0;
  // One "1" is printed per folder and the count is used, not the sum. The -mindepth option leaves
  // out the top folder, which the walk does not count either.
  sum_lines(run_command({"find", tree, "-mindepth", "1", "-type", "d", "-printf", "1\n"}), &expected_folders);
  const std::uint64_t folder_bytes = sum_lines(run_command({"find", tree, "-type", "d", "-printf", "%s\n"}));
  const std::uint64_t du_total = sum_lines(run_command({"du", "--apparent-size", "-b", "-s", tree}));

  EXPECT_EQ(t.files, expected_files);
  EXPECT_EQ(t.bytes, expected_bytes);
  EXPECT_EQ(t.folders, expected_folders) << "symbolic links to folders are not folders";
  // du's total is expected to include the sizes of the folders themselves, which the walk does not
  // add up, so they are added here.
  EXPECT_EQ(t.bytes + folder_bytes, du_total);
  EXPECT_EQ(t.sizes_not_at_once, 0u) << "every listed file's size is at hand";
  EXPECT_EQ(t.off_ui, 0u);
}

// A folder big enough that its size reads are shared out among the workers gives every size, and
// only the sizes of its own entries, as a plain walk does.
TEST_F(ListingFixture, ABigFolderReadAcrossWorkersGivesEverySize) {
  const std::string big = root + "/big";
  ASSERT_EQ(::mkdir(big.c_str(), 0755), 0);
  // Sizes differ from file to file, from 1 for f0 to 24494 for f3499, so a size that is lost or
  // given twice changes the sum.
  for (int i = 0; i < 3500; ++i) make_sparse_file(big + "/f" + std::to_string(i), 1 + i * 7);
  ASSERT_EQ(::mkdir((big + "/sub").c_str(), 0755), 0);
  // Belongs to the subfolder: it adds 5 bytes to the walk's total, but must come after the files
  // of the big folder itself.
  make_sparse_file(big + "/sub/inner", 5);
  ASSERT_EQ(::symlink("f1", (big + "/link").c_str()), 0);
  ASSERT_EQ(::symlink("/nonexistent/target", (big + "/dangling").c_str()), 0);

  Totals t;
  await_value(walk(folder(big), &t));
  std::uint64_t expected_files = 0;
  const std::uint64_t expected_bytes =
      sum_lines(run_command({"find", big, "!", "-type", "d", "-printf", "%s\n"}), &expected_files);
  EXPECT_EQ(t.files, expected_files);
  EXPECT_EQ(t.bytes, expected_bytes);
  EXPECT_EQ(t.folders, 1u);
  // The first 3502 paths are the 3500 files and the two links; sub/inner follows them. The order
  // is by bytes, so f10 comes before f2.
  EXPECT_TRUE(std::is_sorted(t.paths.begin(), t.paths.begin() + 3502)) << "the folder's files in name order";
}

TEST_F(ListingFixture, PagesComeInNameOrderAndEndWithAnEmptyPage) {
  // Created from f124 down to f100, so the order of creation cannot pass for name order.
  for (int i = 24; i >= 0; --i) write_file(root + "/f" + std::to_string(100 + i), std::string(i, 'x'));
  ASSERT_EQ(::mkdir((root + "/sub").c_str(), 0755), 0);
  auto query = folder(root)->CreateFileQueryWithOptions(scan_options());
  std::vector<std::string> names;
  for (std::uint32_t start : {0u, 10u, 20u, 30u}) {
    auto page = await_value(query->GetFilesAsync(start, 10));
    // The 25 files give pages of 10, 10, 5 and 0; sub is not among them.
    EXPECT_EQ(page.size(), start < 20 ? 10u : start == 20 ? 5u : 0u) << "page at " << start;
    for (const auto& f : page) names.push_back(f->Name());
  }
  ASSERT_EQ(names.size(), 25u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.front(), "f100");
  // A page far beyond the end, and a page of zero files, are empty too.
  EXPECT_TRUE(await_value(query->GetFilesAsync(1000, 10)).empty());
  EXPECT_TRUE(await_value(query->GetFilesAsync(0, 0)).empty());
}

TEST_F(ListingFixture, FileTypeFilterIgnoresCase) {
  for (const char* name : {"a.jpg", "b.JPG", "c.png", "d", "e.jpeg"}) write_file(root + "/" + name, "x");
  QueryOptions options(CommonFileQuery::DefaultQuery, {".jpg"});
  auto files = await_value(folder(root)->CreateFileQueryWithOptions(options)->GetFilesAsync(0, 10));
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f->Name());
  // The filter compares the whole extension, so .jpeg does not match .jpg, and neither does a name
  // without a dot.
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.JPG"}));
}

TEST_F(ListingFixture, SymbolicLinkLoopIsNotFollowed) {
  ASSERT_EQ(::mkdir((root + "/a").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("..", (root + "/a/back").c_str()), 0);
  // An absolute link from root to itself, whose target text is therefore the path of root.
  ASSERT_EQ(::symlink(root.c_str(), (root + "/self").c_str()), 0);
  auto subfolders = await_value(folder(root)->GetFoldersAsync());
  std::vector<std::string> names;
  for (const auto& f : subfolders) names.push_back(f->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "app-data"}));
  EXPECT_TRUE(await_value(subfolders[0]->GetFoldersAsync()).empty()) << "a/back is a link, not a folder";
  // The links are entries of their folders, with their own (link) sizes.
  auto files = await_value(folder(root)->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]->Name(), "self");
  auto size = await_value(files[0]->Properties()->RetrievePropertiesAsync({"System.Size"}));
  // The link's own size is the length of its target text, so this would differ if the size were
  // read through the link.
  EXPECT_EQ(std::get<std::uint64_t>(size->at("System.Size")), root.size());
}

TEST_F(ListingFixture, NameThatIsNotUtf8KeepsItsBytesInThePath) {
  const std::string raw = "caf\xe9 \xff.txt";
  write_file(root + "/" + raw, "hello");
  auto files = await_value(folder(root)->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
  ASSERT_EQ(files.size(), 1u);
  const auto& file = files[0];
  EXPECT_EQ(file->Path(), root + "/" + raw) << "the path holds the file's own bytes";
  const std::string name = file->Name();
  EXPECT_TRUE(g_utf8_validate(name.c_str(), -1, nullptr)) << "the shown name is readable text";
  // rfind from position 0 tests for a prefix: the readable start of the name survives whatever
  // replaces the bad bytes.
  EXPECT_EQ(name.rfind("caf", 0), 0u);
  EXPECT_EQ(file->FileType(), ".txt");
  EXPECT_TRUE(g_utf8_validate(file->DisplayName().c_str(), -1, nullptr));
  EXPECT_EQ(file->DisplayName() + file->FileType(), name) << "the shown name splits into base and type";
  // The path reaches the file: its bytes read back.
  auto stream = await_value(file->OpenReadAsync());
  EXPECT_EQ(stream->Size(), 5u);
  // Asking for 16 bytes of a 5-byte file gives a short read, not a failure.
  auto bytes = await_value(stream->ReadAsync(16));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
}

TEST_F(ListingFixture, NamesAndTypes) {
  struct Case {
    const char* name;
    const char* display_name;
    const char* type;
  };
  // The type starts at the last dot, with its case kept. A dot that begins or ends the name does
  // not start a type, so .profile and "trailing." have none.
  const Case cases[] = {
      {"photo.jpg", "photo", ".jpg"}, {"report.final.PDF", "report.final", ".PDF"},
      {"noext", "noext", ""},         {".profile", ".profile", ""},
      {"trailing.", "trailing.", ""}, {"archive.tar.gz", "archive.tar", ".gz"},
  };
  for (const auto& c : cases) write_file(root + "/" + c.name, "x");
  auto files = await_value(folder(root)->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
  ASSERT_EQ(files.size(), std::size(cases));
  for (const auto& c : cases) {
    // Looked up by name because the listing is sorted and does not follow the order of the table;
    // .profile, for one, comes first.
    auto it = std::find_if(files.begin(), files.end(),
                           [&](const StorageFilePtr& f) { return f->Name() == c.name; });
    ASSERT_NE(it, files.end()) << c.name;
    EXPECT_EQ((*it)->DisplayName(), c.display_name) << c.name;
    EXPECT_EQ((*it)->FileType(), c.type) << c.name;
  }
  auto text = std::find_if(files.begin(), files.end(),
                           [](const StorageFilePtr& f) { return f->Name() == "photo.jpg"; });
  EXPECT_FALSE((*text)->DisplayType().empty()) << "a known type has a description";
}

// Every answer to a size request is a map of the caller's own, holding just
// the size, whatever an earlier caller still holds or did to its map.
TEST_F(ListingFixture, EachSizeAnswerIsAMapOfItsOwn) {
  write_file(root + "/a.bin", "abc");
  write_file(root + "/b.bin", "hello");
  auto files = await_value(folder(root)->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
  ASSERT_EQ(files.size(), 2u);
  auto size_of = [&](std::size_t i) {
    return await_value(files[i]->Properties()->RetrievePropertiesAsync({"System.Size"}));
  };
  using Map = platform::foundation::PropertyMap;
  const Map three{{"System.Size", std::uint64_t{3}}};
  const Map five{{"System.Size", std::uint64_t{5}}};
  // What holders do to their maps before they let go of them.
  const std::vector<std::function<void(Map&)>> changes{
      [](Map&) {},
      [](Map& m) { m["System.Extra"] = true; },
      [](Map& m) { m.clear(); },
      [](Map& m) { m["System.Size"] = std::string("changed"); },
      [](Map& m) {
        m.clear();
        m["System.Other"] = std::uint64_t{1};
      },
  };
  // Pairs a map still held with a copy of its contents at that moment, so later changes through
  // another answer would show.
  std::vector<std::pair<platform::foundation::PropertyMapPtr, Map>> held;
  // In rounds 0 and 2 the changed maps are let go at the end of each pass; round 1 keeps one of
  // the two. If a released map were handed out again with "System.Extra" still in it, the next
  // comparison with three would fail.
  for (int round = 0; round < 3; ++round) {
    for (const auto& change : changes) {
      auto a = size_of(0);
      auto b = size_of(1);
      ASSERT_TRUE(a && b);
      // Compares the pointers: two answers alive at the same time must not share one map.
      EXPECT_NE(a, b);
      EXPECT_EQ(*a, three);
      EXPECT_EQ(*b, five);
      change(*a);
      change(*b);
      // Some answers stay held: later answers are other maps.
      if (round == 1) held.emplace_back(a, *a);
    }
  }
  for (const auto& [map, as_left] : held)
    EXPECT_EQ(*map, as_left) << "a held map is left as its holder left it";
  // Names without the size give an empty map; the size among others, just the size.
  EXPECT_TRUE(await_value(files[0]->Properties()->RetrievePropertiesAsync({"System.Unknown"}))->empty());
  EXPECT_EQ(*await_value(files[0]->Properties()->RetrievePropertiesAsync({"System.Unknown", "System.Size"})),
            three);
}

// Failures carry the system's text and the item's path.
struct ListingWithoutLookAhead : BackendFixture {
  ListingWithoutLookAhead() {
    platform::gnome::StorageOptions options;
    // With nothing listed ahead, a subfolder is read when the test asks for it, so a removal
    // before that is noticed.
    options.ahead_depth = 0;
    options.ahead_width = 0;
    // The hook deletes the file between the reading of its name and the reading of its size, a
    // moment a test could not otherwise hit reliably. Other names pass untouched.
    options.before_entry_stat = [](const std::string& folder, const std::string& name) {
      if (name == "vanishing.txt") ::unlink((folder + "/" + name).c_str());
    };
    install(options);
  }
  StorageFolderPtr folder(const std::string& path) {
    return platform::gnome::GnomeStorageFolder::for_path(backend.context, path);
  }
};

TEST_F(ListingWithoutLookAhead, FolderRemovedBeforeItIsListedFailsNamingIt) {
  ASSERT_EQ(::mkdir((root + "/doomed").c_str(), 0755), 0);
  write_file(root + "/doomed/x", "x");
  auto subfolders = await_value(folder(root)->GetFoldersAsync());
  auto doomed = std::find_if(subfolders.begin(), subfolders.end(),
                             [](const StorageFolderPtr& f) { return f->Name() == "doomed"; });
  ASSERT_NE(doomed, subfolders.end());
  remove_tree(root + "/doomed");
  const std::string expected = "No such file or directory: " + root + "/doomed";
  // Both ways of listing have to report the failure; the first must not leave an empty listing
  // behind for the second.
  EXPECT_EQ(await_failure((*doomed)->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10)),
            expected);
  EXPECT_EQ(await_failure((*doomed)->GetFoldersAsync()), expected);
}

TEST_F(ListingWithoutLookAhead, UnreadableFolderFailsNamingIt) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: a folder without permissions is still readable";
  // Mode 0000 takes away even the owner's right to read the folder, though root would still get
  // in, hence the skip above.
  ASSERT_EQ(::mkdir((root + "/locked").c_str(), 0000), 0);
  EXPECT_EQ(await_failure(folder(root + "/locked")->GetFoldersAsync()),
            "Permission denied: " + root + "/locked");
}

TEST_F(ListingWithoutLookAhead, FileThatVanishesBeforeItsSizeIsReadFailsNamingIt) {
  write_file(root + "/kept.txt", "1234");
  write_file(root + "/vanishing.txt", "12345678");
  auto files = await_value(folder(root)->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
  // The vanished file stays in the page: its failure belongs to its own size request and does not
  // spoil the listing or the size of its neighbour.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0]->Name(), "kept.txt");
  EXPECT_EQ(files[1]->Name(), "vanishing.txt");
  auto kept = files[0]->Properties()->RetrievePropertiesAsync({"System.Size"});
  ASSERT_TRUE(kept.done());
  EXPECT_EQ(std::get<std::uint64_t>(kept.get()->at("System.Size")), 4u);
  EXPECT_EQ(await_failure(files[1]->Properties()->RetrievePropertiesAsync({"System.Size"})),
            "No such file or directory: " + root + "/vanishing.txt");
}

TEST_F(ListingFixture, FileRemovedAfterListingFailsToOpenNamingIt) {
  write_file(root + "/gone.bin", "abc");
  auto files = await_value(folder(root)->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(::unlink((root + "/gone.bin").c_str()), 0);
  EXPECT_EQ(await_failure(files[0]->OpenReadAsync()), "No such file or directory: " + root + "/gone.bin");
  // Fails although the listing was made with sizes prefetched: basic properties are read from the
  // file again.
  EXPECT_EQ(await_failure(files[0]->GetBasicPropertiesAsync()),
            "No such file or directory: " + root + "/gone.bin");
}

TEST_F(ListingFixture, NamedPipeIsListedButNotOpened) {
  ASSERT_EQ(::mkfifo((root + "/pipe").c_str(), 0644), 0);
  auto files = await_value(folder(root)->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
  ASSERT_EQ(files.size(), 1u);
  // Opening a pipe for reading normally blocks until a writer appears, so it has to be turned down
  // by kind.
  EXPECT_EQ(await_failure(files[0]->OpenReadAsync()), "Not a regular file: " + root + "/pipe");
}

TEST_F(ListingFixture, MissingFolderFailsButAMissingLibraryIsEmpty) {
  const std::string missing = root + "/not-there";
  EXPECT_EQ(await_failure(folder(missing)->GetFoldersAsync()), "No such file or directory: " + missing);
  // The last argument marks a folder that may be absent: the same path that failed above now lists
  // as empty.
  auto library = platform::gnome::GnomeStorageFolder::for_path(backend.context, missing, true);
  EXPECT_TRUE(await_value(library->GetFoldersAsync()).empty());
  EXPECT_TRUE(await_value(library->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10)).empty());
}

TEST_F(ListingFixture, ListingIsFreshOnceBothUsesHaveTakenIt) {
  auto f = folder(root);
  auto first = f->CreateFileQueryWithOptions(scan_options());
  // Waiting here makes sure the listing is finished before late.txt is written. The query made
  // above and this call are the two uses that share it.
  EXPECT_EQ(await_value(f->GetFoldersAsync()).size(), 1u);  // app-data
  write_file(root + "/late.txt", "x");
  EXPECT_TRUE(await_value(first->GetFilesAsync(0, 10)).empty())
      << "a query keeps the listing it was made with";
  EXPECT_EQ(await_value(f->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10)).size(), 1u);
}

TEST_F(ListingFixture, OperationsWaitingAtShutdownAreAbandoned) {
  write_file(root + "/x", "x");
  auto query = folder(root)->CreateFileQueryWithOptions(scan_options());
  // The main loop does not run between this request and shutdown(), so the request is still open
  // when the backend goes.
  auto page = query->GetFilesAsync(0, 10);
  shutdown();
  EXPECT_EQ(page.Status(), platform::foundation::AsyncStatus::Abandoned);
  // A storage object that outlives its backend fails, it does not crash.
  EXPECT_NE(await_failure(query->GetFilesAsync(0, 10)).find("shut down"), std::string::npos);
}

TEST_F(ListingFixture, LookAheadKeepsItsDepthDownALongChain) {
  // c0/c1/.../c7, a file in each: deeper than the look-ahead reaches from the top.
  std::string path = root;
  // Makes eight nested folders, c0 to c7, with one file in each.
  for (int level = 0; level < 8; ++level) {
    path += "/c" + std::to_string(level);
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    write_file(path + "/f.txt", std::to_string(level));
  }
  auto enter = [](const platform::storage::StorageFolderPtr& parent, const std::string& name) {
    for (const auto& sub : await_value(parent->GetFoldersAsync()))
      if (sub->Name() == name) return sub;
    // ADD_FAILURE is used because the ASSERT macros return nothing and would not compile in a
    // lambda that returns a value.
    ADD_FAILURE() << "no " << name;
    return platform::storage::StorageFolderPtr();
  };
  platform::storage::StorageFolderPtr at = folder(root);
  // Entering c0, c1 and c2 lists root, c0 and c1. The folder c2 is reached but not yet asked for
  // its contents.
  for (int level = 0; level <= 2; ++level) at = enter(at, "c" + std::to_string(level));
  ASSERT_TRUE(at);
  // Give the workers a moment, then take away everything below c2: the
  // levels the walk reaches next were listed before anyone asked.
  pump_until([] { return false; }, std::chrono::milliseconds(300));
  remove_tree(root + "/c0/c1/c2/c3");
  // Entering c3 and c4 needs the listings of c2 and c3, and the query below needs that of c4. On
  // disk c3 and what was under it are gone, so these answers can only come from listings made
  // ahead.
  for (int level = 3; level <= 4; ++level) at = enter(at, "c" + std::to_string(level));
  ASSERT_TRUE(at);
  auto files = await_value(at->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]->Name(), "f.txt");
}

TEST_F(ListingFixture, SubfoldersAreListedAheadOfTheWalk) {
  ASSERT_EQ(::mkdir((root + "/first").c_str(), 0755), 0);
  write_file(root + "/first/one.txt", "1");
  auto subfolders = await_value(folder(root)->GetFoldersAsync());
  ASSERT_EQ(subfolders.size(), 2u);  // app-data, first
  // Give the workers a moment, then take the folder away: its listing was
  // made before anyone asked for it.
  pump_until([] { return false; }, std::chrono::milliseconds(200));
  remove_tree(root + "/first");
  // Index 1 is "first", as app-data sorts before it.
  auto files = await_value(subfolders[1]->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]->Name(), "one.txt");
}
