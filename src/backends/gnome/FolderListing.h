#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "backends/gnome/ListingJob.h"
#include "backends/gnome/StorageContext.h"

namespace platform::gnome {

// The UI thread's view of one listing job: whether it has finished, and who
// waits for it. Waiters are called on the UI thread, in the order they came.
class FolderListing : public std::enable_shared_from_this<FolderListing> {
 public:
  using Waiter = std::function<void(FolderListing&)>;

  // Watches job; queues it as look-ahead work when ahead is set and the job
  // has not been queued yet.
  static std::shared_ptr<FolderListing> watch(const StorageContextPtr& context,
                                              std::shared_ptr<ListingJob> job, bool queue_ahead);

  FolderListing(StorageContextRef context, std::shared_ptr<ListingJob> job)
      : context_(std::move(context)), job_(std::move(job)) {}

  bool ready() const { return ready_; }
  ListingJob& result() { return *job_; }
  // Makes sure the job runs as urgent work (something waits for it now).
  void demand(StorageContext& context);
  // Calls waiter once the listing is ready (not at once when it already is:
  // the caller checks ready() first). The backend keeps the listing alive
  // while anyone waits for it.
  void when_ready(Waiter waiter);

 private:
  void finished();

  StorageContextRef context_;
  std::shared_ptr<ListingJob> job_;
  bool ready_ = false;
  bool demanded_ = false;
  std::vector<Waiter> waiters_;
};

using FolderListingPtr = std::shared_ptr<FolderListing>;

}  // namespace platform::gnome
