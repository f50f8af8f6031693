/*
 * Checks where deleted items go: the default option moves them to the trash under the data home,
 * and the permanent one removes them outright. A test makes an item, deletes it through its
 * storage object, then looks at the old place and at the trash's two folders. The failure tests
 * check that the error names the path and, where there was an item, that it is still there with
 * its contents.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "GnomeTestSupport.h"
#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/GnomeStorageFile.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "platform/foundation/PlatformError.h"

using namespace gnome_test;
using platform::storage::StorageDeleteOption;

namespace {

struct TrashFixture : BackendFixture {
  TrashFixture() { install(); }
  std::string trash() const { return data_home() + "/Trash"; }
  // The trash's copy of an item and its information file, by the item's name.
  bool in_trash(const std::string& name) const {
    // An item counts as trashed only with both parts, since the information file holds the path it
    // came from.
    return exists(trash() + "/files/" + name) && exists(trash() + "/info/" + name + ".trashinfo");
  }
  std::shared_ptr<platform::gnome::GnomeStorageFile> file(const std::string& path) {
    return platform::gnome::GnomeStorageFile::for_path(backend.context, path);
  }
};

}  // namespace

TEST_F(TrashFixture, FileGoesToTheTrashWithItsInformation) {
  // The process number keeps runs apart. If the trash already held this name, the new item would
  // have to be stored under another one and in_trash() would miss it.
  const std::string name = "trash-me-" + std::to_string(::getpid()) + ".txt";
  write_file(root + "/" + name, "contents");
  await_value(file(root + "/" + name)->DeleteAsync(StorageDeleteOption::Default));
  EXPECT_FALSE(exists(root + "/" + name));
  ASSERT_TRUE(in_trash(name));
  EXPECT_EQ(read_file(trash() + "/files/" + name), "contents");
  const std::string info = read_file(trash() + "/info/" + name + ".trashinfo");
  EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
  EXPECT_NE(info.find("Path="), std::string::npos);
  EXPECT_NE(info.find("DeletionDate="), std::string::npos);
}

TEST_F(TrashFixture, FolderGoesToTheTrashWithEverythingInIt) {
  const std::string name = "folder-" + std::to_string(::getpid());
  const std::string path = root + "/" + name;
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((path + "/inner").c_str(), 0755), 0);
  write_file(path + "/inner/deep.txt", "deep");
  auto folder = platform::gnome::GnomeStorageFolder::for_path(backend.context, path);
  await_value(folder->DeleteAsync(StorageDeleteOption::Default));
  EXPECT_FALSE(exists(path));
  ASSERT_TRUE(in_trash(name));
  EXPECT_EQ(read_file(trash() + "/files/" + name + "/inner/deep.txt"), "deep");
}

TEST_F(TrashFixture, NameThatIsNotUtf8GoesToTheTrash) {
  // The \xe9 bytes are not valid UTF-8, yet the trash has to keep the name byte for byte.
  const std::string name = "r\xe9sum\xe9-" + std::to_string(::getpid());
  write_file(root + "/" + name, "x");
  await_value(file(root + "/" + name)->DeleteAsync(StorageDeleteOption::Default));
  EXPECT_FALSE(exists(root + "/" + name));
  EXPECT_TRUE(in_trash(name));
}

TEST_F(TrashFixture, WhereNoTrashTakesTheItemNothingIsDeleted) {
  struct stat st {};
  if (::stat("/dev/shm", &st) != 0) GTEST_SKIP() << "no /dev/shm (tmpfs) on this machine";
  // mkdtemp() writes the final name over the X's, so this has to be a writable array.
  char templ[] = "/dev/shm/vorta-trash-XXXXXX";
  ASSERT_NE(::mkdtemp(templ), nullptr);
  const std::string dir = templ;
  write_file(dir + "/keep.txt", "still here");
  ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
  write_file(dir + "/sub/inner.txt", "inner");

  // A default delete that finds no trash has to fail and must not turn into a permanent one.
  const std::string file_error =
      await_failure(file(dir + "/keep.txt")->DeleteAsync(StorageDeleteOption::Default));
  EXPECT_NE(file_error.find(dir + "/keep.txt"), std::string::npos) << file_error;
  EXPECT_EQ(read_file(dir + "/keep.txt"), "still here");

  auto folder = platform::gnome::GnomeStorageFolder::for_path(backend.context, dir + "/sub");
  const std::string folder_error = await_failure(folder->DeleteAsync(StorageDeleteOption::Default));
  EXPECT_NE(folder_error.find(dir + "/sub"), std::string::npos) << folder_error;
  EXPECT_EQ(read_file(dir + "/sub/inner.txt"), "inner");
  // This folder lies outside root, so the test removes it itself.
  remove_tree(dir);
}

TEST_F(TrashFixture, MissingItemFailsNamingIt) {
  const std::string error =
      await_failure(file(root + "/never-was")->DeleteAsync(StorageDeleteOption::Default));
  EXPECT_NE(error.find(root + "/never-was"), std::string::npos) << error;
}

TEST_F(TrashFixture, PermanentDeleteRemovesAFileButNoFullFolder) {
  write_file(root + "/p.txt", "x");
  await_value(file(root + "/p.txt")->DeleteAsync(StorageDeleteOption::PermanentDelete));
  EXPECT_FALSE(exists(root + "/p.txt"));
  EXPECT_FALSE(in_trash("p.txt"));
  ASSERT_EQ(::mkdir((root + "/full").c_str(), 0755), 0);
  write_file(root + "/full/x", "x");
  auto folder = platform::gnome::GnomeStorageFolder::for_path(backend.context, root + "/full");
  // A folder with something in it is refused even for the permanent option, and its contents stay.
  EXPECT_FALSE(await_failure(folder->DeleteAsync(StorageDeleteOption::PermanentDelete)).empty());
  EXPECT_TRUE(exists(root + "/full/x"));
}
