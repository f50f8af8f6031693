#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/gnome/GnomeBackend.h"
#include "platform/foundation/Services.h"
#include "platform/storage/QueryOptions.h"
#include "support/Outcome.h"

// The test binary runs under a temporary HOME (with XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_DATA_DIRS and XDG_RUNTIME_DIR below it), set up before
// GLib first looks at them. The trash is then $HOME/.local/share/Trash.
namespace gnome_test {

// The temporary HOME and its parts.
const std::string& home();
const std::string& data_home();  // $XDG_DATA_HOME
const std::string& data_dir();   // the only entry of $XDG_DATA_DIRS (test handlers live here)
const std::string& work_dir();   // the current directory of the process
std::thread::id ui_thread();
// The log of the test's link handler: one line per argument it was started with.
// The handler takes x-vorta-test:, http:, https:, file:, ms-windows-store:,
// mailto:, ghelp:, help:, view-source:, smb: and sftp: links, folders and
// plain text. Each start writes its environment to launch_log() + ".env".
const std::string& launch_log();

// A fresh folder below HOME for one test (removed by the fixture).
std::string make_temp_folder(const std::string& stem);
void remove_tree(const std::string& path);
void write_file(const std::string& path, const std::string& contents);
void make_sparse_file(const std::string& path, std::uint64_t size);
std::string read_file(const std::string& path);
bool exists(const std::string& path);
// The standard output of a command run without a shell (argv as given).
std::string run_command(const std::vector<std::string>& argv);

// Waiting on the main loop (see support/Outcome.h).
using test_support::await_failure;
using test_support::await_value;
using test_support::Outcome;
using test_support::pump_until;
using test_support::settle;

// A backend installed for one test, with a temporary folder below HOME.
// Its application data folder is root/app-data.
struct BackendFixture : ::testing::Test {
  std::string root;
  platform::gnome::GnomeBackend backend;

  BackendFixture();
  ~BackendFixture() override;
  // Installs the backend (again, after shutdown()), over the same folders.
  void install(platform::gnome::StorageOptions storage = {},
               platform::gnome::StorageLocations locations = {});
  void shutdown();
  bool installed() const { return services_.has_value(); }

 private:
  std::optional<platform::foundation::ServicesGuard> services_;
};

// The file query the page's scan makes: every file, sizes prefetched.
inline platform::storage::QueryOptions scan_options() {
  platform::storage::QueryOptions options(platform::storage::CommonFileQuery::DefaultQuery, {"*"});
  options.IndexerOption_(platform::storage::IndexerOption::UseIndexerWhenAvailable);
  options.SetPropertyPrefetch(platform::storage::PropertyPrefetchOptions::BasicProperties, {"System.Size"});
  return options;
}

}  // namespace gnome_test
