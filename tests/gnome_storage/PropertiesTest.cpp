/*
 * Checks what the storage backend reports about real files and folders: free space, sizes, access
 * times, picture dimensions, thumbnails, streamed bytes and the library folders. A test writes its
 * own data, asks through the storage objects as the application would, and waits for the
 * asynchronous answer with await_value, or with await_failure where an error is expected. The
 * fixture installs the backend before a test body runs, so backend.context is ready to use. Only
 * the library test shuts that backend down and installs another with its own locations.
 */
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "GnomeTestSupport.h"
#include "backends/gnome/GnomeStorageFile.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "backends/gnome/MemoryStream.h"
#include "platform/storage/KnownFolders.h"

using namespace gnome_test;
using platform::storage::StorageFilePtr;

namespace {

struct PropertiesFixture : BackendFixture {
  PropertiesFixture() { install(); }
  // Passes no listed size, so a size asked of this file has to be read from the disk.
  StorageFilePtr file(const std::string& name) {
    return platform::gnome::GnomeStorageFile::for_path(backend.context, root + "/" + name);
  }
};

// ASSERT_TRUE leaves only this helper, not the test that called it, so a caller has to look at
// HasFatalFailure() before it uses the picture.
void write_png(const std::string& path, int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0x336699ff);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
}

}  // namespace

TEST_F(PropertiesFixture, FreeSpaceIsTheFileSystemsFreeBytes) {
  auto folder = platform::gnome::GnomeStorageFolder::for_path(backend.context, root);
  auto map = await_value(folder->Properties()->RetrievePropertiesAsync({"System.FreeSpace"}));
  const auto free = std::get<std::uint64_t>(map->at("System.FreeSpace"));
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(root.c_str(), &vfs), 0);
  // f_bavail counts blocks of f_frsize bytes, so 1,000 blocks of 4,096 bytes are 4,096,000 bytes
  // free.
  const double expected = static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize);
  // Other programs may write between the two readings, hence the slack of 1% plus 64 MiB.
  EXPECT_NEAR(static_cast<double>(free), expected, expected * 0.01 + 64.0 * 1024 * 1024);
  // A folder has no size of its own.
  EXPECT_EQ(await_value(folder->Properties()->RetrievePropertiesAsync({"System.Size"}))->count("System.Size"),
            0u);
}

TEST_F(PropertiesFixture, FileStoreAnswersTheListedSizeAtOnceAndOutlivesItsFile) {
  write_file(root + "/a.txt", "12345");
  // The size a listing found is answered without reading the file again.
  auto listed = platform::gnome::GnomeStorageFile::for_path(backend.context, root + "/a.txt", 777);
  // The listed size, 777, differs from the 5 bytes on disk, so the answer shows which of the two
  // was used. Dropping the file next leaves the store to live on its own.
  auto store = listed->Properties();
  listed.reset();
  auto size = store->RetrievePropertiesAsync({"System.Size"});
  // Checked before anything waits, so the operation has to be complete when the call returns.
  ASSERT_TRUE(size.done());
  EXPECT_EQ(std::get<std::uint64_t>(size.get()->at("System.Size")), 777u);
  // Without a listed size, the file is read; the store keeps its file.
  auto unlisted = file("a.txt")->Properties();
  EXPECT_EQ(std::get<std::uint64_t>(
                await_value(unlisted->RetrievePropertiesAsync({"System.Size"}))->at("System.Size")),
            5u);
}

TEST_F(PropertiesFixture, DateAccessedIsTheAccessTimeWithTheLocalOffset) {
  write_file(root + "/a.txt", "12345");
  const std::time_t when = 1'600'000'000;
  // The first entry is the access time, the second the modification time. They lie a minute apart
  // so that mixing them up shows, and the 250,000,000 ns check that the fraction of a second is
  // kept.
  const struct timespec times[2] = {{when, 250'000'000}, {when + 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (root + "/a.txt").c_str(), times, 0), 0);
  auto basic = await_value(file("a.txt")->GetBasicPropertiesAsync());
  EXPECT_EQ(basic->Size(), 5u);
  auto map = await_value(basic->RetrievePropertiesAsync({"System.DateAccessed"}));
  const auto accessed = std::get<platform::foundation::DateTime>(map->at("System.DateAccessed"));
  EXPECT_EQ(accessed.utc, std::chrono::system_clock::from_time_t(when) + std::chrono::milliseconds(250));
  struct tm local {};
  ::localtime_r(&when, &local);
  // tm_gmtoff is in seconds: 3600 becomes 60 minutes. It is the offset in force at that moment,
  // which daylight saving can make differ from today's.
  EXPECT_EQ(accessed.offset, std::chrono::minutes(local.tm_gmtoff / 60));
}

TEST_F(PropertiesFixture, PictureHasItsSizeAndAThumbnail) {
  write_png(root + "/wide.png", 400, 200);
  if (HasFatalFailure()) return;
  auto picture = file("wide.png");
  auto size = await_value(picture->Properties()->GetImagePropertiesAsync());
  EXPECT_EQ(size.Width, 400u);
  EXPECT_EQ(size.Height, 200u);

  // The request bounds the longer side and the proportions stay: 400 x 200 asked for at 190 gives
  // 190 x 95.
  auto thumbnail = await_value(picture->GetScaledImageAsThumbnailAsync(
      platform::storage::ThumbnailMode::ListView, 190, platform::storage::ThumbnailOptions::UseCurrentScale));
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->ContentType(), "image/png");
  auto bytes = await_value(thumbnail->ReadAsync(static_cast<std::uint32_t>(thumbnail->Size())));
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  ASSERT_TRUE(gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr));
  ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
  // The loader owns the decoded picture, so it gets no unref of its own and must be measured
  // before the loader is released.
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader);
  EXPECT_EQ(gdk_pixbuf_get_width(decoded), 190);
  EXPECT_EQ(gdk_pixbuf_get_height(decoded), 95);
  g_object_unref(loader);
  thumbnail->Close();
}

TEST_F(PropertiesFixture, OtherFilesHaveNoThumbnailAndNoPictureSize) {
  write_file(root + "/notes.txt", "text");
  write_file(root + "/broken.png", "not a picture at all");
  // One file has no picture name, the other has the name but not the contents. Both succeed with
  // an empty answer; only the missing file below is an error.
  for (const char* name : {"notes.txt", "broken.png"}) {
    auto thumbnail = await_value(
        file(name)->GetScaledImageAsThumbnailAsync(platform::storage::ThumbnailMode::ListView, 190,
                                                   platform::storage::ThumbnailOptions::UseCurrentScale));
    EXPECT_FALSE(thumbnail) << name;
    auto size = await_value(file(name)->Properties()->GetImagePropertiesAsync());
    EXPECT_EQ(size.Width, 0u) << name;
  }
  EXPECT_NE(
      await_failure(file("missing.png")->Properties()->GetImagePropertiesAsync()).find(root + "/missing.png"),
      std::string::npos);
}

TEST_F(PropertiesFixture, StreamReadsTheFileInOrder) {
  std::string contents;
  // The pattern repeats every 26 bytes and 1024 is no multiple of 26, so the second read must
  // begin with 'k' (1024 % 26 = 10). A block read twice or skipped would not match.
  for (int i = 0; i < 3000; ++i) contents += static_cast<char>('a' + i % 26);
  write_file(root + "/data.bin", contents);
  auto stream = await_value(file("data.bin")->OpenReadAsync());
  EXPECT_EQ(stream->Size(), 3000u);
  auto first = await_value(stream->ReadAsync(1024));
  // Asks for more than the 1976 bytes left and gets just those. The read after it, at the end, is
  // empty rather than a failure; a read after Close() fails.
  auto second = await_value(stream->ReadAsync(4096));
  EXPECT_EQ(std::string(first.begin(), first.end()), contents.substr(0, 1024));
  EXPECT_EQ(std::string(second.begin(), second.end()), contents.substr(1024));
  EXPECT_TRUE(await_value(stream->ReadAsync(10)).empty());
  stream->Close();
  EXPECT_FALSE(await_failure(stream->ReadAsync(10)).empty());
}

TEST_F(PropertiesFixture, LibrariesAreTheUserDirectories) {
  // The fixture's backend has to go before another is installed with different locations.
  shutdown();
  ASSERT_EQ(::mkdir((home() + "/Pictures").c_str(), 0755), 0);
  write_file(home() + "/Pictures/p.jpg", "x");
  install({}, {root + "/app-data", "", "", ""});
  auto pictures = platform::storage::KnownFolders::PicturesLibrary();
  EXPECT_EQ(pictures->Path(), home() + "/Pictures");
  EXPECT_EQ(pictures->Name(), "Pictures");
  auto files = await_value(pictures->CreateFileQueryWithOptions({})->GetFilesAsync(0, 10));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]->Name(), "p.jpg");
  // The folder is not called Videos, so the library's path cannot come from a fixed English name.
  EXPECT_EQ(platform::storage::KnownFolders::VideosLibrary()->Path(), home() + "/Filme");
  // No Music folder: an empty library, not an error.
  auto music = platform::storage::KnownFolders::MusicLibrary();
  EXPECT_EQ(music->Path(), home() + "/Music");
  EXPECT_TRUE(await_value(music->GetFoldersAsync()).empty());
  EXPECT_TRUE(await_value(music->CreateFileQueryWithOptions({})->GetFilesAsync(0, 10)).empty());
  // Pictures was made under home(), not root, and a leftover would make the mkdir above fail on
  // the next run.
  remove_tree(home() + "/Pictures");
}
