/*
 * Lists folders ahead of the walk and hands each listing to the folder object that needs it. A
 * request goes through take_listing, which shares one listing between the file query and the
 * subfolder list and then starts on the next siblings. When a subfolder list is delivered, the
 * child folders receive the look-ahead jobs already made for them, and more are started up to the
 * configured width. The context is held weakly and locked when needed, so no folder keeps the
 * backend alive. listing_ and taken_ are changed without a mutex, so the calls that use them must
 * stay on one thread.
 */
#include "backends/gnome/GnomeStorageFolder.h"

#include <algorithm>

#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/GnomeFileQueryResult.h"
#include "backends/gnome/GnomeFolderProperties.h"
#include "backends/gnome/ItemDeletion.h"
#include "backends/gnome/StorageErrors.h"

namespace platform::gnome {

using Folders = std::vector<storage::StorageFolderPtr>;

namespace {

// A listing made at the last level of the look-ahead lists nothing ahead of
// its own. Once it is in, the listings of its first subfolders are queued from
// it, as from a listing the walk asked for, so the look-ahead stays as deep as
// the walk goes (a long chain of folders does not wait at every few levels).
void continue_ahead(const StorageContextRef& weak, FolderListing& listing) {
  auto ctx = weak.lock();
  if (!ctx) return;
  ListingJob& r = listing.result();
  const int depth = ctx->options().ahead_depth;
  // A failed or childless listing has nothing to look ahead to. One that already has jobs ahead
  // keeps them, so a second call adds none.
  if (r.error || !r.ahead.empty() || r.folders.empty() || depth <= 0) return;
  const std::size_t width = std::min(ctx->options().ahead_width, r.folders.size());
  const ListingJob::Env env{ctx->shared_options(), ctx->pool().queue()};
  r.ahead.reserve(width);
  // Jobs are added in folder order, because GetFoldersAsync pairs ahead[i] with folders[i]. With
  // ahead_depth 2, ahead_width 3 and ten subfolders, the first three get jobs of depth 1.
  for (std::size_t i = 0; i < width; ++i)
    r.ahead.push_back(std::make_shared<ListingJob>(env, FolderNode::child(r.node(), r.folders[i].name),
                                                   join_path(r.path(), r.folders[i].name), false, depth - 1));
  // In reverse, so that the first subfolder (the one the walk enters next) is listed first.
  for (auto it = r.ahead.rbegin(); it != r.ahead.rend(); ++it)
    env.queue.run_ahead([job = *it] { job->execute(); });
}

}  // namespace

// node_ may be built from path_, so path_ has to stay declared before node_ in the class.
GnomeStorageFolder::GnomeStorageFolder(StorageContextRef context, Setup setup)
    : context_(std::move(context)),
      path_(std::move(setup.path)),
      node_(setup.node ? std::move(setup.node) : FolderNode::root(path_)),
      name_(std::move(setup.name)),
      missing_is_empty_(setup.missing_is_empty) {
  if (!setup.ahead) return;
  auto ctx = context_.lock();
  if (!ctx) return;
  // Read before the job is moved away on the next line; setup.ahead must not be used after that.
  const bool last_level = setup.ahead->ahead_depth() <= 0;
  listing_ = FolderListing::watch(ctx, std::move(setup.ahead), false);
  if (!last_level) return;
  if (listing_->ready()) {
    continue_ahead(context_, *listing_);
  } else {
    // Captures the context and not this, so the folder object may go away while the listing is
    // still running.
    listing_->when_ready([weak = context_](FolderListing& l) { continue_ahead(weak, l); });
  }
}

std::shared_ptr<GnomeStorageFolder> GnomeStorageFolder::for_path(StorageContextRef context,
                                                                 const std::string& path,
                                                                 bool missing_is_empty) {
  Setup setup;
  setup.path = path;
  setup.name = display_file_name(base_name(path));
  setup.missing_is_empty = missing_is_empty;
  return std::make_shared<GnomeStorageFolder>(std::move(context), std::move(setup));
}

// Made on the first request and kept, so repeated calls return the same object.
storage::StorageItemContentPropertiesPtr GnomeStorageFolder::Properties() {
  if (!properties_) properties_ = std::make_shared<GnomeFolderProperties>(context_, path_);
  return properties_;
}

// index must be the folder's own position in siblings->folders, since list_siblings_ahead starts
// at the one after it.
void GnomeStorageFolder::set_siblings(std::shared_ptr<SiblingFolders> siblings, std::size_t index) {
  siblings_ = std::move(siblings);
  sibling_index_ = index;
}

void GnomeStorageFolder::list_ahead() {
  // A listing that only one side has taken still counts as present; take_listing drops it once
  // both have it.
  if (listing_) return;
  auto ctx = context_.lock();
  if (!ctx) return;
  listing_ = FolderListing::watch(
      ctx,
      std::make_shared<ListingJob>(ListingJob::Env{ctx->shared_options(), ctx->pool().queue()}, node_, path_,
                                   missing_is_empty_, ctx->options().ahead_depth),
      true);
}

void GnomeStorageFolder::list_siblings_ahead() {
  if (!siblings_ || siblings_listed_) return;
  // Set before the context is checked, so siblings are tried once per folder object, however often
  // it is listed.
  siblings_listed_ = true;
  auto ctx = context_.lock();
  if (!ctx) return;
  const std::size_t width = ctx->options().ahead_width;
  const auto& all = siblings_->folders;
  // With index 2 and width 3 this starts folders 3, 4 and 5. The list holds weak pointers, so
  // siblings nobody keeps any more are skipped.
  for (std::size_t j = sibling_index_ + 1; j < all.size() && j <= sibling_index_ + width; ++j)
    if (auto sibling = all[j].lock()) sibling->list_ahead();
}

// Asking for files and then for folders yields the same listing twice, and a third request makes a
// new one. Asking for files twice replaces the listing at the second request, and a folder request
// after that shares the newer one. Returns null once the backend is gone.
FolderListingPtr GnomeStorageFolder::take_listing(Use use) {
  auto ctx = context_.lock();
  if (!ctx) return nullptr;
  if (!listing_ || taken_[use]) {
    listing_ = FolderListing::watch(
        ctx,
        std::make_shared<ListingJob>(ListingJob::Env{ctx->shared_options(), ctx->pool().queue()}, node_,
                                     path_, missing_is_empty_, ctx->options().ahead_depth),
        false);
    taken_ = {false, false};
  }
  taken_[use] = true;
  // The local copy keeps the listing alive when listing_ is reset below.
  FolderListingPtr listing = listing_;
  if (taken_[ForFiles] && taken_[ForFolders]) {
    // Both have it: whoever asks next gets a fresh listing.
    listing_.reset();
    taken_ = {false, false};
  }
  // This folder's own listing is demanded before its siblings are started, since the caller waits
  // for this one.
  listing->demand(*ctx);
  list_siblings_ahead();
  return listing;
}

storage::StorageFileQueryResultPtr GnomeStorageFolder::CreateFileQueryWithOptions(
    const storage::QueryOptions& options) {
  auto listing = take_listing(ForFiles);
  // The query is returned directly and not as an operation, so a missing backend has to be
  // reported by throwing.
  if (!listing) std::rethrow_exception(backend_gone());
  return std::make_shared<GnomeFileQueryResult>(context_, path_, std::move(listing), options);
}

foundation::IAsyncOperation<Folders> GnomeStorageFolder::GetFoldersAsync() {
  // Held for the whole call, so take_listing, which locks the same context, cannot return null
  // here.
  auto ctx = context_.lock();
  if (!ctx) return foundation::failed_operation<Folders>(backend_gone());
  auto listing = take_listing(ForFolders);
  auto [op, done] = foundation::make_async<Folders>();
  // Everything needed is captured by value, so the folder object may be released before the
  // listing arrives.
  auto deliver = [weak = context_, path = path_, node = node_,
                  done = std::move(done)](FolderListing& l) mutable {
    ListingJob& r = l.result();
    if (r.error) {
      done.fail(errno_failure(r.error, path));
      return;
    }
    auto ctx = weak.lock();
    if (!ctx) return;  // shutting down: the operation is abandoned
    // The look-ahead listings go to the folder objects (taken once).
    auto ahead = std::move(r.ahead);
    // A moved-from vector has no guaranteed content, and continue_ahead tests whether this one is
    // empty.
    r.ahead.clear();
    auto siblings = std::make_shared<SiblingFolders>();
    siblings->folders.reserve(r.folders.size());
    // Keeps the concrete type, because list_ahead is called on these objects before they are
    // handed out as plain storage folders.
    std::vector<std::shared_ptr<GnomeStorageFolder>> made;
    made.reserve(r.folders.size());
    for (std::size_t i = 0; i < r.folders.size(); ++i) {
      const auto& e = r.folders[i];
      Setup setup;
      setup.path = join_path(path, e.name);
      setup.name = e.display.empty() ? e.name : e.display;
      // A folder with a job ahead takes over that job's node too, so folder and listing refer to
      // the same one. With ten folders and three jobs, folders 3 to 9 get a new child node.
      if (i < ahead.size()) {
        setup.node = ahead[i]->node();
        setup.ahead = ahead[i];
      } else {
        setup.node = FolderNode::child(node, e.name);
      }
      auto folder = std::make_shared<GnomeStorageFolder>(weak, std::move(setup));
      folder->set_siblings(siblings, i);
      siblings->folders.push_back(folder);
      made.push_back(std::move(folder));
    }
    const std::size_t width = std::min(ctx->options().ahead_width, made.size());
    // Counts down without letting the unsigned index pass zero: width 3 visits 2, 1, 0 and width 0
    // visits nothing. Folders that were given a job above return at once from list_ahead.
    for (std::size_t i = width; i-- > 0;) made[i]->list_ahead();
    // Lets go of the context first, so that code run by the completion does not find it kept alive
    // from here.
    ctx.reset();
    done.complete(Folders(made.begin(), made.end()));
  };
  if (listing->ready()) {
    // Posted and not called directly, so a ready listing is not delivered from inside this call.
    // The captured pointer keeps the listing alive until then.
    ctx->ui().post([listing, deliver = std::move(deliver)]() mutable { deliver(*listing); });
  } else {
    listing->when_ready(std::move(deliver));
  }
  return op;
}

foundation::IAsyncAction GnomeStorageFolder::DeleteAsync(storage::StorageDeleteOption option) {
  // Below a parent, the folder is located by its parent node and its identity. Without one there
  // is no such location, so the folder's own node is passed instead.
  if (const auto& parent = node_->parent())
    return delete_item(context_, path_, option, {parent, node_->identity()});
  return delete_item(context_, path_, option, {}, node_);
}

}  // namespace platform::gnome
