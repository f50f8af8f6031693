#pragma once

#include <sys/stat.h>

#include <string>

#include "backends/gnome/UniqueFd.h"

namespace platform::gnome {

// open(2) of a path of any length: a path longer than the system allows in one
// call is opened one component at a time. On failure the result is empty and
// errno tells why.
UniqueFd open_path(const std::string& path, int flags);

// lstat(2) of a path of any length; false with errno on failure.
bool lstat_path(const std::string& path, struct stat& st);

// The path of an entry of a folder ("/" joins, without doubling it).
std::string join_path(const std::string& folder, const std::string& name);

// The last component of a path ("/" for the root).
std::string base_name(const std::string& path);

}  // namespace platform::gnome
