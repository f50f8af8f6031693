/*
 * Lists one folder into files and folders and may queue listings of its first subfolders before
 * the walk asks for them. execute claims the job, runs list, then queue_ahead, then finish. The
 * results are written without a lock; the mutex shared by finish and attach is what makes them
 * visible to the reader, so they must not change after finish.
 */
#include "backends/gnome/ListingJob.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "backends/gnome/EntrySizes.h"
#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/StorageErrors.h"

namespace platform::gnome {

namespace {

struct DirCloser {
  void operator()(DIR* d) const noexcept {
    if (d) ::closedir(d);
  }
};

// Compares bytes, not by locale: "B" sorts before "a".
bool by_name(const ListingEntry& a, const ListingEntry& b) {
  return a.name < b.name;
}

}  // namespace

ListingJob::ListingJob(Env env, FolderNodePtr node, std::string path, bool missing_is_empty, int ahead_depth)
    : env_(std::move(env)),
      node_(std::move(node)),
      path_(std::move(path)),
      missing_is_empty_(missing_is_empty),
      ahead_depth_(ahead_depth) {}

// Under the mutex, either finished_ is already set or notify_ is stored before finish collects it,
// so a notification cannot fall between the two.
bool ListingJob::attach(std::function<void()> notify) {
  std::lock_guard lock(mutex_);
  if (finished_) return true;
  notify_ = std::move(notify);
  return false;
}

void ListingJob::finish() {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
    // Moved out so that it is handed over after the lock is released.
    notify = std::move(notify_);
  }
  // Delivered only while the backend is there to take it.
  if (notify) env_.queue.hand_over(notify);
}

void ListingJob::execute() {
  // The exchange lets one run through; a second finds true and leaves without touching the
  // results.
  if (claimed_.exchange(true, std::memory_order_acq_rel)) return;
  try {
    list();
    if (!error && ahead_depth_ > 0) queue_ahead();
  } catch (...) {
    // Out of memory, most likely: a listing that failed, not a lost one.
    files.clear();
    folders.clear();
    ahead.clear();
    error = ENOMEM;
  }
  finish();
}

void ListingJob::queue_ahead() {
  // With a width of 4 and 2 subfolders, 2 jobs are made. Position i in ahead matches position i in
  // folders, which relies on list having sorted them. Each child gets a depth one lower, so a
  // depth of 2 reaches grandchildren and stops there.
  const std::size_t width = std::min(env_.options->ahead_width, folders.size());
  ahead.reserve(width);
  for (std::size_t i = 0; i < width; ++i)
    ahead.push_back(std::make_shared<ListingJob>(env_, FolderNode::child(node_, folders[i].name),
                                                 join_path(path_, folders[i].name), false, ahead_depth_ - 1));
  // Queued in reverse, so that the first subfolder (the one the walk enters next) is listed first.
  for (auto it = ahead.rbegin(); it != ahead.rend(); ++it)
    env_.queue.run_ahead([job = *it] { job->execute(); });
}

void ListingJob::list() {
  UniqueFd fd = node_->open_for_listing();
  if (!fd) {
    const int err = errno;
    // A missing folder may count as an empty one; other failures are reported.
    if (!(missing_is_empty_ && err == ENOENT)) error = err;
    return;
  }
  const int dir_fd = fd.get();
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(dir_fd));
  if (!dir) {
    error = errno;
    return;
  }
  fd.release();  // the DIR owns it now
  const auto& hook = env_.options->before_entry_stat;
  std::vector<ListingEntry> unsized;  // the entries that are not known to be folders
  std::size_t seen = 0;
  for (;;) {
    // readdir returns null both at the end and on failure; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    const dirent* e = ::readdir(dir.get());
    if (!e) {
      if (errno != 0) error = errno;
      break;
    }
    // Checked once per 1024 entries, so a huge folder does not hold up a stopping queue.
    if ((++seen & 1023) == 0 && env_.queue.stopping()) {
      error = ECANCELED;
      break;
    }
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    ListingEntry entry;
    entry.name = name;
    if (!is_readable_name(entry.name)) entry.display = display_file_name(entry.name);
    // Some file systems give no type here, so entries not marked as folders go to
    // read_entry_sizes, which also reports whether each is one.
    if (e->d_type == DT_DIR) {
      folders.push_back(std::move(entry));
    } else if (hook) {
      // A test's hook runs between each entry's listing and its size read, in listing order.
      hook(path_, entry.name);
      std::vector<ListingEntry> one(1, std::move(entry));
      std::vector<char> is_folder;
      read_entry_sizes(dir_fd, one, is_folder, env_.queue, 0);
      (is_folder[0] ? folders : files).push_back(std::move(one[0]));
    } else {
      unsized.push_back(std::move(entry));
    }
  }
  if (!error && !unsized.empty()) {
    std::vector<char> is_folder;
    // This job already occupies a worker: 4 threads leave 3 helpers. The test keeps the
    // subtraction from wrapping at 0.
    const std::size_t helpers = env_.options->worker_threads > 1 ? env_.options->worker_threads - 1 : 0;
    if (!read_entry_sizes(dir_fd, unsized, is_folder, env_.queue, helpers)) {
      error = ECANCELED;
    } else {
      files.reserve(files.size() + unsized.size());
      for (std::size_t i = 0; i < unsized.size(); ++i)
        (is_folder[i] ? folders : files).push_back(std::move(unsized[i]));
    }
  }
  // A partial listing is dropped, so an error comes with empty lists.
  if (error) {
    files.clear();
    folders.clear();
    return;
  }
  std::sort(files.begin(), files.end(), by_name);
  std::sort(folders.begin(), folders.end(), by_name);
}

}  // namespace platform::gnome
