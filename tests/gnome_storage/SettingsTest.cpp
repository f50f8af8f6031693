/*
 * Checks that settings and the access list survive a restart, and that a damaged settings file
 * costs neither the file nor the start. The format tests call format_settings and parse_settings
 * directly, without a backend. The fixture tests write through ApplicationData, call shutdown and
 * install to play a restart, and then fetch the values anew, since what they check must come from
 * disk.
 */
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "GnomeTestSupport.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "backends/gnome/PersistentAccessList.h"
#include "backends/gnome/SettingsFormat.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/StorageApplicationPermissions.h"

using namespace gnome_test;
using platform::foundation::DateTime;
using platform::foundation::PropertyMap;
using platform::foundation::PropertyValue;
using platform::foundation::TimeSpan;
using platform::storage::ApplicationData;

namespace {

PropertyMap every_kind() {
  DateTime when;
  when.utc = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000) +
                                                   std::chrono::microseconds(7));
  when.offset = std::chrono::minutes(-330);
  // Chosen to strain the text format: limits of the integer types, a sum that needs 17 digits to
  // come back exactly, an empty key, and tabs, a line end and a backslash, which the format itself
  // uses. The smallest i32 is written as a subtraction because 2147483648 does not fit an int.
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

// A folder that cannot be opened gives an empty list. readdir promises no order, so a caller that
// compares the whole list sorts it first.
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
};

}  // namespace

TEST(SettingsFormat, EveryKindOfValueRoundTrips) {
  const PropertyMap values = every_kind();
  std::string error;
  auto parsed = platform::gnome::parse_settings(platform::gnome::format_settings(values), error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(*parsed, values);
}

TEST(SettingsFormat, DamagedTextIsRefused) {
  const std::string good = platform::gnome::format_settings({{"a", std::int32_t{1}}});
  // Most cases add one bad line to good text, so a single wrong line must refuse the whole. The
  // last one lacks only its line end: without that rule a value 12 cut down to 1 would pass as
  // correct.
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
  EXPECT_TRUE(values->Insert("flag", false)) << "replacing reports it";
  values->Remove("off");
  // The folder is never created, so the list has to keep the path without looking for it, and the
  // byte that is not UTF-8 must come back unchanged.
  auto picked = platform::gnome::GnomeStorageFolder::for_path(backend.context, root + "/pick\xe9");
  platform::storage::StorageApplicationPermissions::FutureAccessList()->AddOrReplace("PickedFolderToken",
                                                                                     picked);

  shutdown();
  install();

  auto again = ApplicationData::Current()->LocalSettings()->Values();
  PropertyMap expected = every_kind();
  expected["flag"] = false;
  expected.erase("off");
  EXPECT_EQ(again->Size(), expected.size());
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(again->HasKey(key)) << key;
    EXPECT_EQ(again->Lookup(key), value) << key;
  }
  EXPECT_FALSE(again->HasKey("off"));
  // Looking up a missing key throws, so callers that are not sure of a key ask HasKey first.
  EXPECT_THROW(again->Lookup("off"), platform::foundation::PlatformError);
  auto list =
      std::dynamic_pointer_cast<platform::gnome::PersistentAccessList>(backend.storage->future_access_list());
  // The cast gives null if the list is of another type, and path_of below needs the real one.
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
  const std::string garbage = "vorta-settings 1\nrated\tbool\tmaybe\n";
  // Written while no backend is running, so that nothing in memory can replace it before the next
  // start reads it. The word maybe is not a truth value, which makes the text unreadable.
  write_file(settings_file(), garbage);

  install();
  auto values = ApplicationData::Current()->LocalSettings()->Values();
  EXPECT_EQ(values->Size(), 0u);
  std::string aside;
  // Only the start of the name is fixed, so the folder is searched for it.
  for (const auto& name : entries_of(root + "/app-data"))
    if (name.rfind("settings.txt.corrupt-", 0) == 0) aside = root + "/app-data/" + name;
  ASSERT_FALSE(aside.empty()) << "the unreadable file was kept";
  EXPECT_EQ(read_file(aside), garbage);

  // The application goes on with fresh settings, which persist again.
  values->Insert("rated", true);
  shutdown();
  // This second restart shows both that the new settings were saved and that a good start leaves
  // the earlier file untouched.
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
  // Needs no fixture: the locations are worked out without an installed backend.
  const auto where = platform::gnome::StorageLocations::resolve();
  EXPECT_EQ(where.local_folder, data_home() + "/vorta-scanner");
}
