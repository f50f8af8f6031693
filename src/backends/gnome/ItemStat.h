#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "backends/gnome/FolderNode.h"
#include "platform/foundation/PropertyValue.h"

namespace platform::gnome {

// What one lstat of a storage item tells.
struct ItemStat {
  std::uint64_t size = 0;
  bool directory = false;
  foundation::DateTime accessed;
  foundation::DateTime modified;

  // lstat of the path; throws a PlatformError naming it on failure.
  static ItemStat read(const std::string& path);
  // The same for a listed file, read relative to the folder that listed it
  // (never through a link on the way).
  static ItemStat read(const FileLocation& where, const std::string& path);
  static ItemStat from(const struct stat& st);
};

// A file-system time as a date and time with the local offset of that moment.
foundation::DateTime local_date_time(const struct timespec& ts);

}  // namespace platform::gnome
