/*
 * Stages the contents in a temporary file beside the target, so the final rename stays within one
 * folder, and a scope guard unlinks that file whenever a step up to and including the rename
 * throws.
 */
#include "backends/gnome/AtomicFile.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "backends/gnome/StorageErrors.h"
#include "backends/gnome/UniqueFd.h"

namespace platform::gnome {

namespace {

// "a" gives ".", "/a" gives "/" and "/a/b" gives "/a".
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool write_all(int fd, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    // A write may take fewer bytes than asked: if 4 of 10 are taken, the next pass asks for the
    // other 6.
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void write_file_atomically(const std::string& path, const std::string& contents) {
  std::string temp = path + ".tmp-XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd) throw errno_error(errno, path);
  temp.assign(name.data());
  struct Cleanup {
    const std::string& temp;
    bool armed = true;
    ~Cleanup() {
      if (armed) ::unlink(temp.c_str());
    }
  } cleanup{temp};
  if (::fchmod(fd.get(), 0600) != 0 || !write_all(fd.get(), contents) || ::fsync(fd.get()) != 0)
    throw errno_error(errno, path);
  // release() gives up ownership first, so the descriptor is not closed twice; an error reported
  // by close still prevents the rename.
  if (::close(fd.release()) != 0) throw errno_error(errno, path);
  if (::rename(temp.c_str(), path.c_str()) != 0) throw errno_error(errno, path);
  cleanup.armed = false;
  // Make the rename itself durable.
  UniqueFd dir(::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The new file is already in place, so a failure here is not reported.
  if (dir) ::fsync(dir.get());
}

void make_folders(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) throw errno_error(errno, path);
}

}  // namespace platform::gnome
