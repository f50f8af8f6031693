/*
 * Tries the plain system call first and walks the path only when the kernel answers ENAMETOOLONG.
 * The walk ends with a descriptor of the parent folder and the last component, which openat or
 * fstatat then resolves relative to that descriptor, so no call sees the whole long path. The
 * joining and naming helpers work on the text alone and do not touch the disk.
 */
#include "backends/gnome/FileSystemCalls.h"

#include <fcntl.h>

#include <cerrno>

namespace platform::gnome {

namespace {

// Opens the folder that holds the last component, walking component by
// component; leaf receives the last component.
UniqueFd open_parent_stepwise(const std::string& path, std::string& leaf) {
  std::size_t pos = 0;
  UniqueFd dir;
  if (!path.empty() && path[0] == '/') {
    // O_PATH is enough for a starting point of openat and does not require read permission on the
    // folder.
    dir.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return {};
    pos = 1;
  } else {
    dir.reset(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return {};
  }
  for (;;) {
    while (pos < path.size() && path[pos] == '/') ++pos;
    const std::size_t end = path.find('/', pos);
    std::string component = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    std::size_t next = end;
    while (next != std::string::npos && next < path.size() && path[next] == '/') ++next;
    // Trailing slashes do not count as another component: in "/a/b//" (6 characters) "a" is
    // opened, then next reaches 6 and "b" becomes the leaf.
    if (end == std::string::npos || next >= path.size()) {
      // A path of slashes alone has no component left, so the leaf "." names the folder already
      // open.
      leaf = component.empty() ? "." : component;
      return dir;
    }
    UniqueFd child(::openat(dir.get(), component.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!child) return {};
    dir = std::move(child);
    pos = next;
  }
}

}  // namespace

UniqueFd open_path(const std::string& path, int flags) {
  UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC));
  // Other errors return at once with errno intact. A single component that is too long by itself
  // still fails in the fallback.
  if (fd || errno != ENAMETOOLONG) return fd;
  std::string leaf;
  UniqueFd parent = open_parent_stepwise(path, leaf);
  if (!parent) return {};
  return UniqueFd(::openat(parent.get(), leaf.c_str(), flags | O_CLOEXEC));
}

bool lstat_path(const std::string& path, struct stat& st) {
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno != ENAMETOOLONG) return false;
  std::string leaf;
  UniqueFd parent = open_parent_stepwise(path, leaf);
  if (!parent) return false;
  return ::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path += folder;
  path += '/';
  path += name;
  return path;
}

std::string base_name(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  if (end == 1 && path[0] == '/') return "/";
  // For "/music/rock//" end has moved back from 13 to 11, the slash is found at 6, and the result
  // is the 4 characters "rock".
  const std::size_t start = path.rfind('/', end - 1);
  return path.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1));
}

}  // namespace platform::gnome
