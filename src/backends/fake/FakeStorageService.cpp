/*
 * Keeps the fake world's tree of folders and files, finds or makes nodes by path, and gives out
 * the storage objects that stand for them. Path lookups all end in walk, whose callers check that
 * the node is of the kind they need. The operations made here finish from functions posted to the
 * dispatcher, and deletions can also be held back and released one at a time.
 */
#include "backends/fake/FakeStorageService.h"

#include <stdexcept>
#include <vector>

#include "backends/fake/FakeStorageFile.h"
#include "backends/fake/FakeStorageFolder.h"

namespace platform::fake {

using foundation::ErrorCode;
using foundation::PlatformError;
using storage::KnownFolderId;

// The access list is built from the member log_ because the parameter has been moved from by then;
// this needs log_ to be declared before access_list_. The body may make nodes but no storage
// objects, since weak_from_this is still empty during construction.
FakeStorageService::FakeStorageService(std::shared_ptr<foundation::ManualDispatcher> ui,
                                       std::shared_ptr<FakeWorldLog> log)
    : ui_(std::move(ui)), log_(std::move(log)), access_list_(std::make_shared<FakeStorageAccessList>(log_)) {
  known_folder_path(KnownFolderId::PicturesLibrary, kPictures);
  known_folder_path(KnownFolderId::MusicLibrary, kMusic);
  known_folder_path(KnownFolderId::VideosLibrary, kVideos);
  folder(kLocalFolder);
}

// The returned pointer keeps the world alive for as long as the caller holds it.
std::shared_ptr<FakeStorageService> FakeStorageService::lock(const std::weak_ptr<FakeStorageService>& world) {
  auto w = world.lock();
  if (!w) throw std::logic_error("fake storage: the fake world is gone");
  return w;
}

// ---- IStorageService ----

storage::StorageFolderPtr FakeStorageService::known_folder(KnownFolderId id) {
  // A library whose folder is gone is an empty library again.
  return storage_folder(folder(known_folder_path(id)).shared_from_this());
}

// Goes through folder, so a local folder that was deleted is made again, as a new node with a new
// storage object.
storage::StorageFolderPtr FakeStorageService::local_folder() {
  return storage_folder(folder(kLocalFolder).shared_from_this());
}

void FakeStorageService::known_folder_path(KnownFolderId id, std::string_view path) {
  // Makes the folder first: if a file stands at that path this throws, and the id keeps its former
  // path.
  folder(path);
  known_[id] = std::string(path);
}

const std::string& FakeStorageService::known_folder_path(KnownFolderId id) const {
  // Throws std::out_of_range for an id that was given no path.
  return known_.at(id);
}

// ---- the tree ----

FakeStorageNodePtr FakeStorageService::walk(std::string_view path, bool create, bool last_is_folder) {
  if (path.empty()) throw std::logic_error("fake storage: empty path");
  // The first character picks the separator for the whole path: '/' for one style, a backslash for
  // anything else.
  const bool slash = path[0] == '/';
  const char sep = slash ? '/' : '\\';
  std::vector<std::string_view> parts;
  std::size_t i = slash ? 1 : 0;
  while (i <= path.size()) {
    auto end = path.find(sep, i);
    if (end == std::string_view::npos) end = path.size();
    // Empty pieces are dropped, so doubled or trailing separators do not matter: "/a//b/" gives
    // "a" and "b".
    if (end > i) parts.push_back(path.substr(i, end - i));
    i = end + 1;
  }
  // Slash paths share the root "/", while others are rooted at their first piece: "C:\Music\x.mp3"
  // has root "C:" and leaves "Music" and "x.mp3" to walk.
  std::string root_key = slash ? "/" : std::string(parts.empty() ? path : parts.front());
  if (!slash) parts.erase(parts.begin());

  auto it = roots_.find(root_key);
  FakeStorageNodePtr node;
  if (it != roots_.end()) {
    node = it->second;
  } else {
    if (!create) return nullptr;
    node = std::make_shared<FakeStorageNode>(slash ? std::string() : root_key, root_key, true,
                                             std::weak_ptr<FakeStorageNode>());
    roots_.emplace(root_key, node);
  }
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const bool last = k + 1 == parts.size();
    auto next = node->child(parts[k]);
    if (!next) {
      if (!create) return nullptr;
      // Only the last piece can become a file; missing pieces before it are made as folders.
      if (last && !last_is_folder) {
        next = node->add_file(parts[k]).shared_from_this();
      } else {
        next = node->add_folder(parts[k]).shared_from_this();
      }
    } else if (!last && !next->is_folder()) {
      // Applies to plain lookups too, so find throws rather than returning null when a path leads
      // through a file.
      throw std::logic_error("fake storage: a file is in the way: " + next->path());
    }
    node = next;
  }
  // An existing last node is returned whatever its kind, which is why folder and file check it
  // afterwards.
  return node;
}

FakeStorageNode& FakeStorageService::folder(std::string_view path) {
  auto n = walk(path, true, true);
  if (!n->is_folder()) throw std::logic_error("fake storage: not a folder: " + n->path());
  return *n;
}

FakeStorageNode& FakeStorageService::file(std::string_view path, std::uint64_t size) {
  auto n = walk(path, true, false);
  if (n->is_folder()) throw std::logic_error("fake storage: not a file: " + n->path());
  // An existing file takes the new size too, but its other facts and its faults stay as they were.
  n->size = size;
  return *n;
}

FakeStorageNodePtr FakeStorageService::find(std::string_view path) const {
  // The cast is needed because walk can add nodes; with create false it returns before reaching
  // any of the steps that do.
  return const_cast<FakeStorageService*>(this)->walk(path, false, false);
}

FakeStorageNode& FakeStorageService::node(std::string_view path) const {
  auto n = find(path);
  if (!n) throw std::logic_error("fake storage: no such item: " + std::string(path));
  return *n;
}

storage::StorageFolderPtr FakeStorageService::storage_folder(std::string_view path) {
  return storage_folder(node(path).shared_from_this());
}

storage::StorageFilePtr FakeStorageService::storage_file(std::string_view path) {
  return storage_file(node(path).shared_from_this());
}

storage::StorageFolderPtr FakeStorageService::storage_folder(const FakeStorageNodePtr& n) {
  if (!n->is_folder()) throw std::logic_error("fake storage: not a folder: " + n->path());
  // The node keeps only a weak pointer, so repeated requests share one object while somebody holds
  // it, and a later request makes a new one. An expired pointer locks to null, the cast stays
  // null, and the code falls through to making it.
  if (auto existing = std::dynamic_pointer_cast<FakeStorageFolder>(n->storage_object_.lock()))
    return existing;
  auto made = std::make_shared<FakeStorageFolder>(weak_from_this(), n);
  n->storage_object_ = made;
  return made;
}

storage::StorageFilePtr FakeStorageService::storage_file(const FakeStorageNodePtr& n) {
  if (n->is_folder()) throw std::logic_error("fake storage: not a file: " + n->path());
  if (auto existing = std::dynamic_pointer_cast<FakeStorageFile>(n->storage_object_.lock())) return existing;
  auto made = std::make_shared<FakeStorageFile>(weak_from_this(), n);
  n->storage_object_ = made;
  return made;
}

// ---- delivery ----

foundation::IAsyncAction FakeStorageService::deliver_action() {
  auto [op, done] = foundation::make_async<void>();
  // Posted instead of completed here, so the caller gets the operation back before it finishes.
  ui_->post([done]() mutable { done.complete(); });
  return op;
}

// The work runs when the dispatcher reaches it, so it sees the world as it is then, not as it was
// at the call. An exception from it becomes the operation's failure and does not escape into the
// dispatcher.
foundation::IAsyncAction FakeStorageService::deliver_work(std::function<void()> work) {
  auto [op, done] = foundation::make_async<void>();
  ui_->post([done, work = std::move(work)]() mutable {
    try {
      work();
    } catch (...) {
      done.fail(std::current_exception());
      return;
    }
    done.complete();
  });
  return op;
}

// The error code belongs to the node, not to the fault, so all faults on one node report the same
// code.
std::exception_ptr FakeStorageService::fault_error(const FakeStorageNode& node, FakeStorageFault fault) {
  return std::make_exception_ptr(
      PlatformError(node.fault_code, std::string(foundation::to_string(node.fault_code)) + ": " +
                                         node.path() + " (injected fault " + to_string(fault) + ")"));
}

std::exception_ptr FakeStorageService::gone_error(const FakeStorageNode& node) {
  return std::make_exception_ptr(PlatformError(ErrorCode::NotFound, "not found: " + node.path()));
}

// Null means the operation may go ahead. A missing node takes precedence over a fault.
std::exception_ptr FakeStorageService::refusal(const FakeStorageNode& node, FakeStorageFault fault) {
  if (!node.exists()) return gone_error(node);
  if (node.fails(fault)) return fault_error(node, fault);
  return nullptr;
}

// The option only changes the recorded text; both kinds of deletion take the node out of the tree
// in the same way.
foundation::IAsyncAction FakeStorageService::delete_node(const FakeStorageNodePtr& node,
                                                         storage::StorageDeleteOption option) {
  record({FakeWorldCall::Kind::Delete, node->path(), 0, 0,
          option == storage::StorageDeleteOption::Default ? "Default" : "PermanentDelete"});
  auto [op, done] = foundation::make_async<void>();
  std::exception_ptr fault;
  // The fault is settled at the call, so healing the node afterwards does not rescue this
  // deletion.
  if (node->fails(FakeStorageFault::Delete)) fault = fault_error(*node, FakeStorageFault::Delete);
  std::function<void()> completion = [done, node, fault]() mutable {
    if (fault) {
      done.fail(fault);
      return;
    }
    // Existence is tested only at completion. If one file is deleted twice before the dispatcher
    // runs, the first completion removes it and the second fails with NotFound.
    if (!node->exists()) {
      done.fail(gone_error(*node));
      return;
    }
    node->remove();
    done.complete();
  };
  // The flag is read once per deletion; clearing it later does not post one that is already held.
  if (hold_deletions) {
    held_deletions_.push_back(std::move(completion));
  } else {
    ui_->post(std::move(completion));
  }
  return op;
}

void FakeStorageService::release_deletion(std::size_t index) {
  if (index >= held_deletions_.size()) throw std::logic_error("no such held deletion");
  auto completion = std::move(held_deletions_[index]);
  // Later entries move down by one: after releasing index 0 of three, the former index 1 is index
  // 0. The node itself stays in the tree until the dispatcher runs the posted completion.
  held_deletions_.erase(held_deletions_.begin() + static_cast<std::ptrdiff_t>(index));
  ui_->post(std::move(completion));
}

}  // namespace platform::fake
