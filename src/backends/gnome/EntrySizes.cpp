#include "backends/gnome/EntrySizes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "backends/gnome/UniqueFd.h"

namespace platform::gnome {

namespace {

// Entries read per share; a folder with fewer than two shares is read by the caller alone.
constexpr std::size_t kShare = 1024;

void read_one(int dir_fd, ListingEntry& entry, char& is_folder) {
  struct stat st {};
  if (::fstatat(dir_fd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    // Gone (or unreadable) between the listing and the size read: the entry
    // stays, without a size; reading its size later reports why.
    entry.stat_error = errno;
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    is_folder = 1;
    return;
  }
  entry.size = static_cast<std::uint64_t>(st.st_size);
  entry.identity = FileIdentity::of(st);
}

// What the reading workers share. It owns a descriptor of its own for the
// folder, so a helper that comes late never reads through one that was
// closed (or reused) meanwhile.
struct Shares {
  UniqueFd dir;
  std::vector<ListingEntry>* entries = nullptr;
  std::vector<char>* is_folder = nullptr;
  std::size_t count = 0;
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable all_read;
  std::size_t read = 0;  // shares done, guarded by mutex

  // Reads shares until none is left; answers whether it stopped early.
  bool work(const WorkerPool::Queue& queue) {
    for (;;) {
      if (queue.stopping()) return true;
      const std::size_t share = next.fetch_add(1, std::memory_order_relaxed);
      if (share >= count) return false;
      const std::size_t end = std::min(entries->size(), (share + 1) * kShare);
      for (std::size_t i = share * kShare; i < end; ++i) read_one(dir.get(), (*entries)[i], (*is_folder)[i]);
      std::lock_guard lock(mutex);
      if (++read == count) all_read.notify_all();
    }
  }
};

}  // namespace

bool read_entry_sizes(int dir_fd, std::vector<ListingEntry>& entries, std::vector<char>& is_folder,
                      const WorkerPool::Queue& queue, std::size_t helpers) {
  is_folder.assign(entries.size(), 0);
  const std::size_t count = (entries.size() + kShare - 1) / kShare;
  UniqueFd own(count >= 2 && helpers > 0 ? ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0) : -1);
  if (!own) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if ((i & 1023) == 1023 && queue.stopping()) return false;
      read_one(dir_fd, entries[i], is_folder[i]);
    }
    return true;
  }
  auto shares = std::make_shared<Shares>();
  shares->dir = std::move(own);
  shares->entries = &entries;
  shares->is_folder = &is_folder;
  shares->count = count;
  for (std::size_t h = 0; h < std::min(helpers, count - 1); ++h)
    queue.run_ahead([shares, queue] { shares->work(queue); });
  shares->work(queue);
  // No share is given out from here on (a helper that comes late finds none);
  // the shares other workers took are being read now: wait for them, as they
  // write into entries. A share nobody took is left only when the pool is
  // stopping.
  const std::size_t taken = std::min(shares->next.exchange(count), count);
  std::unique_lock lock(shares->mutex);
  shares->all_read.wait(lock, [&] { return shares->read >= taken; });
  return taken == count;
}

}  // namespace platform::gnome
