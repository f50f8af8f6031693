#pragma once

#include <cstddef>
#include <string>

namespace platform::foundation {

// The most a settings-like file may hold: far more than any real one, and
// little enough to read whole.
inline constexpr std::size_t kSettingsFileLimit = std::size_t{1} << 20;

// What reading a small file from outside gave.
struct RegularFileRead {
  enum class Outcome {
    Read,     // contents holds the whole file
    Missing,  // nothing at the path (ENOENT)
    Refused,  // something is there, but not a readable regular file within the limit
  };
  Outcome outcome = Outcome::Missing;
  std::string contents;
  // Why it was refused, for a message (names no contents).
  std::string problem;
};

// Reads a file that someone else may have put there, without letting it
// hang or exhaust the process: anything but a regular file is refused before
// it is opened, it is opened without blocking (a FIFO or a device swapped in
// meanwhile answers at once), fstat must find a regular file of at most
// limit bytes, and no more than limit bytes are read even if it grows.
// With follow_links false, a symbolic link at the path itself is refused.
RegularFileRead read_regular_file(const std::string& path, std::size_t limit, bool follow_links);

}  // namespace platform::foundation
