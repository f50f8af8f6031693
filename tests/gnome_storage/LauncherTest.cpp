#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GnomeTestSupport.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "platform/foundation/Uri.h"
#include "platform/system/AdvertisingManager.h"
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
  const Uri uri("x-vorta-test:$(touch$IFS'marker');echo");
  EXPECT_TRUE(await_value(Launcher::LaunchUriAsync(uri)));
  auto got = wait_for_launches(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], uri.AbsoluteUri());
  EXPECT_FALSE(exists(work_dir() + "/marker"));
}

TEST_F(LauncherFixture, RefusedLinksCompleteWithFalseAndStartNothing) {
  const char* refused[] = {
      "file:///etc/hostname",               // files are not opened from links
      "FILE:///etc/hostname",               //   in any spelling
      "ms-windows-store:pdp/?productid=X",  // the store is not on this desktop
      "microsoft-edge:file:///etc/passwd",  // the browser prefix takes web addresses only
      "microsoft-edge:http:///a/b",         //   and real ones (a host)
      "microsoft-edge:",                    //   and some
  };
  for (const char* text : refused) {
    auto op = Launcher::LaunchUriAsync(Uri(text));
    ASSERT_TRUE(op.done()) << text << " is refused at once";
    EXPECT_FALSE(op.get()) << text;
  }
  // A scheme that nothing handles is declined by the desktop.
  EXPECT_FALSE(await_value(Launcher::LaunchUriAsync(Uri("x-nobody-handles-this:thing"))));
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
