#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform::gnome {

// Tuning of the storage backend.
struct StorageOptions {
  // Worker threads for file-system calls.
  std::size_t worker_threads = 4;
  // How many folder levels the listing runs ahead of the walk (0: only what is asked for).
  int ahead_depth = 6;
  // How many subfolders of a listed folder, and how many later siblings of an
  // entered folder, are listed ahead.
  std::size_t ahead_width = 8;
  // Called on a worker thread after a folder's entry has been read and before
  // its size is read (lets a test change the file system in between).
  std::function<void(const std::string& folder_path, const std::string& name)> before_entry_stat;
};

}  // namespace platform::gnome
