#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/gnome/GnomeBackend.h"
#include "platform/foundation/FireAndForget.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/Services.h"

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
// The handler takes x-vorta-test:, http:, https:, file:, ms-windows-store:
// links, folders and plain text.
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

// Runs the default main context until done() or the timeout; false on timeout.
template <class Done>
bool pump_until(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Never block for long: a worker's completion wakes the context, and a
    // short timeout keeps the deadline honest.
    const guint tick = g_timeout_add(
        20, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    if (GSource* s = g_main_context_find_source_by_id(nullptr, tick)) g_source_destroy(s);
  }
  return true;
}

// What an awaited operation ended with, and on which thread it resumed.
template <class T>
struct Outcome {
  bool done = false;
  std::thread::id thread;
  std::optional<platform::foundation::detail::Stored<T>> value;
  std::exception_ptr error;
};

template <class T>
platform::foundation::fire_and_forget observe(platform::foundation::IAsyncOperation<T> op,
                                              std::shared_ptr<Outcome<T>> out) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await op;
      out->value.emplace();
    } else {
      out->value.emplace(co_await op);
    }
  } catch (...) {
    out->error = std::current_exception();
  }
  out->thread = std::this_thread::get_id();
  out->done = true;
}

// Awaits op from a coroutine while the main loop runs; checks that it resumed
// on the UI thread, and gives its outcome.
template <class T>
std::shared_ptr<Outcome<T>> settle(platform::foundation::IAsyncOperation<T> op,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  auto out = std::make_shared<Outcome<T>>();
  observe(std::move(op), out);
  EXPECT_TRUE(pump_until([&] { return out->done; }, timeout)) << "the operation did not complete in time";
  if (out->done) {
    EXPECT_EQ(out->thread, ui_thread()) << "the completion resumed off the UI thread";
  }
  return out;
}

// The value of op; a failure is rethrown.
template <class T>
T await_value(platform::foundation::IAsyncOperation<T> op) {
  auto out = settle(std::move(op));
  if (out->error) std::rethrow_exception(out->error);
  if (!out->value) throw std::runtime_error("the operation did not complete");
  if constexpr (!std::is_void_v<T>) return std::move(*out->value);
}

// The message of the failure op ends with ("" when it succeeds).
template <class T>
std::string await_failure(platform::foundation::IAsyncOperation<T> op) {
  auto out = settle(std::move(op));
  EXPECT_TRUE(out->error) << "the operation was expected to fail";
  if (!out->error) return "";
  try {
    std::rethrow_exception(out->error);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "unknown failure";
}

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

}  // namespace gnome_test
