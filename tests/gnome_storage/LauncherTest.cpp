#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "GnomeTestSupport.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "platform/foundation/Uri.h"
#include "platform/system/AdvertisingManager.h"
#include "platform/system/AppSettings.h"
#include "platform/system/Launcher.h"

using namespace gnome_test;
using platform::foundation::Uri;
using platform::system::Launcher;

namespace {

std::vector<std::string> launches() {
  std::vector<std::string> lines;
  std::istringstream in(read_file(launch_log()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct LauncherFixture : BackendFixture {
  LauncherFixture() {
    install();
    write_file(launch_log(), "");
  }
  // Waits for the handler to have been started count times in all.
  std::vector<std::string> wait_for_launches(std::size_t count) {
    pump_until([&] { return launches().size() >= count; }, std::chrono::seconds(10));
    return launches();
  }
};

}  // namespace

TEST_F(LauncherFixture, LinkGoesToItsHandlerAsOneArgumentWithoutAShell) {
  // Through a shell, this link would create the file "marker".
  const Uri uri("https://example.invalid/$(touch$IFS'marker');echo");
  EXPECT_TRUE(await_value(Launcher::LaunchUriAsync(uri)));
  auto got = wait_for_launches(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], uri.AbsoluteUri());
  EXPECT_FALSE(exists(work_dir() + "/marker"));
}

// Each of these has a handler here (the test's recorder), as such schemes
// have on a desktop: only the refusal keeps them from it.
TEST_F(LauncherFixture, RefusedLinksCompleteWithFalseAndStartNothing) {
  const char* refused[] = {
      "file:///etc/hostname",                                // files are not opened from links
      "FILE:///etc/hostname",                                //   in any spelling
      "ghelp:///etc/passwd",                                 // help viewers open local files
      "help:///etc/passwd",                                  //
      "view-source:file:///etc/passwd",                      // a source viewer, of a local file
      "smb://server.invalid/share",                          // network shares
      "sftp://host.invalid/etc/passwd",                      //
      "x-vorta-test:thing",                                  // any scheme a program registered
      "x-nobody-handles-this:thing",                         //   or none did
      "mailto:a@example.invalid?attach=/etc/passwd",         // mail that attaches a file
      "mailto:a@example.invalid?subject=x&ATTACHMENT=%2Fx",  //   in any spelling
      "mailto:?%61ttach=/etc/passwd",                        //   escaped too
      "ms-windows-store:pdp/?productid=X",                   // the store is not on this desktop
      "microsoft-edge:file:///etc/passwd",                   // the browser prefix takes web addresses only
      "microsoft-edge:http:///a/b",                          //   and real ones (a host)
      "microsoft-edge:",                                     //   and some
  };
  for (const char* text : refused) {
    auto op = Launcher::LaunchUriAsync(Uri(text));
    ASSERT_TRUE(op.done()) << text << " is refused at once";
    EXPECT_FALSE(op.get()) << text;
  }
  // Let anything wrongly started show up in the log.
  pump_until([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_TRUE(launches().empty());
}

TEST_F(LauncherFixture, BrowserPrefixOpensTheWebAddress) {
  EXPECT_TRUE(await_value(Launcher::LaunchUriAsync(Uri("microsoft-edge:https://example.com/a/b?c=1"))));
  auto got = wait_for_launches(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "https://example.com/a/b?c=1");
}

TEST_F(LauncherFixture, WebAndMailLinksGoToTheirHandlers) {
  const std::vector<std::string> links = {"http://example.invalid/a", "HTTPS://example.invalid/b?c=1",
                                          "mailto:someone@example.invalid?subject=Hello&body=attached"};
  for (const auto& link : links) EXPECT_TRUE(await_value(Launcher::LaunchUriAsync(Uri(link)))) << link;
  auto got = wait_for_launches(3);
  std::sort(got.begin(), got.end());
  std::vector<std::string> expected;
  for (const auto& link : links) expected.push_back(Uri(link).AbsoluteUri());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

// The secret is taken out of the environment at start (as main does): a
// handler started later does not inherit it, while the settings still hold it.
TEST_F(LauncherFixture, ALaunchedHandlerDoesNotInheritTheSecret) {
  const std::string secret = "Zm9vYmFyLXNlY3JldC0xMjM";
  ::setenv("VORTA_ANALYTICS_SECRET", secret.c_str(), 1);
  platform::system::AppSettings::TakeSecretFromEnvironment();
  EXPECT_EQ(std::getenv("VORTA_ANALYTICS_SECRET"), nullptr);
  EXPECT_EQ(platform::system::AppSettings::Current()->AnalyticsSecret(), secret);

  EXPECT_TRUE(await_value(Launcher::LaunchUriAsync(Uri("https://example.invalid/"))));
  ASSERT_EQ(wait_for_launches(1).size(), 1u);
  const std::string environment = read_file(launch_log() + ".env");
  EXPECT_NE(environment.find("HOME="), std::string::npos) << "the handler wrote its environment";
  EXPECT_EQ(environment.find("VORTA_ANALYTICS_SECRET"), std::string::npos);
  EXPECT_EQ(environment.find(secret), std::string::npos);
}

TEST_F(LauncherFixture, FolderOpensInTheFileManager) {
  auto folder = platform::gnome::GnomeStorageFolder::for_path(backend.context, root);
  EXPECT_TRUE(await_value(Launcher::LaunchFolderAsync(folder)));
  auto got = wait_for_launches(1);
  ASSERT_EQ(got.size(), 1u);
  // The desktop hands a local folder to its handler as a path or as a file: address.
  EXPECT_TRUE(got[0] == root || got[0] == "file://" + root) << got[0];
}

TEST_F(LauncherFixture, AdvertisingIdIsEmpty) {
  EXPECT_EQ(platform::system::AdvertisingManager::AdvertisingId(), "");
}
