#pragma once

#include <string>

namespace platform::gnome {

// Replaces the file at path with contents so that a reader (or a crash) sees
// the old file or the new one, never a part: a temporary file next to it is
// written and flushed to the disk, then renamed over it. Throws a
// PlatformError naming the path on failure; the old file is then untouched.
void write_file_atomically(const std::string& path, const std::string& contents);

// Creates a folder and its missing parents; throws a PlatformError on failure.
void make_folders(const std::string& path);

}  // namespace platform::gnome
