#pragma once

#include <memory>
#include <vector>

namespace platform::gnome {

class GnomeStorageFolder;

// The subfolders of one listing, in order, as their folder objects know each
// other: entering one lists the next few ahead. UI thread only.
struct SiblingFolders {
  std::vector<std::weak_ptr<GnomeStorageFolder>> folders;
};

}  // namespace platform::gnome
