#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backends/gnome/ListingEntry.h"
#include "backends/gnome/StorageOptions.h"
#include "backends/gnome/WorkerPool.h"

namespace platform::gnome {

// One listing of one folder, made on a worker thread: its non-folder entries
// with their sizes, and its direct subfolders (a symbolic link is an entry,
// never a folder, so the walk never follows one), each sorted by name. The
// folder is opened relative to its parent (FolderNode), so a folder swapped
// for a link is not listed at all.
//
// A job may be queued both as look-ahead and as urgent work; whichever run
// comes first lists the folder, the other does nothing. The UI side attaches
// a notification (which must hold nothing that has to die on the UI thread)
// and reads the result only once the job has finished.
class ListingJob {
 public:
  // What a job uses of its backend; it stays valid after the backend is gone.
  struct Env {
    std::shared_ptr<const StorageOptions> options;
    WorkerPool::Queue queue;
  };

  ListingJob(Env env, FolderNodePtr node, std::string path, bool missing_is_empty, int ahead_depth);

  const std::string& path() const { return path_; }
  const FolderNodePtr& node() const { return node_; }
  int ahead_depth() const { return ahead_depth_; }

  // Worker side: lists the folder unless another run has claimed the job,
  // queues the look-ahead listings of the first subfolders, then finishes.
  void execute();
  bool claimed() const { return claimed_.load(std::memory_order_acquire); }

  // UI side: true when the job has already finished (notify is then dropped);
  // otherwise notify is called on the worker thread when it finishes.
  bool attach(std::function<void()> notify);

  // The result, valid once finished.
  std::vector<ListingEntry> files;
  std::vector<ListingEntry> folders;
  // Look-ahead listings of the first subfolders, by position in folders.
  std::vector<std::shared_ptr<ListingJob>> ahead;
  int error = 0;  // errno of a listing that failed

 private:
  void list();
  void queue_ahead();
  void finish();

  Env env_;
  FolderNodePtr node_;
  std::string path_;
  bool missing_is_empty_;
  int ahead_depth_;
  std::atomic<bool> claimed_{false};
  std::mutex mutex_;
  bool finished_ = false;
  std::function<void()> notify_;
};

}  // namespace platform::gnome
