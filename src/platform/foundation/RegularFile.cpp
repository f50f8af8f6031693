/*
 * Reads a whole file into memory after checking it twice: by path before the open, then through
 * the descriptor, whose answer decides. The size from fstat refuses an oversized file early and
 * sets the first buffer, but the read loop runs to end of file and enforces the limit itself.
 * Failures come back as Refused with a problem text, except a missing file.
 */
#include "platform/foundation/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform::foundation {

namespace {

RegularFileRead refused(std::string problem) {
  RegularFileRead r;
  r.outcome = RegularFileRead::Outcome::Refused;
  r.problem = std::move(problem);
  return r;
}

RegularFileRead refused_errno(int err) {
  return refused(std::strerror(err));
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

RegularFileRead read_regular_file(const std::string& path, std::size_t limit, bool follow_links) {
  struct stat st {};
  // Looked at before it is opened, so that a device is never opened at all.
  if ((follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0) {
    if (S_ISLNK(st.st_mode)) return refused("a symbolic link");
    if (!S_ISREG(st.st_mode)) return refused(kind_of(st.st_mode));
  }
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (!follow_links) flags |= O_NOFOLLOW;
  Fd file{::open(path.c_str(), flags)};
  if (file.fd < 0) {
    const int err = errno;
    // A failed stat above falls through to here, so open's errno alone tells missing from refused.
    if (err == ENOENT) return {};
    if (err == ELOOP && !follow_links) return refused("a symbolic link");
    return refused_errno(err);
  }
  // Swapped between the look and the open: what was opened is what counts.
  if (::fstat(file.fd, &st) != 0) return refused_errno(errno);
  if (!S_ISREG(st.st_mode)) return refused(kind_of(st.st_mode));
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > limit)
    return refused("larger than " + std::to_string(limit) + " bytes");

  RegularFileRead r;
  r.outcome = RegularFileRead::Outcome::Read;
  r.contents.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  // One byte more than the limit tells a file that grew past it.
  for (;;) {
    // Growing first keeps the count passed to read above zero; a zero count would return 0 and
    // pass for end of file. With limit 10 and a 10-byte file the buffer grows to 11: reading 0
    // ends the loop, while an eleventh byte fills it and the next pass refuses.
    if (done == r.contents.size()) {
      if (r.contents.size() > limit) return refused("larger than " + std::to_string(limit) + " bytes");
      r.contents.resize(std::min(limit + 1, r.contents.size() + 4096));
    }
    const ssize_t n = ::read(file.fd, r.contents.data() + done, r.contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refused_errno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  r.contents.resize(done);
  return r;
}

}  // namespace platform::foundation
