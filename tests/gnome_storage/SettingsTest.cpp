/*
 * Checks that settings and the list of picked folders survive a restart, and that the application
 * still starts when their files are damaged, of the wrong kind or impossible to write. The first
 * tests work on the text format alone; the others go through the installed backend, where
 * shutdown() followed by install() stands for a restart. Data that cannot be used is moved aside
 * under a ".corrupt-" name and the run goes on empty; data that cannot be saved stays in memory.
 * Where a complaint is expected, stderr is captured around the calls that cause it and the
 * application's own lines are counted.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GnomeTestSupport.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "backends/gnome/PersistentAccessList.h"
#include "backends/gnome/SettingsFormat.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/StorageApplicationPermissions.h"
#include "platform/storage/StorageItemContentProperties.h"

using namespace gnome_test;
using platform::foundation::DateTime;
using platform::foundation::PropertyMap;
using platform::foundation::PropertyValue;
using platform::foundation::TimeSpan;
using platform::storage::ApplicationData;

namespace {

// Shared by the format test and the restart test, so a kind of value added here is checked in
// both.
PropertyMap every_kind() {
  DateTime when;
  // The 7 microseconds would be lost by a format that keeps only milliseconds.
  when.utc = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000) +
                                                   std::chrono::microseconds(7));
  when.offset = std::chrono::minutes(-330);
  // The numbers sit at or near the ends of their types. The smallest int32 is written as a
  // subtraction because 2147483648 itself does not fit an int. 0.1 + 0.2 is not the double nearest
  // 0.3, so it needs 17 significant digits to come back equal. The texts hold the characters the
  // format itself uses (tab, line end, backslash), a control byte and an empty key.
  return {
      {"empty", std::monostate{}},
      {"flag", true},
      {"off", false},
      {"i32", std::int32_t{-2147483647 - 1}},
      {"u32", std::uint32_t{4294967295u}},
      {"i64", std::int64_t{-9'000'000'000'000'000'000}},
      {"u64", std::uint64_t{18'446'744'073'709'551'615u}},
      {"f64", 0.1 + 0.2},
      {"text", std::string("tab\there\nnew line \\ back\x01slash \xc3\xa9")},
      {"", std::string()},
      {"key with\ttab", std::string("v")},
      {"when", when},
      {"span", TimeSpan(-123456789)},
  };
}

// A folder that cannot be opened gives the same empty list as an empty one. The names come in the
// order readdir() finds them, so a caller that compares the whole list has to sort it.
std::vector<std::string> entries_of(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

struct SettingsFixture : BackendFixture {
  SettingsFixture() { install(); }
  std::string settings_file() const { return root + "/app-data/settings.txt"; }
  std::string access_list_file() const { return root + "/app-data/access-list.txt"; }
  // The cast reaches path_of(), which the tests need to see the stored path. The list belongs to
  // the current backend, so it has to be fetched again after each install().
  std::shared_ptr<platform::gnome::PersistentAccessList> access_list() {
    return std::dynamic_pointer_cast<platform::gnome::PersistentAccessList>(
        backend.storage->future_access_list());
  }
  // The token is fixed, so a second pick replaces the first.
  void pick(const std::string& path) {
    platform::storage::StorageApplicationPermissions::FutureAccessList()->AddOrReplace(
        "PickedFolderToken", platform::gnome::GnomeStorageFolder::for_path(backend.context, path));
  }
};

// The lines of a captured stderr that the application wrote.
std::vector<std::string> own_lines(const std::string& captured) {
  std::vector<std::string> lines;
  std::istringstream in(captured);
  // rfind() with position 0 can match only at the start of the line. Warnings that libraries print
  // to the same stream are left out and do not upset the counts.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("vorta-scanner: ", 0) == 0) lines.push_back(line);
  return lines;
}

// Finds the moved file by its prefix because the rest of its name is not known beforehand. With
// several such files it returns whichever the folder lists first, so a test that makes more than
// one has to remove each before the next. Returns an empty string when there is none.
std::string aside_entry(const std::string& dir, const std::string& name) {
  for (const auto& entry : entries_of(dir))
    if (entry.rfind(name + ".corrupt-", 0) == 0) return dir + "/" + entry;
  return {};
}

// lstat() does not follow links, so a link is reported as a link whatever it points to. 0 means
// that nothing could be found there.
mode_t kind_at(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

}  // namespace

TEST(SettingsFormat, EveryKindOfValueRoundTrips) {
  const PropertyMap values = every_kind();
  std::string error;
  auto parsed = platform::gnome::parse_settings(platform::gnome::format_settings(values), error);
  ASSERT_TRUE(parsed) << error;
  // Compares the types as well as the values: an i32 that came back as an i64 of the same number
  // would be unequal.
  EXPECT_EQ(*parsed, values);
}

TEST(SettingsFormat, DamagedTextIsRefused) {
  const std::string good = platform::gnome::format_settings({{"a", std::int32_t{1}}});
  // Most cases put one bad line after a good one, so refusing them shows that nothing is kept from
  // before the damage. The "-1" must not wrap round to 4294967295, and the last case lacks nothing
  // but its final line end.
  const std::string cases[] = {
      "",                                 // empty
      "something else\n",                 // not a settings file
      good + "b\ti32\tnot a number\n",    // bad number
      good + "b\tu32\t-1\n",              // out of range
      good + "b\tbool\tyes\n",            // bad truth value
      good + "b\tcolour\tred\n",          // unknown type
      good + "no tabs\n",                 // no fields
      good + "b\tstr\tbad \\q escape\n",  // bad escape
      good + "b\tstr\tcut \\x4",          // cut off, no line end
      good.substr(0, good.size() - 1),    // last line cut off
  };
  for (const auto& text : cases) {
    std::string error;
    EXPECT_FALSE(platform::gnome::parse_settings(text, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(SettingsFixture, SettingsAndAccessListSurviveARestart) {
  auto values = ApplicationData::Current()->LocalSettings()->Values();
  for (const auto& [key, value] : every_kind()) values->Insert(key, value);
  // Insert() returns true when the key already had a value, and false for a new key.
  EXPECT_TRUE(values->Insert("flag", false)) << "replacing reports it";
  values->Remove("off");
  // A lone \xe9 byte is not valid UTF-8. Paths on Linux are plain bytes, so the list has to give
  // back exactly these.
  auto picked = platform::gnome::GnomeStorageFolder::for_path(backend.context, root + "/pick\xe9");
  platform::storage::StorageApplicationPermissions::FutureAccessList()->AddOrReplace("PickedFolderToken",
                                                                                     picked);

  // No flush() comes before this, so the shutdown itself has to see that the changes reach the
  // disk.
  shutdown();
  install();

  auto again = ApplicationData::Current()->LocalSettings()->Values();
  // Applies the same two edits to a fresh map: 13 entries, less "off", leave 12.
  PropertyMap expected = every_kind();
  expected["flag"] = false;
  expected.erase("off");
  EXPECT_EQ(again->Size(), expected.size());
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(again->HasKey(key)) << key;
    EXPECT_EQ(again->Lookup(key), value) << key;
  }
  EXPECT_FALSE(again->HasKey("off"));
  // Lookup() throws for an absent key, so code that is not sure of a key has to ask HasKey()
  // first.
  EXPECT_THROW(again->Lookup("off"), platform::foundation::PlatformError);
  auto list =
      std::dynamic_pointer_cast<platform::gnome::PersistentAccessList>(backend.storage->future_access_list());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->path_of("PickedFolderToken"), root + "/pick\xe9");
  // Only the two files: no temporary file is left behind.
  auto names = entries_of(root + "/app-data");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"access-list.txt", "settings.txt"}));
}

TEST_F(SettingsFixture, CorruptSettingsAreKeptAsideAndTheAppStartsEmpty) {
  ApplicationData::Current()->LocalSettings()->Values()->Insert("TS_PACKAGENAME", std::string("slug"));
  shutdown();
  // The first line is a good header and only the truth value is wrong, so it is the contents that
  // get refused, not the kind of file.
  const std::string garbage = "vorta-settings 1\nrated\tbool\tmaybe\n";
  write_file(settings_file(), garbage);

  install();
  auto values = ApplicationData::Current()->LocalSettings()->Values();
  // The damaged file is dropped as a whole; the slug stored before it was overwritten is gone too.
  EXPECT_EQ(values->Size(), 0u);
  std::string aside;
  for (const auto& name : entries_of(root + "/app-data"))
    if (name.rfind("settings.txt.corrupt-", 0) == 0) aside = root + "/app-data/" + name;
  ASSERT_FALSE(aside.empty()) << "the unreadable file was kept";
  EXPECT_EQ(read_file(aside), garbage);

  // The application goes on with fresh settings, which persist again.
  values->Insert("rated", true);
  shutdown();
  install();
  EXPECT_EQ(ApplicationData::Current()->LocalSettings()->Values()->Lookup("rated"), PropertyValue(true));
  EXPECT_EQ(read_file(aside), garbage) << "the kept file is left alone";
}

TEST_F(SettingsFixture, LocalFolderIsTheApplicationDataFolder) {
  auto local = ApplicationData::Current()->LocalFolder();
  EXPECT_EQ(local->Path(), root + "/app-data");
  EXPECT_TRUE(exists(root + "/app-data"));
}

TEST(SettingsDefaults, LocalFolderLivesUnderTheDataHome) {
  // Runs without the fixture, so these are the default locations and not ones a test passed in.
  const auto where = platform::gnome::StorageLocations::resolve();
  EXPECT_EQ(where.local_folder, data_home() + "/vorta-scanner");
}

// What an unfriendly home may hold where the application's data files
// should be: none of it may hang the start, fill the memory or be taken as
// data. Each is moved aside, said in one line, and a fresh file follows.
TEST_F(SettingsFixture, ADataFileThatIsNotARegularFileIsSetAsideAndTheAppStartsEmpty) {
  const std::string valid = platform::gnome::format_settings({{"rated", true}});
  struct Case {
    const char* what;
    bool access_list;
    // What the entry moved aside must be. S_IFLNK shows that the link itself was renamed and not
    // the file it points to.
    mode_t kind;
    std::function<void(const std::string& path)> make;
  };
  // Opening a pipe for reading can block until somebody writes, and /dev/zero never comes to an
  // end, so a plain read would hang or fill the memory. The last case exceeds the limit by its
  // padding alone, 1,048,577 characters against 1,048,576.
  const Case cases[] = {
      {"a pipe", false, S_IFIFO, [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a pipe as the access list", true, S_IFIFO,
       [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to an endless device", false, S_IFLNK,
       [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
      {"a link to a good settings file", false, S_IFLNK,
       [&](const std::string& p) {
         // The target holds valid settings, so finding none after the start shows that the link
         // was not followed.
         write_file(root + "/elsewhere.txt", valid);
         ASSERT_EQ(::symlink((root + "/elsewhere.txt").c_str(), p.c_str()), 0);
       }},
      {"a folder", false, S_IFDIR, [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }},
      {"a settings file over 1 MiB", false, S_IFREG,
       [](const std::string& p) {
         write_file(p, platform::gnome::format_settings(
                           {{"rated", true}, {"padding", std::string((1 << 20) + 1, 'x')}}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first round ends the fixture's backend. Later rounds come here after the shutdown at the
    // end of the round before, so a second call in a row has to do no harm.
    shutdown();
    const std::string path = c.access_list ? access_list_file() : settings_file();
    const std::string name = c.access_list ? "access-list.txt" : "settings.txt";
    ::unlink(settings_file().c_str());
    ::unlink(access_list_file().c_str());
    // Both data files are gone by now, so the entry made here is the only one that can cause a
    // complaint. The file that is merely absent must not add a line.
    c.make(path);
    // The assertions inside make() leave only the lambda, so the test has to stop here itself.
    if (HasFatalFailure()) return;

    ::testing::internal::CaptureStderr();
    // The files are read during the install, so the capture has to be running already.
    install();
    const auto said = own_lines(::testing::internal::GetCapturedStderr());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(name), std::string::npos) << said[0];

    auto values = ApplicationData::Current()->LocalSettings()->Values();
    EXPECT_EQ(values->Size(), 0u);
    EXPECT_EQ(access_list()->path_of("PickedFolderToken"), "");
    const std::string aside = aside_entry(root + "/app-data", name);
    ASSERT_FALSE(aside.empty()) << "what was there is kept";
    EXPECT_EQ(kind_at(aside), c.kind);
    // The fresh file appears only once something is saved, not at the start.
    EXPECT_EQ(kind_at(path), 0u) << "nothing is left in its place";

    // The data persists again, in a regular file.
    values->Insert("rated", true);
    // Both files get a change in each round, whichever of them was replaced, and both have to
    // survive the restart.
    pick(root);
    shutdown();
    install();
    EXPECT_EQ(ApplicationData::Current()->LocalSettings()->Values()->Lookup("rated"), PropertyValue(true));
    EXPECT_EQ(access_list()->path_of("PickedFolderToken"), root);
    EXPECT_EQ(kind_at(path), static_cast<mode_t>(S_IFREG));
    shutdown();
    // unlink() does not remove a folder. The entry has to go because several rounds use the same
    // file name, and aside_entry() could otherwise find an older one.
    if (kind_at(aside) == S_IFDIR) {
      ::rmdir(aside.c_str());
    } else {
      ::unlink(aside.c_str());
    }
  }
}

// A home where the data folder cannot be made (here its parent is a file):
// the application starts, its settings and the picked folder live in
// memory, and it says so once.
TEST_F(SettingsFixture, WithoutADataFolderChangesLiveInMemoryAndThatIsSaidOnce) {
  shutdown();
  // Nothing can be created below a regular file, not even by root, so this does not depend on who
  // runs the test.
  write_file(root + "/blocker", "a file where the data's parent folder should be");
  platform::gnome::StorageLocations locations;
  locations.local_folder = root + "/blocker/vorta-scanner";

  ::testing::internal::CaptureStderr();
  ASSERT_NO_THROW(install({}, locations));
  auto values = ApplicationData::Current()->LocalSettings()->Values();
  // The return values are the same as with a working file: false for a new key, true for a
  // replaced one.
  EXPECT_FALSE(values->Insert("TS_PACKAGENAME", std::string("slug")));
  EXPECT_TRUE(values->Insert("TS_PACKAGENAME", std::string("other")));
  values->Remove("TS_PACKAGENAME");
  values->Insert("rated", true);
  EXPECT_EQ(values->Lookup("rated"), PropertyValue(true));
  ASSERT_NO_THROW(pick(root));
  EXPECT_EQ(access_list()->path_of("PickedFolderToken"), root);
  // Brings on any save still waiting, so that a late second complaint would fall within the
  // capture.
  backend.storage->flush();
  const auto said = own_lines(::testing::internal::GetCapturedStderr());
  // One line covers both data files here, since it is the folder they share that is lacking.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("cannot be saved"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find(root + "/blocker/vorta-scanner"), std::string::npos) << said[0];
  EXPECT_FALSE(exists(root + "/blocker/vorta-scanner"));

  // The free space (the home list's first figure) is still there to read.
  auto local = ApplicationData::Current()->LocalFolder();
  // The answer comes although the folder itself was never made.
  auto map = await_value(local->Properties()->RetrievePropertiesAsync({"System.FreeSpace"}));
  ASSERT_TRUE(map);
  const auto* free_bytes = std::get_if<std::uint64_t>(&map->at("System.FreeSpace"));
  ASSERT_NE(free_bytes, nullptr);
  EXPECT_GT(*free_bytes, 0u);
}

// A data folder that exists but takes no files (procfs refuses new files,
// to root as well): every change is kept in memory, and each file that
// cannot be saved is named once.
TEST_F(SettingsFixture, AFolderThatCannotBeWrittenTakesChangesAndNamesEachFileOnce) {
  shutdown();
  // Permission bits do not hold root back, so a read-only folder would prove nothing there.
  std::string folder = "/proc/self";
  if (::geteuid() != 0) {
    folder = root + "/read-only";
    ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
  }
  platform::gnome::StorageLocations locations;
  locations.local_folder = folder;

  ::testing::internal::CaptureStderr();
  ASSERT_NO_THROW(install({}, locations));
  auto values = ApplicationData::Current()->LocalSettings()->Values();
  for (int i = 0; i < 3; ++i) {
    values->Insert("count", std::int32_t{i});
    // Flushing after each change makes every round try to save again. Three rounds still give only
    // one line for each file.
    backend.storage->flush();
    ASSERT_NO_THROW(pick(root + "/" + std::to_string(i)));
    backend.storage->flush();
  }
  EXPECT_EQ(values->Lookup("count"), PropertyValue(std::int32_t{2}));
  EXPECT_EQ(access_list()->path_of("PickedFolderToken"), root + "/2");
  const auto said = own_lines(::testing::internal::GetCapturedStderr());
  // The settings are flushed before the first pick, which fixes the order of the two lines.
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[0].find(folder + "/settings.txt"), std::string::npos) << said[0];
  EXPECT_NE(said[1].find(folder + "/access-list.txt"), std::string::npos) << said[1];
  if (::geteuid() != 0) ::chmod(folder.c_str(), 0700);
}

// An unreadable access list in a folder that takes no changes cannot even
// be moved aside: it is left as it is, and picking a folder still works for
// this run and throws nothing. (Root reads any file, so for root the list
// lies below a file, where opening and renaming fail alike.)
TEST_F(SettingsFixture, AnUnreadableListThatCannotBeMovedAsideIsLeftAloneAndPickingStillWorks) {
  std::string path = root + "/blocker/access-list.txt";
  if (::geteuid() != 0) {
    ASSERT_EQ(::mkdir((root + "/locked").c_str(), 0700), 0);
    path = root + "/locked/access-list.txt";
    // Written while the folder still takes files. Mode 0 then stops the file from being read, and
    // mode 0500 on the folder stops the rename, which changes the folder and not the file.
    write_file(path, "vorta-settings 1\n");
    ::chmod(path.c_str(), 0);
    ::chmod((root + "/locked").c_str(), 0500);
  } else {
    write_file(root + "/blocker", "not a folder");
  }
  ::testing::internal::CaptureStderr();
  // Made directly, without install(), so that it can be given this path. It reads the file while
  // it is constructed, hence the capture around it.
  auto file = std::make_shared<platform::gnome::SettingsFile>(
      path, std::make_shared<platform::gnome::SettingsWriter>());
  const auto said = own_lines(::testing::internal::GetCapturedStderr());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("left as it is"), std::string::npos) << said[0];
  // Saving has to stay off for this file, or the next change would write over a list that nobody
  // could read.
  EXPECT_FALSE(file->saves());
  platform::gnome::PersistentAccessList list(file);
  ASSERT_NO_THROW(list.AddOrReplace("PickedFolderToken",
                                    platform::gnome::GnomeStorageFolder::for_path(backend.context, root)));
  EXPECT_EQ(list.path_of("PickedFolderToken"), root);
  if (::geteuid() != 0) {
    ::chmod((root + "/locked").c_str(), 0700);
    ::chmod(path.c_str(), 0600);
    // The pick above went to memory only; the old contents are untouched.
    EXPECT_EQ(read_file(path), "vorta-settings 1\n");
  } else {
    EXPECT_EQ(read_file(root + "/blocker"), "not a folder");
  }
}
