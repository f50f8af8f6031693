#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <list>
#include <memory>
#include <string>

#include "backends/gnome/UniqueFd.h"

namespace platform::gnome {

// Which file-system object a name stood for when it was first opened or
// listed: its device and inode.
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool known() const { return ino != 0; }
  static FileIdentity of(const struct stat& st) { return {st.st_dev, st.st_ino}; }
  bool matches(const struct stat& st) const { return !known() || (dev == st.st_dev && ino == st.st_ino); }
};

// One folder of a walk: a root, reached by its path, or a folder reached from
// its parent by one name. Everything below a root is opened relative to its
// parent's descriptor and never through a symbolic link, so a folder that is
// swapped for a link cannot lead a walk out of the tree; paths of any length
// work, since no path is resolved whole.
//
// The descriptors of recently used folders are kept (a bounded number for the
// whole process, the least recently used let go first), so that opening a
// folder costs one call when its parent was used lately, as in a depth-first
// walk. A folder's identity is recorded when it is first opened; opening it
// again finds the same folder or fails.
//
// Thread-safe: listings, size reads and probes open folders from worker
// threads.
class FolderNode {
  struct Key {};

 public:
  FolderNode(Key, std::shared_ptr<FolderNode> parent, std::string name)
      : parent_(std::move(parent)), name_(std::move(name)) {}
  static std::shared_ptr<FolderNode> root(std::string path);
  static std::shared_ptr<FolderNode> child(std::shared_ptr<FolderNode> parent, std::string name);
  ~FolderNode();
  FolderNode(const FolderNode&) = delete;
  FolderNode& operator=(const FolderNode&) = delete;

  const std::shared_ptr<FolderNode>& parent() const { return parent_; }
  // The name under the parent (a root: its path).
  const std::string& name() const { return name_; }
  FileIdentity identity() const;

  // A descriptor of this folder for the *at calls (shared with the cache;
  // never read from). Empty with errno set on failure: ELOOP or ENOTDIR
  // where a link or a file stands in the way, ESTALE where another folder
  // now stands under the name.
  std::shared_ptr<const UniqueFd> descriptor() const;
  // A new descriptor to read this folder's entries from.
  UniqueFd open_for_listing() const;

  // Opens every folder from the root down afresh (nothing cached), without
  // following links and checking each one whose identity is known; empty with
  // errno on failure, as descriptor().
  UniqueFd open_verified() const;

  // How many folder descriptors the process keeps at most.
  static std::size_t descriptor_budget();

 private:
  // Opens this folder from an open parent (null for a root), checking or
  // recording its identity.
  UniqueFd open_from(const UniqueFd* parent_fd, int flags) const;
  void keep(const std::shared_ptr<const UniqueFd>& fd) const;

  const std::shared_ptr<FolderNode> parent_;
  const std::string name_;
  // Guarded by the process-wide cache lock.
  mutable FileIdentity identity_;
  mutable std::shared_ptr<const UniqueFd> fd_;
  mutable std::list<const FolderNode*>::iterator slot_;
};

using FolderNodePtr = std::shared_ptr<FolderNode>;

// Where a file stands: the folder that listed it, and its identity then.
struct FileLocation {
  FolderNodePtr folder;
  FileIdentity identity;
};

// Opens a user's file for reading: relative to its folder, never through a
// symbolic link, without blocking (a named pipe or a device cannot hold the
// caller), and only when it is a regular file; throws a PlatformError naming
// path otherwise. st receives the file's status.
UniqueFd open_regular_file(const FileLocation& where, const std::string& path, struct stat& st);

// A path that names an open descriptor's file for libraries that want a path
// ("/proc/self/fd/N"): it reaches exactly the file that was opened.
std::string descriptor_path(const UniqueFd& fd);

}  // namespace platform::gnome
