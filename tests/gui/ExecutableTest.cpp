// The executable without a display: one clear line, and a failure status.
// On a display, against an unfriendly environment: a secret in its
// environment, a home where its data folder cannot be made.

#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using test_support::pump_for;
using test_support::pump_until;

#ifdef VORTA_EXECUTABLE
TEST(Executable, WithoutADisplaySaysSoInOneLineAndFails) {
  gchar** env = g_get_environ();
  env = g_environ_unsetenv(env, "DISPLAY");
  env = g_environ_unsetenv(env, "WAYLAND_DISPLAY");
  gchar* argv[] = {const_cast<gchar*>(VORTA_EXECUTABLE), nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran =
      g_spawn_sync(nullptr, argv, env, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err, &status, &error);
  g_strfreev(env);
  ASSERT_TRUE(ran) << (error ? error->message : "");
  EXPECT_STREQ(err, "vorta-scanner: no display found (set DISPLAY or WAYLAND_DISPLAY)\n");
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(g_spawn_check_wait_status(status, nullptr));
  g_free(out);
  g_free(err);
}

// The parent of each process, from /proc.
std::map<int, int> parents() {
  std::map<int, int> out;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // pid (comm) state ppid ...: the name may hold anything, up to its last ")".
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    int ppid = 0;
    if (rest >> state >> ppid) out[std::stoi(name)] = ppid;
  }
  return out;
}

std::vector<int> descendants(int pid) {
  const auto of = parents();
  std::vector<int> found;
  std::set<int> frontier{pid};
  while (!frontier.empty()) {
    std::set<int> next;
    for (const auto& [child, parent] : of)
      if (frontier.count(parent)) next.insert(child);
    found.insert(found.end(), next.begin(), next.end());
    frontier = std::move(next);
  }
  return found;
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The executable, started on the test's display with a home of its own and
// its promotion page and analytics endpoint on the test's loopback server;
// ended with the test.
class RunningExecutable : public platform::gnome::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    dir = fs::temp_directory_path() / ("vorta-exe-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
  }
  void TearDown() override {
    if (process) {
      g_subprocess_send_signal(process, SIGTERM);
      g_subprocess_wait(process, nullptr, nullptr);
      g_object_unref(process);
    }
    if (!dir.empty()) fs::remove_all(dir);
    GuiTest::TearDown();
  }

  void start(const std::map<std::string, std::string>& variables) {
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_SILENCE);
    g_subprocess_launcher_setenv(launcher, "HOME", (dir / "home").c_str(), TRUE);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
      g_subprocess_launcher_unsetenv(launcher, name);
    g_subprocess_launcher_setenv(launcher, "VORTA_PROMOTION_BASE", server.url("/promo/").c_str(), TRUE);
    for (const auto& [name, value] : variables)
      g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
    g_subprocess_launcher_set_stderr_file_path(launcher, (dir / "stderr.txt").c_str());
    GError* error = nullptr;
    process = g_subprocess_launcher_spawn(launcher, &error, VORTA_EXECUTABLE, nullptr);
    g_object_unref(launcher);
    ASSERT_NE(process, nullptr) << (error ? error->message : "");
    pid = std::atoi(g_subprocess_get_identifier(process));
  }
  // Alive, and not just a process that has ended and waits to be reaped.
  bool running() const {
    if (!process || ::kill(pid, 0) != 0) return false;
    const std::string stat = read_all(fs::path("/proc") / std::to_string(pid) / "stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
  }
  // The lines the application wrote on stderr itself.
  std::vector<std::string> own_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(read_all(dir / "stderr.txt"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("vorta-scanner: ", 0) == 0) lines.push_back(line);
    return lines;
  }

  fs::path dir;
  platform::gnome::testing::LoopbackServer server;
  GSubprocess* process = nullptr;
  int pid = 0;
};

// The secret is read once at start and then gone from the environment, so
// WebKit's processes (one of them renders the remote page) do not inherit it.
TEST_F(RunningExecutable, NoProcessItStartsInheritsTheSecret) {
  const std::string secret = "c2VjcmV0LW9mLXRoZS1raXQ";
  start({{"VORTA_ANALYTICS_SECRET", secret},
         {"VORTA_ANALYTICS_ACCOUNT", "abc"},
         {"VORTA_ANALYTICS_ENDPOINT", server.url("/v1/event")}});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pump_until([&] { return server.requests("/promo/") > 0 && server.requests("/v1/event") > 0; },
                         std::chrono::seconds(120)))
      << "the application did not come up: " << read_all(dir / "stderr.txt");
  pump_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(running());

  // The secret is still the application's: the kit signs its events with it.
  const std::string body = server.last_body("/v1/event");
  gchar* expected =
      g_compute_hmac_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(secret.data()),
                              secret.size(), reinterpret_cast<const guchar*>(body.data()), body.size());
  EXPECT_EQ(server.last_header("/v1/event", "X-TS-Signature"), std::string("hmac-sha256=") + expected);
  g_free(expected);

  const auto children = descendants(pid);
  bool web_process = false;
  for (int child : children) {
    const std::string command = read_all(fs::path("/proc") / std::to_string(child) / "cmdline");
    if (command.find("WebKitWebProcess") != std::string::npos) web_process = true;
    const std::string environment = read_all(fs::path("/proc") / std::to_string(child) / "environ");
    SCOPED_TRACE(command);
    EXPECT_EQ(environment.find("VORTA_ANALYTICS_SECRET"), std::string::npos);
    EXPECT_EQ(environment.find(secret), std::string::npos);
  }
  EXPECT_TRUE(web_process) << children.size() << " processes below the application";
}

// A home where the data folder cannot be made: the application starts and
// runs, and says once what cannot be saved. (The data home lies in procfs,
// where no folder can be made, by root either; WebKit's sandbox then finds
// no data folders, as in a read-only home.)
TEST_F(RunningExecutable, StartsWhereItsDataCannotBeSaved) {
  start({{"XDG_DATA_HOME", "/proc/self/no-such-home/share"},
         {"XDG_CACHE_HOME", "/proc/self/no-such-home/cache"}});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(
      pump_until([&] { return server.requests("/promo/") > 0 || !running(); }, std::chrono::seconds(120)));
  pump_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(running()) << read_all(dir / "stderr.txt");
  const auto said = own_lines();
  ASSERT_EQ(said.size(), 1u) << read_all(dir / "stderr.txt");
  EXPECT_NE(said[0].find("cannot be saved"), std::string::npos) << said[0];
}
#endif

}  // namespace
