#pragma once

#include <cstdint>
#include <string>

#include "backends/gnome/FolderNode.h"

namespace platform::gnome {

// One entry of a folder listing. name holds the file name's bytes as the file
// system has them; display is its readable form when that differs (empty
// otherwise).
struct ListingEntry {
  std::string name;
  std::string display;
  std::uint64_t size = 0;  // apparent size (st_size) of a non-folder entry
  int stat_error = 0;      // errno of a size read that failed; the size is then unknown
  FileIdentity identity;   // of a non-folder entry whose size was read
};

}  // namespace platform::gnome
