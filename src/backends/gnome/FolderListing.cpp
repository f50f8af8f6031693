/*
 * Carries a job's completion over to the UI dispatcher: the callback attached to the job only
 * posts finished(), which marks the listing ready and calls its waiters there.
 */
#include "backends/gnome/FolderListing.h"

namespace platform::gnome {

std::shared_ptr<FolderListing> FolderListing::watch(const StorageContextPtr& context,
                                                    std::shared_ptr<ListingJob> job, bool queue_ahead) {
  auto listing = std::make_shared<FolderListing>(context, job);
  std::weak_ptr<FolderListing> weak = listing;
  foundation::IDispatcher* ui = &context->ui();
  // The weak pointer lets an abandoned listing go away before its job ends.
  const bool done = job->attach([weak, ui] {
    ui->post([weak] {
      if (auto l = weak.lock()) l->finished();
    });
  });
  if (done) {
    listing->ready_ = true;
  } else if (queue_ahead) {
    context->pool().run_ahead([job] { job->execute(); });
  }
  return listing;
}

void FolderListing::demand(StorageContext& context) {
  // A job queued ahead but not yet claimed is queued again as urgent work, at most once per
  // listing.
  if (ready_ || demanded_ || job_->claimed()) return;
  demanded_ = true;
  context.pool().run([job = job_] { job->execute(); });
}

void FolderListing::when_ready(Waiter waiter) {
  // Only the first waiter registers the hold, whose callback drops the waiters uncalled.
  if (waiters_.empty())
    if (auto context = context_.lock())
      context->hold(this, shared_from_this(), [this] {
        auto dropped = std::move(waiters_);
        waiters_.clear();
      });
  waiters_.push_back(std::move(waiter));
}

void FolderListing::finished() {
  if (ready_) return;
  ready_ = true;
  // Keeps the listing alive through the loop even if release() drops the context's reference.
  auto self = shared_from_this();
  if (auto context = context_.lock()) context->release(this);
  // A waiter may resume a coroutine that asks this listing for more; it then
  // finds it ready and does not come back here.
  auto waiters = std::move(waiters_);
  waiters_.clear();
  for (auto& w : waiters) w(*this);
}

}  // namespace platform::gnome
