/*
 * Gives the tests a private home, data and configuration tree under /tmp, plus helpers for files,
 * child processes and the backend. A global gtest environment builds the tree, points the
 * environment variables at it and registers a desktop handler that logs its launches; after the
 * last test it removes the tree. The paths and the UI thread's id sit in one shared struct that
 * the accessors read, and they are empty until that setup has run. The fixture builds on this: it
 * makes a folder under the temporary home, installs a backend on request and takes it down before
 * deleting the folder.
 */
#include "GnomeTestSupport.h"

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace gnome_test {

namespace {

struct Paths {
  std::string base, home, data_home, data_dir, work, launch_log;
  std::thread::id ui;
};

// A function-local static is built on first use, so it does not depend on the order in which the
// program's globals are initialized.
Paths& paths() {
  static Paths p;
  return p;
}

// Missing parents are created and an existing folder counts as success, so the order of the paths
// passed in does not matter.
void must_mkdir(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + path);
}

// Sets up the temporary HOME before any test (and so before GLib caches it).
class TemporaryHome : public ::testing::Environment {
 public:
  void SetUp() override {
    auto& p = paths();
    char base[] = "/tmp/vorta-gnome-test-XXXXXX";
    if (!::mkdtemp(base)) throw std::runtime_error("mkdtemp failed");
    p.base = base;
    p.home = p.base + "/home";
    p.data_home = p.home + "/.local/share";
    p.data_dir = p.base + "/share";
    p.work = p.base + "/work";
    // The thread that runs the setup is the one that goes on to run the tests, and it counts as
    // the UI thread.
    p.ui = std::this_thread::get_id();
    for (const auto& d : {p.home, p.data_home, p.home + "/.config", p.home + "/.cache",
                          p.data_dir + "/applications", p.base + "/etc", p.base + "/run", p.work})
      must_mkdir(d);
    // The content-type database, without the machine's applications.
    ::symlink("/usr/share/mime", (p.data_dir + "/mime").c_str());
    ::setenv("HOME", p.home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", p.data_home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (p.home + "/.config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (p.home + "/.cache").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", p.data_dir.c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (p.base + "/etc").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (p.base + "/run").c_str(), 1);
    ::setenv("GIO_USE_VFS", "local", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-vorta-test-bus", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // Relative paths used by a test now land inside the temporary tree.
    if (::chdir(p.work.c_str()) != 0) throw std::runtime_error("cannot enter " + p.work);
    install_handler(p);
    // Videos live in a folder of their own name.
    write_file(p.home + "/.config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
  }

  // A desktop application that records how it was started.
  static void install_handler(Paths& p) {
    p.launch_log = p.base + "/launches.log";
    const std::string bin = p.base + "/bin";
    must_mkdir(bin);
    // Each launch overwrites launches.log.env with its environment but appends its arguments to
    // launches.log, one per line, so the log grows over several launches.
    write_file(bin + "/record", "#!/bin/sh\nenv > '" + p.launch_log +
                                    ".env'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + p.launch_log +
                                    "'; done\n");
    ::chmod((bin + "/record").c_str(), 0755);
    const std::string types =
        "x-scheme-handler/x-vorta-test;x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/file;"
        "x-scheme-handler/ms-windows-store;x-scheme-handler/mailto;x-scheme-handler/ghelp;x-scheme-handler/"
        "help;"
        "x-scheme-handler/view-source;x-scheme-handler/smb;x-scheme-handler/sftp;inode/directory;text/plain;";
    write_file(p.data_dir + "/applications/vorta-recorder.desktop",
               "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + bin +
                   "/record %u\nMimeType=" + types + "\nNoDisplay=true\n");
    std::string defaults = "[Default Applications]\n";
    std::string list = types;
    // Each pass cuts one type off the front, so "text/plain;" becomes the line
    // "text/plain=vorta-recorder.desktop". A type counts only if a semicolon follows it, so the
    // list must end with one.
    for (std::size_t pos; (pos = list.find(';')) != std::string::npos; list.erase(0, pos + 1))
      defaults += list.substr(0, pos) + "=vorta-recorder.desktop\n";
    write_file(p.home + "/.config/mimeapps.list", defaults);
  }
  void TearDown() override {
    if (::chdir("/") != 0) return;
    // Setting the variable to any value, even an empty one, keeps the tree for inspection.
    if (!std::getenv("VORTA_KEEP_TEST_HOME")) remove_tree(paths().base);
  }
};

// The initializer registers the environment before main runs; gtest takes ownership of the
// pointer, hence release().
const auto* const temporary_home =
    ::testing::AddGlobalTestEnvironment(std::make_unique<TemporaryHome>().release());

int remove_entry(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP || type == FTW_D || type == FTW_DNR) {
    ::chmod(path, 0700);
    ::rmdir(path);
  } else {
    ::unlink(path);
  }
  // Zero tells nftw to go on, so one entry that cannot be removed does not stop the rest.
  return 0;
}

}  // namespace

const std::string& home() {
  return paths().home;
}
const std::string& data_home() {
  return paths().data_home;
}
const std::string& data_dir() {
  return paths().data_dir;
}
const std::string& work_dir() {
  return paths().work;
}
std::thread::id ui_thread() {
  return paths().ui;
}
const std::string& launch_log() {
  return paths().launch_log;
}

std::string make_temp_folder(const std::string& stem) {
  std::string templ = home() + "/" + stem + "-XXXXXX";
  // mkdtemp overwrites the X characters in place and needs a writable, null-terminated buffer.
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed for " + templ);
  return buffer.data();
}

// The second pass goes depth first because rmdir takes only empty folders. FTW_PHYS keeps both
// passes from following links: the link to /usr/share/mime is unlinked and its target left alone.
void remove_tree(const std::string& path) {
  // Make unreadable folders readable first, so the walk can go in.
  ::nftw(
      path.c_str(),
      [](const char* p, const struct stat* st, int type, struct FTW*) {
        // Adds the owner's rights and keeps the other bits: 0050 becomes 0750.
        if (type == FTW_D || type == FTW_DNR) ::chmod(p, (st->st_mode & 07777) | 0700);
        return 0;
      },
      32, FTW_PHYS);
  ::nftw(path.c_str(), remove_entry, 32, FTW_DEPTH | FTW_PHYS);
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void make_sparse_file(const std::string& path, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  // Extends the file without writing data, so a huge size takes hardly any disk space. The result
  // is checked only after the close, so a failure does not leak the descriptor.
  const int rc = ::ftruncate(fd, static_cast<off_t>(size));
  ::close(fd);
  if (rc != 0) throw std::runtime_error("cannot size " + path);
}

// A missing file reads as an empty string, just like an empty one; exists() tells them apart.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, so a dangling link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string run_command(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both pipe ends close on exec, but the copy made by dup2 does not, so the child keeps just its
  // standard output. Its error output is not captured.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which must hold at least the program's name.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  std::string out;
  if (rc == 0) {
    char buffer[4096];
    ssize_t n;
    // Reading ends once all write ends are closed, which is why the parent closed its own first.
    // Draining before waitpid keeps a child with more output than the pipe holds from blocking for
    // ever. The exit status is not passed on to the caller.
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  ::close(pipe_fds[0]);
  if (rc != 0) throw std::runtime_error("cannot run " + argv[0]);
  return out;
}

BackendFixture::BackendFixture() : root(make_temp_folder("case")) {}

BackendFixture::~BackendFixture() {
  shutdown();
  remove_tree(root);
}

void BackendFixture::install(platform::gnome::StorageOptions storage,
                             platform::gnome::StorageLocations locations) {
  // A second install replaces the first, so a test can start again with other options.
  shutdown();
  // The default lies under root and so disappears with the fixture.
  if (locations.local_folder.empty()) locations.local_folder = root + "/app-data";
  services_.emplace();
  platform::gnome::GnomeBackendOptions options;
  options.storage = std::move(storage);
  options.locations = std::move(locations);
  backend = platform::gnome::install_gnome_backend(*services_, std::move(options));
}

void BackendFixture::shutdown() {
  // The backend is let go before the services it was installed into. Calling this twice, or
  // without an install, does nothing more.
  backend = {};
  services_.reset();
}

}  // namespace gnome_test

// GIO keeps its desktop-application cache, made on its own thread the first
// time a default handler is looked up, for the life of the process. (With the
// sanitizer's fast stack walk these allocations show only GIO's own frames;
// objects that GIO hands to its callers come from GObject and GLib.)
extern "C" const char* __lsan_default_suppressions() {
  // Matches by library name, so a leak report with a libgio frame in its allocation stack is
  // dropped.
  return "leak:libgio-2.0.so\n";
}
