/*
 * Answers property questions about one fake folder or file from the facts on its node. Each method
 * takes the same steps: take hold of the world, record the call, refuse if the node is gone,
 * refuse if a matching fault is on, then hand the answer to the world for delivery. Recording
 * comes before the checks, so the log also holds requests that fail.
 */
#include "backends/fake/FakeStorageItemProperties.h"

#include "backends/fake/FakeStorageService.h"

namespace platform::fake {

using foundation::IAsyncOperation;
using foundation::PropertyMap;
using foundation::PropertyMapPtr;
using Kind = FakeWorldCall::Kind;

namespace {
// The comma goes in only once out has text, so {"a", "b"} gives "a,b" and an empty list gives "".
std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}
}  // namespace

FakeStorageItemProperties::FakeStorageItemProperties(std::weak_ptr<FakeStorageService> world,
                                                     FakeStorageNodePtr node)
    : world_(std::move(world)), node_(std::move(node)) {}

IAsyncOperation<PropertyMapPtr> FakeStorageItemProperties::RetrievePropertiesAsync(
    std::vector<std::string> names) {
  // If the world is gone this throws std::logic_error straight at the caller, not through the
  // returned operation.
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::RetrieveProperties, node_->path(), 0, 0, joined(names)});
  const auto& n = *node_;
  // Tested before the faults, so a deleted node reports NotFound even while a fault is switched on
  // for it.
  if (!n.exists()) return world->deliver_failure<PropertyMapPtr>(FakeStorageService::gone_error(n));
  using F = FakeStorageFault;
  if (n.is_folder()) {
    if (n.fails(F::FreeSpaceRead))
      return world->deliver_failure<PropertyMapPtr>(FakeStorageService::fault_error(n, F::FreeSpaceRead));
    // The operation succeeds here with a null map, unlike FreeSpaceRead, which fails it.
    if (n.fails(F::FreeSpaceNullMap)) return world->deliver<PropertyMapPtr>(nullptr);
  } else if (n.fails(F::SizeRead)) {
    return world->deliver_failure<PropertyMapPtr>(FakeStorageService::fault_error(n, F::SizeRead));
  }

  auto map = std::make_shared<PropertyMap>();
  // A name this node has no value for is left out without an error: a folder asked for
  // "System.Size" yields an empty map.
  for (const auto& name : names) {
    if (n.is_folder()) {
      if (name == "System.FreeSpace" && !n.fails(F::FreeSpaceMissing)) {
        // An explicit free_space_value wins, then the folder's own free_space, then the world's.
        if (n.free_space_value) {
          (*map)[name] = *n.free_space_value;
        } else {
          (*map)[name] = n.free_space.value_or(world->free_space);
        }
      }
      continue;
    }
    if (name == "System.Size") {
      // The checks run in order of precedence: SizeMissing, SizeWrongType, SizeEmpty, size_value,
      // then the plain size. With size 1024, SizeWrongType stores the text "1024", while the last
      // branch stores the number.
      if (n.fails(F::SizeMissing)) continue;
      if (n.fails(F::SizeWrongType)) {
        (*map)[name] = std::to_string(n.size);
      } else if (n.fails(F::SizeEmpty)) {
        (*map)[name] = std::monostate{};
      } else if (n.size_value) {
        (*map)[name] = *n.size_value;
      } else {
        (*map)[name] = n.size;
      }
    } else if (name == "System.DateAccessed") {
      (*map)[name] = n.accessed;
    }
  }
  // The values were copied into the map during the call, so changing the node before delivery does
  // not alter this answer.
  return world->deliver(std::move(map));
}

// The kind of node is not checked: a folder or a text file answers with whatever its image member
// holds.
IAsyncOperation<storage::ImageProperties> FakeStorageItemProperties::GetImagePropertiesAsync() {
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::GetImageProperties, node_->path()});
  if (!node_->exists())
    return world->deliver_failure<storage::ImageProperties>(FakeStorageService::gone_error(*node_));
  if (node_->fails(FakeStorageFault::MediaProperties))
    return world->deliver_failure<storage::ImageProperties>(
        FakeStorageService::fault_error(*node_, FakeStorageFault::MediaProperties));
  return world->deliver(node_->image);
}

IAsyncOperation<storage::MusicProperties> FakeStorageItemProperties::GetMusicPropertiesAsync() {
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::GetMusicProperties, node_->path()});
  if (!node_->exists())
    return world->deliver_failure<storage::MusicProperties>(FakeStorageService::gone_error(*node_));
  // MediaProperties is one fault for image, music and video alike; switching it on fails all three
  // requests.
  if (node_->fails(FakeStorageFault::MediaProperties))
    return world->deliver_failure<storage::MusicProperties>(
        FakeStorageService::fault_error(*node_, FakeStorageFault::MediaProperties));
  return world->deliver(node_->music);
}

IAsyncOperation<storage::VideoProperties> FakeStorageItemProperties::GetVideoPropertiesAsync() {
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::GetVideoProperties, node_->path()});
  if (!node_->exists())
    return world->deliver_failure<storage::VideoProperties>(FakeStorageService::gone_error(*node_));
  if (node_->fails(FakeStorageFault::MediaProperties))
    return world->deliver_failure<storage::VideoProperties>(
        FakeStorageService::fault_error(*node_, FakeStorageFault::MediaProperties));
  return world->deliver(node_->video);
}

}  // namespace platform::fake
