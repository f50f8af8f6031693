/*
 * Checks the in-memory storage that stands in for the platform's files and folders, so that tests
 * built on it can rely on its paging, properties, faults, deletion and timing. Tests build a tree
 * through nodes and then act on it through the platform's file and folder interfaces. An operation
 * is requested first, its completion is queued, and running the world delivers it; result_of joins
 * these steps. Faults are set on single nodes and can be healed, and a log keeps the requests for
 * comparison.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/fake/FakeWorld.h"
#include "platform/foundation/FireAndForget.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/QueryOptions.h"

using namespace platform::foundation;
using namespace platform::storage;
using platform::fake::FakeStorageFault;
using platform::fake::FakeStorageNode;
using platform::fake::FakeStorageService;
using platform::fake::FakeWorld;
using Kind = platform::fake::FakeWorldCall::Kind;
using Pages = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

namespace {

// The paging test below compares the logged form of these options word for word, so a change here
// must be made there too.
QueryOptions scan_options() {
  QueryOptions options(CommonFileQuery::DefaultQuery, {"*"});
  options.IndexerOption_(IndexerOption::UseIndexerWhenAvailable);
  options.SetPropertyPrefetch(PropertyPrefetchOptions::BasicProperties, {"System.Size"});
  return options;
}

// Pages through a folder's files as the scan does: ten at a time, the next
// page requested before the page in hand is processed, until an empty page.
IAsyncOperation<std::vector<std::string>> list_like_the_scan(StorageFolderPtr folder) {
  auto query = folder->CreateFileQueryWithOptions(scan_options());
  std::uint32_t index = 0;
  // The index grows by the page length and not by the number of files received. For 25 files the
  // starts are 0, 10, 20 and 30, and the empty page at 30 ends the loop.
  auto files = co_await query->GetFilesAsync(index, 10);
  index += 10;
  std::vector<std::string> seen;
  // (A braced list of string literals inside a coroutine trips GCC 12.)
  const std::vector<std::string> size_name{"System.Size"};
  while (!files.empty()) {
    // Requested here but awaited only after the inner loop, which puts its log entry ahead of this
    // page's size reads.
    auto next = query->GetFilesAsync(index, 10);
    for (const auto& file : files) {
      auto map = co_await file->Properties()->RetrievePropertiesAsync(size_name);
      // std::get throws unless the entry holds an unsigned 64-bit number, so a wrong type would
      // not pass unnoticed.
      seen.push_back(file->Name() + "=" + std::to_string(std::get<std::uint64_t>(map->at("System.Size"))));
    }
    files = co_await std::move(next);
    index += 10;
  }
  co_return seen;
}

// Delivers all that is queued and then takes the result; a failed operation throws from get. The
// check for completion is an EXPECT because a fatal gtest assertion cannot be used in a function
// that returns a value.
template <class T>
T result_of(FakeWorld& world, IAsyncOperation<T> op) {
  world.run();
  EXPECT_TRUE(op.done());
  return op.get();
}

struct FakeStorageTest : ::testing::Test {
  FakeWorld world;
  // Bound to the world declared above it; members are initialized in that order, so the two must
  // not be swapped.
  FakeStorageService& fs = world.storage();
};

}  // namespace

TEST_F(FakeStorageTest, PagingAsTheScanUsesIt) {
  struct Case {
    std::size_t files;
    Pages pages;
  };
  const Case cases[] = {
      {25, {{0, 10}, {10, 10}, {20, 10}, {30, 10}}},
      {10, {{0, 10}, {10, 10}}},
      {11, {{0, 10}, {10, 10}, {20, 10}}},
      {0, {{0, 10}}},
  };
  // The cases share one world and one log. Each has its own folder path, which keeps its page
  // requests apart from the others.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    const std::string path = "/data/n" + std::to_string(c.files);
    // The file in sub is a decoy: it must not appear in the listing of its parent.
    fs.folder(path).add_files(c.files, 7).add_folder("sub").add_file("deep.dat", 1);
    auto op = list_like_the_scan(fs.storage_folder(path));
    const auto seen = result_of(world, std::move(op));
    EXPECT_EQ(world.log().page_requests(path), c.pages);
    ASSERT_EQ(seen.size(), c.files) << "only the folder's own files";
    // front and back are undefined on an empty vector, so the case without files skips them.
    if (c.files) {
      EXPECT_EQ(seen.front(), "file000.dat=7");
      // Names are padded to three digits: 10 files end with "file00" and "9", 25 files with
      // "file0" and "24".
      EXPECT_EQ(seen.back(),
                "file" + std::string(c.files - 1 < 10 ? "00" : "0") + std::to_string(c.files - 1) + ".dat=7");
    }
  }
  // The first entry belongs to the first case, the folder with 25 files.
  EXPECT_EQ(world.log().texts(Kind::CreateFileQuery).front(),
            "CreateFileQuery /data/n25 DefaultQuery filter=* indexer=UseIndexerWhenAvailable "
            "prefetch=BasicProperties:System.Size");
}

// The folder lists 14 files: file000 to file011 at 0 to 11, Photo.JPG at 12 and noext at 13. A
// page of ten from index 4 takes 4 to 13, so its ninth entry is Photo.JPG.
TEST_F(FakeStorageTest, PagesSliceTheFilteredListInOrder) {
  auto& dir = fs.folder("/p");
  dir.add_files(12, 1);
  dir.add_file("Photo.JPG", 5);
  dir.add_file("noext", 5);
  auto query = fs.storage_folder("/p")->CreateFileQueryWithOptions(scan_options());
  auto page = result_of(world, query->GetFilesAsync(4, 10));
  ASSERT_EQ(page.size(), 10u);
  EXPECT_EQ(page.front()->Name(), "file004.dat");
  EXPECT_EQ(page[8]->Name(), "Photo.JPG");
  EXPECT_EQ(page.back()->Name(), "noext");
  EXPECT_EQ(result_of(world, query->GetFilesAsync(13, 10)).size(), 1u);
  // A start just past the last file gives an empty page and no error, which is what ends a paging
  // loop.
  EXPECT_TRUE(result_of(world, query->GetFilesAsync(14, 10)).empty());

  // The filter ignores case, as ".jpg" finds Photo.JPG, while the path keeps its own spelling.
  auto jpegs = fs.storage_folder("/p")->CreateFileQueryWithOptions(
      QueryOptions(CommonFileQuery::DefaultQuery, {".jpg"}));
  auto only = result_of(world, jpegs->GetFilesAsync(0, 10));
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0]->Path(), "/p/Photo.JPG");
}

// Covers what a file or folder reports at once, such as name and type, and what has to be
// requested, such as media properties, dates and thumbnails.
TEST_F(FakeStorageTest, FileAndFolderFacts) {
  fs.folder("/p").add_folder("Sub");
  auto& photo =
      fs.file("/p/holiday.photo.jpg", 3000)
          .with_image(1920, 1080)
          .with_accessed(DateTime{std::chrono::system_clock::time_point(std::chrono::hours(24 * 365)),
                                  std::chrono::minutes(60)});
  photo.with_thumbnail({1, 2, 3});
  fs.file("/p/song.mp3", 10).with_music(std::chrono::seconds(205), 127999);
  fs.file("/p/clip.mp4", 10).with_video(std::chrono::hours(25), 8000000).with_display_type("MP4 Video");
  fs.file("/p/README", 0);

  auto file = fs.storage_file("/p/holiday.photo.jpg");
  EXPECT_EQ(file->Path(), "/p/holiday.photo.jpg");
  EXPECT_EQ(file->Name(), "holiday.photo.jpg");
  // Only the last extension is cut off, so the inner dot stays.
  EXPECT_EQ(file->DisplayName(), "holiday.photo");
  EXPECT_EQ(file->FileType(), ".jpg");
  // Built from the extension in capitals if no display type is set. A file without an extension is
  // just "File", and a type given with with_display_type wins.
  EXPECT_EQ(file->DisplayType(), "JPG File");
  EXPECT_EQ(fs.storage_file("/p/README")->FileType(), "");
  EXPECT_EQ(fs.storage_file("/p/README")->DisplayType(), "File");
  EXPECT_EQ(fs.storage_file("/p/clip.mp4")->DisplayType(), "MP4 Video");
  EXPECT_EQ(fs.storage_folder("/p/Sub")->Name(), "Sub");
  EXPECT_EQ(fs.storage_folder("/p/Sub")->Path(), "/p/Sub");
  EXPECT_EQ(fs.storage_file("/p/README"), fs.storage_file("/p/README")) << "one object per item while held";

  auto image = result_of(world, file->Properties()->GetImagePropertiesAsync());
  EXPECT_EQ(image.Width, 1920u);
  EXPECT_EQ(image.Height, 1080u);
  auto music = result_of(world, fs.storage_file("/p/song.mp3")->Properties()->GetMusicPropertiesAsync());
  EXPECT_EQ(music.Duration, std::chrono::seconds(205));
  EXPECT_EQ(music.Bitrate, 127999u);
  auto video = result_of(world, fs.storage_file("/p/clip.mp4")->Properties()->GetVideoPropertiesAsync());
  EXPECT_EQ(video.Duration, std::chrono::hours(25));

  auto basic = result_of(world, file->GetBasicPropertiesAsync());
  EXPECT_EQ(basic->Size(), 3000u);
  auto accessed = result_of(world, basic->RetrievePropertiesAsync({"System.DateAccessed"}));
  // The whole value must come back as it was set, its 60-minute offset included.
  EXPECT_EQ(std::get<DateTime>(accessed->at("System.DateAccessed")), photo.accessed);

  auto thumb = result_of(world, file->GetScaledImageAsThumbnailAsync(ThumbnailMode::ListView, 190,
                                                                     ThumbnailOptions::UseCurrentScale));
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->Size(), 3u);
  // The log writes the mode and the options as the numbers of their enum values.
  EXPECT_EQ(world.log().texts(Kind::GetThumbnail).back(),
            "GetThumbnail /p/holiday.photo.jpg mode=4 size=190 options=4");
  // The operation succeeds with a null result, so a caller has to test the pointer even when
  // nothing failed.
  EXPECT_EQ(result_of(world, fs.storage_file("/p/song.mp3")
                                 ->GetScaledImageAsThumbnailAsync(ThumbnailMode::ListView, 190,
                                                                  ThumbnailOptions::UseCurrentScale)),
            nullptr)
      << "no thumbnail bytes: no thumbnail";

  // The files of /p are not listed here, only its direct subfolder.
  auto sub = result_of(world, fs.storage_folder("/p")->GetFoldersAsync());
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0]->Path(), "/p/Sub");
}

// Naming the deepest folder also creates the ones above it, so C:\Windows can be opened by itself.
// Paths of its children are joined with the separator of a drive path and not with a slash.
TEST_F(FakeStorageTest, DrivePathsJoinWithBackslashes) {
  fs.folder("C:\\Windows\\System32");
  auto windows = fs.storage_folder("C:\\Windows");
  EXPECT_EQ(windows->Path(), "C:\\Windows");
  EXPECT_EQ(windows->Name(), "Windows");
  auto sub = result_of(world, windows->GetFoldersAsync());
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0]->Path(), "C:\\Windows\\System32");
}

// A folder's own value goes before the one of the world, which serves the folders that have none.
TEST_F(FakeStorageTest, FreeSpaceOfTheWorldOrOfOneFolder) {
  fs.free_space = 12345;
  fs.folder("/usb").with_free_space(99);
  auto free_of = [&](const std::string& path) {
    auto map = result_of(
        world, fs.storage_folder(path)->Properties()->RetrievePropertiesAsync({"System.FreeSpace"}));
    return std::get<std::uint64_t>(map->at("System.FreeSpace"));
  };
  EXPECT_EQ(free_of(std::string(FakeStorageService::kLocalFolder)), 12345u);
  EXPECT_EQ(free_of("/usb"), 99u);
}

// Each fault fails its operation with the platform's error, naming the item,
// and only on the item it was switched on for.
TEST_F(FakeStorageTest, FailingFaultsFailWithTheItemsPath) {
  // on_file says whether the fault is set on f.jpg or on its folder. act gets handles to both and
  // performs the one operation that the fault must break.
  struct Case {
    FakeStorageFault fault;
    bool on_file;
    std::function<void(FakeWorld&, StorageFolderPtr, StorageFilePtr)> act;
  };
  // A file query fails in the call that creates it, so that case needs no run. The others fail
  // when the result is taken.
  const Case cases[] = {
      {FakeStorageFault::FileQuery, false,
       [](FakeWorld&, StorageFolderPtr d, StorageFilePtr) { d->CreateFileQueryWithOptions(scan_options()); }},
      {FakeStorageFault::PageRequest, false,
       [](FakeWorld& w, StorageFolderPtr d, StorageFilePtr) {
         // Creating the query still works under this fault; only the page fails.
         result_of(w, d->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
       }},
      {FakeStorageFault::FolderListing, false,
       [](FakeWorld& w, StorageFolderPtr d, StorageFilePtr) { result_of(w, d->GetFoldersAsync()); }},
      {FakeStorageFault::FreeSpaceRead, false,
       [](FakeWorld& w, StorageFolderPtr d, StorageFilePtr) {
         result_of(w, d->Properties()->RetrievePropertiesAsync({"System.FreeSpace"}));
       }},
      {FakeStorageFault::Delete, false,
       [](FakeWorld& w, StorageFolderPtr d, StorageFilePtr) {
         auto op = d->DeleteAsync(StorageDeleteOption::Default);
         w.run();
         op.get();
       }},
      {FakeStorageFault::SizeRead, true,
       [](FakeWorld& w, StorageFolderPtr, StorageFilePtr f) {
         result_of(w, f->Properties()->RetrievePropertiesAsync({"System.Size"}));
       }},
      {FakeStorageFault::OpenRead, true,
       [](FakeWorld& w, StorageFolderPtr, StorageFilePtr f) { result_of(w, f->OpenReadAsync()); }},
      {FakeStorageFault::StreamRead, true,
       [](FakeWorld& w, StorageFolderPtr, StorageFilePtr f) {
         // The stream opens normally and the error comes with the first read.
         auto stream = result_of(w, f->OpenReadAsync());
         result_of(w, stream->ReadAsync(4));
       }},
      {FakeStorageFault::Thumbnail, true,
       [](FakeWorld& w, StorageFolderPtr, StorageFilePtr f) {
         result_of(w, f->GetScaledImageAsThumbnailAsync(ThumbnailMode::ListView, 190,
                                                        ThumbnailOptions::UseCurrentScale));
       }},
      {FakeStorageFault::MediaProperties, true,
       [](FakeWorld& w, StorageFolderPtr, StorageFilePtr f) {
         result_of(w, f->Properties()->GetVideoPropertiesAsync());
       }},
      {FakeStorageFault::BasicProperties, true,
       [](FakeWorld& w, StorageFolderPtr, StorageFilePtr f) { result_of(w, f->GetBasicPropertiesAsync()); }},
      {FakeStorageFault::Delete, true,
       [](FakeWorld& w, StorageFolderPtr, StorageFilePtr f) {
         auto op = f->DeleteAsync(StorageDeleteOption::Default);
         w.run();
         op.get();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_string(c.fault));
    // A new world for each case, so a deletion or a fault left by one cannot reach the next.
    FakeWorld w;
    auto& bad = w.storage().folder("/bad");
    bad.add_file("f.jpg", 100).with_content("abcdef");
    // A twin of the bad folder with the same file, so the same action can show that the fault
    // stays on its own item.
    auto& good = w.storage().folder("/good");
    good.add_file("f.jpg", 100).with_content("abcdef");
    (c.on_file ? *bad.child("f.jpg") : bad).fail(c.fault, ErrorCode::AccessDenied);
    const std::string bad_path = c.on_file ? "/bad/f.jpg" : "/bad";

    try {
      c.act(w, w.storage().storage_folder("/bad"), w.storage().storage_file("/bad/f.jpg"));
      // Reached only if act returns normally, and so catches a fault that has no effect.
      ADD_FAILURE() << "did not fail";
    } catch (const PlatformError& e) {
      // The code passed to fail must come back unchanged in the error.
      EXPECT_EQ(e.code(), ErrorCode::AccessDenied);
      EXPECT_NE(std::string(e.what()).find(bad_path), std::string::npos) << e.what();
    }
    EXPECT_NO_THROW(c.act(w, w.storage().storage_folder("/good"), w.storage().storage_file("/good/f.jpg")));
    EXPECT_TRUE(w.storage().exists(bad_path)) << "a failed operation changes nothing";
    bad.heal(c.fault);
    // For a file case the fault sits on the child, so healing the folder alone would leave it on.
    if (c.on_file) bad.child("f.jpg")->heal(c.fault);
    // Comes last because the healed delete cases really remove their item, after which the check
    // that it still exists could not hold.
    EXPECT_NO_THROW(c.act(w, w.storage().storage_folder("/bad"), w.storage().storage_file("/bad/f.jpg")))
        << "healed";
  }
}

// The fault is tied to the page that starts at 10. The page at 20 still brings the last five of 25
// files through the same query, so a failed page does not spoil the query.
TEST_F(FakeStorageTest, APageFaultCanHitOnePageOnly) {
  fs.folder("/p").add_files(25, 1).fail_page_at(10, ErrorCode::NotFound);
  auto query = fs.storage_folder("/p")->CreateFileQueryWithOptions(scan_options());
  EXPECT_EQ(result_of(world, query->GetFilesAsync(0, 10)).size(), 10u);
  auto failing = query->GetFilesAsync(10, 10);
  world.run();
  try {
    failing.get();
    ADD_FAILURE();
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.code(), ErrorCode::NotFound);
  }
  EXPECT_EQ(result_of(world, query->GetFilesAsync(20, 10)).size(), 5u);
}

// Faults that shape the property map rather than fail the request.
TEST_F(FakeStorageTest, PropertyMapFaults) {
  auto& dir = fs.folder("/p");
  dir.add_file("a", 42);
  // Requests a new map at each call, so every check sees the faults as they are set at that
  // moment.
  auto size_entry = [&]() {
    return result_of(world, fs.storage_file("/p/a")->Properties()->RetrievePropertiesAsync({"System.Size"}));
  };
  EXPECT_EQ(std::get<std::uint64_t>(size_entry()->at("System.Size")), 42u);
  auto& file = *dir.child("a");

  file.fail(FakeStorageFault::SizeMissing);
  // The request succeeds and the map is there, but it has no entry, so a plain at() would throw.
  EXPECT_EQ(size_entry()->count("System.Size"), 0u);
  // The old fault is healed before the next is set, so each check sees the effect of one fault
  // alone.
  file.heal(FakeStorageFault::SizeMissing).fail(FakeStorageFault::SizeWrongType);
  EXPECT_EQ(std::get<std::string>(size_entry()->at("System.Size")), "42");
  file.heal(FakeStorageFault::SizeWrongType).fail(FakeStorageFault::SizeEmpty);
  // The entry exists but holds no value, which differs from a missing one: count would give 1
  // here.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(size_entry()->at("System.Size")));
  file.heal(FakeStorageFault::SizeEmpty);
  // Replaces the reported value altogether. A signed 42 is a different type from the usual
  // unsigned one, so std::get for the unsigned type would throw.
  file.size_value = PropertyValue{std::int64_t{42}};
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(size_entry()->at("System.Size")));

  auto free_map = [&]() {
    return result_of(world,
                     fs.storage_folder("/p")->Properties()->RetrievePropertiesAsync({"System.FreeSpace"}));
  };
  dir.fail(FakeStorageFault::FreeSpaceNullMap);
  // A null map differs from a map without the entry, checked next: the first must be tested before
  // any lookup.
  EXPECT_EQ(free_map(), nullptr);
  dir.heal(FakeStorageFault::FreeSpaceNullMap).fail(FakeStorageFault::FreeSpaceMissing);
  auto map = free_map();
  ASSERT_TRUE(map);
  EXPECT_EQ(map->count("System.FreeSpace"), 0u);

  file.fail(FakeStorageFault::DateAccessedMissing);
  auto basic = result_of(world, fs.storage_file("/p/a")->GetBasicPropertiesAsync());
  EXPECT_EQ(
      result_of(world, basic->RetrievePropertiesAsync({"System.DateAccessed"}))->count("System.DateAccessed"),
      0u);
}

// Deletion through handles: what it does and when, what the old handles answer afterwards, and how
// it takes a whole folder away.
TEST_F(FakeStorageTest, DeleteTakesTheItemOutOfTheTreeWhenItCompletes) {
  auto& dir = fs.folder("/p");
  dir.add_files(3, 1);
  dir.add_folder("sub").add_folder("deeper").add_file("x", 1);
  auto file = fs.storage_file("/p/file001.dat");
  auto sub = fs.storage_folder("/p/sub");

  auto del = file->DeleteAsync(StorageDeleteOption::Default);
  EXPECT_TRUE(fs.exists("/p/file001.dat")) << "nothing happens before the completion is delivered";
  world.run();
  EXPECT_NO_THROW(del.get());
  EXPECT_FALSE(fs.exists("/p/file001.dat"));
  auto page = result_of(
      world, fs.storage_folder("/p")->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10));
  ASSERT_EQ(page.size(), 2u);
  // The files behind the deleted one move up, so file002.dat now has index 1.
  EXPECT_EQ(page[1]->Name(), "file002.dat");

  // The handle outlives its file. A second delete is accepted as a call and fails only when its
  // result is taken.
  auto again = file->DeleteAsync(StorageDeleteOption::Default);
  world.run();
  try {
    again.get();
    ADD_FAILURE();
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.code(), ErrorCode::NotFound);
    EXPECT_NE(std::string(e.what()).find("/p/file001.dat"), std::string::npos);
  }
  auto size_of_gone = file->Properties()->RetrievePropertiesAsync({"System.Size"});
  world.run();
  EXPECT_THROW(size_of_gone.get(), PlatformError);

  // Fetched while the path still resolves. The reference is read again after the delete, so the
  // test relies on the node object outliving its place in the tree.
  auto& deeper = fs.node("/p/sub/deeper");
  auto del_folder = sub->DeleteAsync(StorageDeleteOption::Default);
  world.run();
  EXPECT_NO_THROW(del_folder.get());
  EXPECT_FALSE(fs.exists("/p/sub/deeper/x"));
  EXPECT_FALSE(deeper.exists()) << "the whole subtree is gone";
  EXPECT_TRUE(result_of(world, fs.storage_folder("/p")->GetFoldersAsync()).empty());
  // The log notes requests and not successes, so the failed second delete is listed as well.
  EXPECT_EQ(world.log().texts(Kind::Delete),
            (std::vector<std::string>{"Delete /p/file001.dat Default", "Delete /p/file001.dat Default",
                                      "Delete /p/sub Default"}));
}

// Both coroutines run up to their first wait as soon as they are called, which queues two
// completions. Each run_one then delivers exactly one, in the order of the calls.
TEST_F(FakeStorageTest, CompletionsArePostedInCallOrderAndResumeOnTheUiThread) {
  fs.folder("/p").add_files(2, 5);
  std::vector<std::string> order;
  std::thread::id resumed_on;
  auto folder = fs.storage_folder("/p");
  // What the coroutine needs comes in as parameters, which are copied into its frame. Captures
  // would stay in the lambda object, which a suspended coroutine does not keep alive.
  auto files_op = [](StorageFolderPtr f, std::vector<std::string>* log,
                     std::thread::id* on) -> fire_and_forget {
    auto page = co_await f->CreateFileQueryWithOptions(scan_options())->GetFilesAsync(0, 10);
    *on = std::this_thread::get_id();
    log->push_back("page " + std::to_string(page.size()));
  };
  auto folders_op = [](StorageFolderPtr f, std::vector<std::string>* log) -> fire_and_forget {
    co_await f->GetFoldersAsync();
    log->push_back("folders");
  };
  files_op(folder, &order, &resumed_on);
  folders_op(folder, &order);
  EXPECT_TRUE(order.empty()) << "never completed inline";
  EXPECT_EQ(world.ui().pending(), 2u);
  ASSERT_TRUE(world.ui().run_one());
  EXPECT_EQ(order, std::vector<std::string>{"page 2"});
  // The test thread pumps the queue itself, so the code after the wait must run on that same
  // thread.
  EXPECT_EQ(resumed_on, std::this_thread::get_id());
  ASSERT_TRUE(world.ui().run_one());
  EXPECT_EQ(order, (std::vector<std::string>{"page 2", "folders"}));
}

// A test acts between two waits: a page computed after a change sees it.
TEST_F(FakeStorageTest, ATestCanChangeTheTreeBetweenTwoWaits) {
  fs.folder("/p").add_files(12, 1);
  auto query = fs.storage_folder("/p")->CreateFileQueryWithOptions(scan_options());
  auto first = query->GetFilesAsync(0, 10);
  fs.node("/p/file000.dat").remove();  // after the request: the page was taken before
  EXPECT_EQ(result_of(world, std::move(first)).size(), 10u);
  // Eleven files remain, file001 to file011, so index 10 is file011.dat. file010.dat has slipped
  // to index 9 and is in neither page: a removal between two pages makes a paging reader miss a
  // file.
  auto second = result_of(world, query->GetFilesAsync(10, 10));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->Name(), "file011.dat");
}

// A coroutine still waiting when the world ends must have its frame destroyed, so its locals are
// released, and must not be resumed.
TEST(FakeWorldLifetime, PendingWaitsAreAbandonedWithTheWorld) {
  // The counter and the flag are declared outside the world's block, because the coroutine holds
  // pointers to them and its Tracker writes through one during the world's destruction.
  int alive = 0;
  bool resumed = false;
  struct Tracker {
    int* n;
    explicit Tracker(int* p) : n(p) { ++*n; }
    ~Tracker() { --*n; }
  };
  {
    FakeWorld world;
    world.storage().folder("/p");
    auto waits = [](StorageFolderPtr f, int* count, bool* flag) -> fire_and_forget {
      Tracker t(count);
      co_await f->GetFoldersAsync();
      *flag = true;
    };
    waits(world.storage().storage_folder("/p"), &alive, &resumed);
    // The coroutine has started and is held at its wait, with its Tracker alive.
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0) << "the waiting coroutine was destroyed";
  EXPECT_FALSE(resumed);
}
