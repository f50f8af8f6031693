#include "backends/gnome/FolderNode.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/StorageErrors.h"

namespace platform::gnome {

namespace {

// The descriptors kept for the whole process, most recently used first.
struct DescriptorCache {
  std::mutex mutex;
  std::list<const FolderNode*> recent;
  std::size_t size = 0;
  std::size_t budget = 0;

  DescriptorCache() {
    // Deep trees hold many folders open at once: allow what the hard limit
    // allows, and keep a quarter of it for folders (at most 1024).
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
      if (limit.rlim_cur < limit.rlim_max) {
        struct rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
      }
      const rlim_t soft = limit.rlim_cur == RLIM_INFINITY ? 4096 : limit.rlim_cur;
      budget = static_cast<std::size_t>(std::clamp<rlim_t>(soft / 4, 16, 1024));
    } else {
      budget = 64;
    }
  }
};

DescriptorCache& cache() {
  static DescriptorCache instance;
  return instance;
}

constexpr int kListFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

// Restores errno after cleanup that may have changed it.
UniqueFd fail_with(int err) {
  errno = err;
  return {};
}

}  // namespace

std::shared_ptr<FolderNode> FolderNode::root(std::string path) {
  return std::make_shared<FolderNode>(Key{}, nullptr, std::move(path));
}

std::shared_ptr<FolderNode> FolderNode::child(std::shared_ptr<FolderNode> parent, std::string name) {
  return std::make_shared<FolderNode>(Key{}, std::move(parent), std::move(name));
}

FolderNode::~FolderNode() {
  std::shared_ptr<const UniqueFd> dropped;
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  if (fd_) {
    c.recent.erase(slot_);
    --c.size;
    dropped = std::move(fd_);
  }
}

std::size_t FolderNode::descriptor_budget() {
  return cache().budget;
}

FileIdentity FolderNode::identity() const {
  std::lock_guard lock(cache().mutex);
  return identity_;
}

void FolderNode::keep(const std::shared_ptr<const UniqueFd>& fd) const {
  std::vector<std::shared_ptr<const UniqueFd>> dropped;  // closed outside the lock
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  if (fd_) {
    c.recent.splice(c.recent.begin(), c.recent, slot_);
    dropped.push_back(std::move(fd_));
  } else {
    c.recent.push_front(this);
    slot_ = c.recent.begin();
    ++c.size;
  }
  fd_ = fd;
  while (c.size > c.budget) {
    const FolderNode* oldest = c.recent.back();
    c.recent.pop_back();
    --c.size;
    dropped.push_back(std::move(oldest->fd_));
    oldest->fd_.reset();
  }
}

UniqueFd FolderNode::open_from(const UniqueFd* parent_fd, int flags) const {
  UniqueFd fd;
  if (parent_fd) {
    fd.reset(::openat(parent_fd->get(), name_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
  } else {
    // A root is the folder its path names (the user chose it, links and all).
    fd = open_path(name_, flags);
  }
  if (!fd) return {};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail_with(errno);
  if (!S_ISDIR(st.st_mode)) return fail_with(ENOTDIR);
  std::lock_guard lock(cache().mutex);
  if (!identity_.known()) {
    identity_ = FileIdentity::of(st);
  } else if (!identity_.matches(st)) {
    return fail_with(ESTALE);
  }
  return fd;
}

std::shared_ptr<const UniqueFd> FolderNode::descriptor() const {
  // The folders from this one up to the nearest one still open.
  std::vector<const FolderNode*> chain;
  std::shared_ptr<const UniqueFd> base;
  {
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    for (const FolderNode* n = this; n; n = n->parent_.get()) {
      if (n->fd_) {
        base = n->fd_;
        c.recent.splice(c.recent.begin(), c.recent, n->slot_);
        break;
      }
      chain.push_back(n);
    }
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    UniqueFd fd = (*it)->open_from(base.get(), kListFlags);
    if (!fd) return nullptr;
    base = std::make_shared<const UniqueFd>(std::move(fd));
    (*it)->keep(base);
  }
  return base;
}

UniqueFd FolderNode::open_for_listing() const {
  std::shared_ptr<const UniqueFd> self;
  {
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    if (fd_) {
      self = fd_;
      c.recent.splice(c.recent.begin(), c.recent, slot_);
    }
  }
  // Listed before: the same folder again, with a reading position of its own.
  if (self) return UniqueFd(::openat(self->get(), ".", kListFlags));
  std::shared_ptr<const UniqueFd> parent_fd;
  if (parent_) {
    parent_fd = parent_->descriptor();
    if (!parent_fd) return {};
  }
  UniqueFd fd = open_from(parent_fd.get(), kListFlags);
  if (!fd) return {};
  // The listing reads from fd; the copy stays for the folders below.
  UniqueFd copy(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
  if (copy) keep(std::make_shared<const UniqueFd>(std::move(copy)));
  return fd;
}

UniqueFd FolderNode::open_verified() const {
  std::vector<const FolderNode*> chain;
  for (const FolderNode* n = this; n; n = n->parent_.get()) chain.push_back(n);
  UniqueFd fd;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const FolderNode* n = *it;
    UniqueFd next = fd ? UniqueFd(::openat(fd.get(), n->name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC))
                       : open_path(n->name_, O_PATH | O_DIRECTORY);
    if (!next) return {};
    struct stat st {};
    if (::fstat(next.get(), &st) != 0) return fail_with(errno);
    if (S_ISLNK(st.st_mode)) return fail_with(ELOOP);
    if (!S_ISDIR(st.st_mode)) return fail_with(ENOTDIR);
    if (!n->identity().matches(st)) return fail_with(ESTALE);
    fd = std::move(next);
  }
  return fd;
}

UniqueFd open_regular_file(const FileLocation& where, const std::string& path, struct stat& st) {
  const auto not_regular = [&] {
    return foundation::PlatformError(foundation::ErrorCode::NotSupported,
                                     "Not a regular file: " + display_path(path));
  };
  if (!where.folder) throw errno_error(ENOENT, path);
  const auto folder = where.folder->descriptor();
  if (!folder) throw errno_error(errno, path);
  const std::string leaf = base_name(path);
  // Looked at before it is opened, so that a device is never opened at all.
  if (::fstatat(folder->get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) throw errno_error(errno, path);
  if (!S_ISREG(st.st_mode)) throw not_regular();
  UniqueFd fd(
      ::openat(folder->get(), leaf.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    if (errno == ELOOP) throw not_regular();
    throw errno_error(errno, path);
  }
  // Swapped between the look and the open: what was opened is what counts.
  if (::fstat(fd.get(), &st) != 0) throw errno_error(errno, path);
  if (!S_ISREG(st.st_mode)) throw not_regular();
  return fd;
}

std::string descriptor_path(const UniqueFd& fd) {
  return "/proc/self/fd/" + std::to_string(fd.get());
}

}  // namespace platform::gnome
