/*
 * Checks how settings are layered and where they come from: the shipped file first, the user's
 * file over it and environment variables over both. It also covers the place of the user's file,
 * the instance shared by the process, and the kinds of user file that are refused. The fixture
 * gives each test its own temporary folder and a map that stands in for the environment; Load and
 * UserFile receive that map as a lookup function, so variables of the machine do not leak into the
 * expected values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <vector>

#include "platform/foundation/Services.h"
#include "platform/system/AppSettings.h"

using platform::system::AppSettings;
namespace fs = std::filesystem;

namespace {

struct AppSettingsTest : ::testing::Test {
  // The process number and the test's name keep folders apart when several tests run at the same
  // time.
  fs::path dir =
      fs::temp_directory_path() / ("vorta-settings-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::map<std::string, std::string> env;
  // Looks into env at the time of the call, so entries a test adds later still count. An unset
  // variable gives nullopt, which is different from one set to an empty text.
  AppSettings::Environment environment = [this](const std::string& name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };

  AppSettingsTest() { fs::create_directories(dir); }
  ~AppSettingsTest() override { fs::remove_all(dir); }

  // Creates missing parent folders, so a name such as "kept/settings.ini" works. The temporary
  // stream closes at the end of its statement, so the file is complete when the path is returned.
  fs::path write(const std::string& name, const std::string& text) {
    auto path = dir / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path;
  }
};

}  // namespace

TEST_F(AppSettingsTest, TheShippedFileContactsNoServer) {
  // The test run must set VORTA_RESOURCE_DIR, because a path cannot be made from the null pointer
  // that getenv gives otherwise.
  auto shipped = fs::path(std::getenv("VORTA_RESOURCE_DIR")) / "settings.ini";
  auto s = AppSettings::Load(shipped, {}, environment);
  for (auto address : {s.PromotionBase(), s.ConfigurationBase(), s.HelpPage(), s.AnalyticsEndpoint()}) {
    SCOPED_TRACE(address);
    auto host_start = address.find("://") + 3;
    auto host = address.substr(host_start, address.find('/', host_start) - host_start);
    // ".invalid" is itself eight characters long, so the size check demands a name in front of it.
    // The ending is reserved and never resolves to a real host.
    EXPECT_TRUE(host.size() > 8 && host.ends_with(".invalid"));
  }
  EXPECT_TRUE(s.PromotionBase().ends_with("/v2/"));
  EXPECT_TRUE(s.ConfigurationBase().ends_with("/v2/"));
  EXPECT_TRUE(s.HelpPage().ends_with("/support.html"));
  EXPECT_EQ(s.AnalyticsAccount(), "");
  EXPECT_EQ(s.AnalyticsSecret(), "");
  EXPECT_TRUE(s.AnalyticsShortLinkDomain().ends_with(".invalid"));
  EXPECT_TRUE(s.DownloadRedirectDomain().ends_with(".invalid"));
}

TEST_F(AppSettingsTest, UserFileThenEnvironmentOverride) {
  // Mixes the forms the reader has to accept: a comment, a section line, "=" with and without
  // blanks, a CRLF line end and an empty value.
  auto shipped = write("shipped.ini",
                       "# comment\n[section]\npromotion_base = https://promo.invalid/v2/\n"
                       "help_page=https://help.invalid/support.html\r\nanalytics_account = \n"
                       "configuration_base = https://config.invalid/v2/\n");
  // The quotes must not become part of the value, and neither the line without "=" nor the one
  // without a key may spoil the settings around it.
  auto user = write("user.ini",
                    "; mine\npromotion_base = \"https://promo.example/v2/\"\nanalytics_account=xyz\n"
                    "not a setting line\n = no key\n");
  env["VORTA_CONFIGURATION_BASE"] = "http://127.0.0.1:8080/v2/";
  env["VORTA_HELP_PAGE"] = "";
  auto s = AppSettings::Load(shipped, user, environment);
  EXPECT_EQ(s.PromotionBase(), "https://promo.example/v2/");
  EXPECT_EQ(s.AnalyticsAccount(), "xyz");
  EXPECT_EQ(s.ConfigurationBase(), "http://127.0.0.1:8080/v2/");
  EXPECT_EQ(s.HelpPage(), "") << "a variable that is set overrides, even empty";
  // Has tells an empty value from a missing one: the help page is present though empty, while the
  // analytics secret appears in no layer.
  EXPECT_TRUE(s.Has(AppSettings::kHelpPage));
  EXPECT_FALSE(s.Has("not a setting line"));
  EXPECT_EQ(s.AnalyticsSecret(), "");
  EXPECT_FALSE(s.Has(AppSettings::kAnalyticsSecret));
}

TEST_F(AppSettingsTest, MissingFilesAreNoError) {
  auto s = AppSettings::Load(dir / "none.ini", dir / "nothing.ini", environment);
  EXPECT_EQ(s.PromotionBase(), "");
}

TEST_F(AppSettingsTest, TheUserFileLivesUnderTheConfigHome) {
  env["HOME"] = "/home/u";
  EXPECT_EQ(AppSettings::UserFile(environment), fs::path("/home/u/.config/vorta-scanner/settings.ini"));
  env["XDG_CONFIG_HOME"] = "/cfg";
  EXPECT_EQ(AppSettings::UserFile(environment), fs::path("/cfg/vorta-scanner/settings.ini"));
  // An empty XDG_CONFIG_HOME counts as unset, so the path falls back to .config under HOME.
  env["XDG_CONFIG_HOME"] = "";
  EXPECT_EQ(AppSettings::UserFile(environment), fs::path("/home/u/.config/vorta-scanner/settings.ini"));
  // The variable's name is "VORTA_" followed by the key in capitals, just as configuration_base
  // was overridden through VORTA_CONFIGURATION_BASE above.
  EXPECT_EQ(AppSettings::VariableFor(AppSettings::kAnalyticsShortLinkDomain),
            "VORTA_ANALYTICS_SHORT_LINK_DOMAIN");
}

TEST_F(AppSettingsTest, CurrentIsReadOnceAndCanBeReplacedByATest) {
  // Declared before anything else so that it spans the replacement of the process-wide settings
  // below.
  platform::foundation::ServicesGuard guard;
  auto first = AppSettings::Current();
  EXPECT_EQ(AppSettings::Current(), first);
  platform::foundation::Services::set<AppSettings>(std::make_shared<AppSettings>(
      AppSettings::Values{{AppSettings::kHelpPage, "https://h.invalid/support.html"}}));
  EXPECT_EQ(AppSettings::Current()->HelpPage(), "https://h.invalid/support.html");
}

// What an unfriendly home may hold where the user's settings file should be:
// it must not hang the start or fill the memory, and it is not used. The
// shipped values stand, and one line says why.
TEST_F(AppSettingsTest, AUserFileThatIsNotASmallRegularFileIsNotUsed) {
  auto shipped = write("shipped.ini", "promotion_base = https://promo.invalid/v2/\n");
  const std::string user_text = "promotion_base = https://user.example/v2/\n";
  struct Case {
    const char* what;
    // Creates the unsuitable thing at the given path, where nothing exists yet.
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a 1 GiB file",
       [&](const fs::path& p) {
         // The file begins with a valid setting, so if it were read despite its size, the user's
         // address would show up in the result.
         std::ofstream(p) << user_text;
         fs::resize_file(p, std::uintmax_t{1} << 30);  // sparse: takes no room
       }},
      {"just over 1 MiB",
       [&](const fs::path& p) {
         // The text is 42 bytes long, so 1,048,535 filler characters bring the file to 1,048,577
         // bytes, one more than 1 MiB. The filler follows a line break and therefore forms a
         // single comment line.
         std::ofstream(p) << user_text << std::string((1 << 20) - user_text.size() + 1, '#');
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path user = dir / "user.ini";
    // All cases use the same path, so what the previous one made has to go first. A link is
    // removed itself, not its target.
    fs::remove_all(user);
    c.make(user);
    // A failed ASSERT inside the lambda leaves only the lambda, so the test has to stop here on
    // its own.
    if (HasFatalFailure()) return;
    ::testing::internal::CaptureStderr();
    auto s = AppSettings::Load(shipped, user, environment);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.PromotionBase(), "https://promo.invalid/v2/");
    // Exactly one line break means exactly one message, and the next check wants the path in it so
    // that the user can find the file.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(user.string()), std::string::npos) << said;
    // symlink_status looks at the link itself, so the check does not depend on the device behind
    // it.
    EXPECT_TRUE(fs::exists(fs::symlink_status(user))) << "the user's file is left where it is";
  }
}

TEST_F(AppSettingsTest, AUserFileUpTo1MiBAndALinkedFileAreRead) {
  auto shipped = write("shipped.ini", "promotion_base = https://promo.invalid/v2/\n");
  const std::string user_text = "promotion_base = https://user.example/v2/\n";
  // Here the filler stops at exactly 1,048,576 bytes, which shows that the limit itself is still
  // allowed.
  auto full = write("kept/settings.ini", user_text + std::string((1 << 20) - user_text.size(), '#'));
  ASSERT_EQ(fs::file_size(full), std::uintmax_t{1} << 20);
  // A settings file kept elsewhere and linked into place, as dotfile managers do.
  fs::create_symlink(full, dir / "user.ini");
  ::testing::internal::CaptureStderr();
  auto s = AppSettings::Load(shipped, dir / "user.ini", environment);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(s.PromotionBase(), "https://user.example/v2/");
}
