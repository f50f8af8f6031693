#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "backends/fake/FakeStorageFault.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PlatformError.h"
#include "platform/foundation/PropertyValue.h"
#include "platform/storage/MediaProperties.h"

namespace platform::fake {

// A folder or file of the fake world's tree, with the facts the storage
// objects report and the faults a test switched on. A test changes the
// public members directly or through the with_/fail helpers at any moment;
// each call reads them afresh.
//
// Folders list their children in the order they were added. A deleted node
// is taken out of the tree; storage objects that still refer to it then fail
// with NotFound.
class FakeStorageNode : public std::enable_shared_from_this<FakeStorageNode> {
 public:
  FakeStorageNode(std::string name, std::string path, bool folder, std::weak_ptr<FakeStorageNode> parent);
  FakeStorageNode(const FakeStorageNode&) = delete;
  FakeStorageNode& operator=(const FakeStorageNode&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  bool is_folder() const { return folder_; }
  // False once deleted (also for everything under a deleted folder).
  bool exists() const { return !removed_; }
  std::shared_ptr<FakeStorageNode> parent() const { return parent_.lock(); }

  const std::vector<std::shared_ptr<FakeStorageNode>>& children() const { return children_; }
  std::vector<std::shared_ptr<FakeStorageNode>> files() const;
  std::vector<std::shared_ptr<FakeStorageNode>> folders() const;
  std::shared_ptr<FakeStorageNode> child(std::string_view name) const;

  // ---- building (folders) ----
  // The child folder of that name, made when absent.
  FakeStorageNode& add_folder(std::string_view name);
  // A file of that size; an existing file of that name gets the size.
  FakeStorageNode& add_file(std::string_view name, std::uint64_t size = 0);
  // count files "file000.dat", "file001.dat", ... of the given size.
  FakeStorageNode& add_files(std::size_t count, std::uint64_t size = 1);
  // Takes the node and everything under it out of the tree.
  void remove();

  // ---- facts (files) ----
  std::uint64_t size = 0;
  // When set, "System.Size" holds this value instead of the size.
  std::optional<foundation::PropertyValue> size_value;
  // The bytes OpenReadAsync serves; without it, size bytes of a fixed pattern
  // (byte i is i % 251).
  std::optional<std::vector<std::uint8_t>> content;
  // The thumbnail's bytes; without it the file has no thumbnail.
  std::optional<std::vector<std::uint8_t>> thumbnail;
  storage::ImageProperties image;
  storage::MusicProperties music;
  storage::VideoProperties video;
  foundation::DateTime accessed;
  // The description of the file type; empty: "<TYPE> File" from the type
  // (".jpg" gives "JPG File"), "File" without a type, "File folder" for folders.
  std::string display_type;
  // ---- facts (folders) ----
  // The folder's free space; unset: the world's.
  std::optional<std::uint64_t> free_space;
  // When set, "System.FreeSpace" holds this value instead of the free space.
  std::optional<foundation::PropertyValue> free_space_value;

  // ---- faults ----
  std::set<FakeStorageFault> faults;
  // With PageRequest: only the page at this start index fails.
  std::optional<std::uint32_t> failing_page;
  foundation::ErrorCode fault_code = foundation::ErrorCode::AccessDenied;

  FakeStorageNode& with_size(std::uint64_t bytes);
  FakeStorageNode& with_content(std::vector<std::uint8_t> bytes);  // also sets size
  FakeStorageNode& with_content(std::string_view bytes);
  FakeStorageNode& with_thumbnail(std::vector<std::uint8_t> bytes);
  FakeStorageNode& with_image(std::uint32_t width, std::uint32_t height);
  FakeStorageNode& with_music(foundation::TimeSpan duration, std::uint32_t bitrate);
  FakeStorageNode& with_video(foundation::TimeSpan duration, std::uint32_t bitrate);
  FakeStorageNode& with_accessed(foundation::DateTime when);
  FakeStorageNode& with_display_type(std::string text);
  FakeStorageNode& with_free_space(std::uint64_t bytes);

  FakeStorageNode& fail(FakeStorageFault fault,
                        foundation::ErrorCode code = foundation::ErrorCode::AccessDenied);
  // PageRequest for the page at start only.
  FakeStorageNode& fail_page_at(std::uint32_t start,
                                foundation::ErrorCode code = foundation::ErrorCode::AccessDenied);
  FakeStorageNode& heal(FakeStorageFault fault);
  bool fails(FakeStorageFault fault) const { return faults.count(fault) != 0; }

  // The type with its dot (".jpg"), empty without one.
  std::string file_type() const;
  std::string display_name() const;
  std::string described_type() const;

 private:
  friend class FakeStorageService;
  std::shared_ptr<FakeStorageNode> make_child(std::string_view name, bool folder);
  void mark_removed();

  // The storage object that stands for this node while anyone holds it.
  std::weak_ptr<foundation::Object> storage_object_;

  std::string name_;
  std::string path_;
  bool folder_;
  bool removed_ = false;
  std::weak_ptr<FakeStorageNode> parent_;
  std::vector<std::shared_ptr<FakeStorageNode>> children_;
};

using FakeStorageNodePtr = std::shared_ptr<FakeStorageNode>;

}  // namespace platform::fake
