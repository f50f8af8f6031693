#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/fake/FakeStorageAccessList.h"
#include "backends/fake/FakeStorageNode.h"
#include "backends/fake/FakeStorageSettings.h"
#include "backends/fake/FakeWorldLog.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/ManualDispatcher.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/IStorageService.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageFolder.h"

namespace platform::fake {

// The fake world's storage: the folder tree, the libraries, the local folder,
// settings and access list in memory, the call log, and the delivery of every
// completion through the manual dispatcher (posted, never completed inline).
//
// Paths are absolute: "/a/b" (with '/'), or "C:\a\b" (a root named "C:" whose
// descendants join with '\').
class FakeStorageService final : public storage::IStorageService,
                                 public std::enable_shared_from_this<FakeStorageService> {
 public:
  static constexpr std::string_view kPictures = "/home/user/Pictures";
  static constexpr std::string_view kMusic = "/home/user/Music";
  static constexpr std::string_view kVideos = "/home/user/Videos";
  static constexpr std::string_view kLocalFolder = "/home/user/.local/share/vorta-scanner/LocalState";
  static constexpr std::uint64_t kDefaultFreeSpace = 100ull << 30;

  FakeStorageService(std::shared_ptr<foundation::ManualDispatcher> ui, std::shared_ptr<FakeWorldLog> log);

  // ---- IStorageService ----
  storage::StorageFolderPtr known_folder(storage::KnownFolderId id) override;
  storage::StorageFolderPtr local_folder() override;
  storage::IPropertySetPtr local_settings() override { return settings_; }
  storage::StorageItemAccessListPtr future_access_list() override { return access_list_; }

  // ---- the tree ----
  // The folder at path, made with its parents when absent.
  FakeStorageNode& folder(std::string_view path);
  // The file at path with its parents; an existing file gets the size.
  FakeStorageNode& file(std::string_view path, std::uint64_t size = 0);
  // The node at path, or null.
  FakeStorageNodePtr find(std::string_view path) const;
  // The node at path; throws std::logic_error when absent.
  FakeStorageNode& node(std::string_view path) const;
  bool exists(std::string_view path) const { return find(path) != nullptr; }

  // The storage objects of a node (one object per node, kept while in use).
  // Throw std::logic_error when the path holds no folder (file).
  storage::StorageFolderPtr storage_folder(std::string_view path);
  storage::StorageFilePtr storage_file(std::string_view path);
  storage::StorageFolderPtr storage_folder(const FakeStorageNodePtr& node);
  storage::StorageFilePtr storage_file(const FakeStorageNodePtr& node);

  // Points a library at a folder (made when absent).
  void known_folder_path(storage::KnownFolderId id, std::string_view path);
  const std::string& known_folder_path(storage::KnownFolderId id) const;

  std::uint64_t free_space = kDefaultFreeSpace;

  FakeStorageSettings& settings() { return *settings_; }
  FakeStorageAccessList& access_list() { return *access_list_; }
  FakeWorldLog& log() { return *log_; }
  foundation::ManualDispatcher& ui() { return *ui_; }

  // Deletions held back: while hold_deletions is set, the completion of each
  // DeleteAsync (success or failure) waits, in call order, until the test
  // releases it; release_deletion(i) posts the i-th of those still held.
  bool hold_deletions = false;
  std::size_t held_deletions() const { return held_deletions_.size(); }
  void release_deletion(std::size_t index);

  // Streams opened by OpenReadAsync or a thumbnail and not yet closed.
  int open_streams() const { return *open_streams_; }

  // ---- for the fake storage objects ----
  template <class T>
  foundation::IAsyncOperation<T> deliver(T value) {
    auto [op, done] = foundation::make_async<T>();
    ui_->post([done, v = std::move(value)]() mutable { done.complete(std::move(v)); });
    return op;
  }
  foundation::IAsyncAction deliver_action();
  template <class T>
  foundation::IAsyncOperation<T> deliver_failure(std::exception_ptr error) {
    auto [op, done] = foundation::make_async<T>();
    ui_->post([done, error]() mutable { done.fail(error); });
    return op;
  }
  // Runs work on the dispatcher, then completes with its result (or its
  // failure): for operations whose effect happens when they complete.
  foundation::IAsyncAction deliver_work(std::function<void()> work);

  // The world behind a storage object; std::logic_error once it is gone.
  static std::shared_ptr<FakeStorageService> lock(const std::weak_ptr<FakeStorageService>& world);
  void record(FakeWorldCall call) { log_->add(std::move(call)); }
  static std::exception_ptr fault_error(const FakeStorageNode& node, FakeStorageFault fault);
  static std::exception_ptr gone_error(const FakeStorageNode& node);
  // Why an operation on node that the fault makes fail cannot go on: gone
  // when the node was removed, else the injected fault; null when it can.
  static std::exception_ptr refusal(const FakeStorageNode& node, FakeStorageFault fault);
  // DeleteAsync of a file or folder: recorded, failed by the Delete fault,
  // else the node leaves the tree when the operation completes.
  foundation::IAsyncAction delete_node(const FakeStorageNodePtr& node, storage::StorageDeleteOption option);
  const std::shared_ptr<int>& open_stream_counter() const { return open_streams_; }

 private:
  FakeStorageNodePtr root_for(std::string_view first, char separator, bool create);
  FakeStorageNodePtr walk(std::string_view path, bool create, bool last_is_folder);

  std::shared_ptr<foundation::ManualDispatcher> ui_;
  std::shared_ptr<FakeWorldLog> log_;
  std::map<std::string, FakeStorageNodePtr> roots_;
  std::map<storage::KnownFolderId, std::string> known_;
  std::shared_ptr<FakeStorageSettings> settings_ = std::make_shared<FakeStorageSettings>();
  std::shared_ptr<FakeStorageAccessList> access_list_;
  std::shared_ptr<int> open_streams_ = std::make_shared<int>(0);
  std::vector<std::function<void()>> held_deletions_;
};

}  // namespace platform::fake
