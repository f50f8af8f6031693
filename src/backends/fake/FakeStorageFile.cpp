#include "backends/fake/FakeStorageFile.h"

#include "backends/fake/FakeStorageBasicProperties.h"
#include "backends/fake/FakeStorageItemProperties.h"
#include "backends/fake/FakeStorageService.h"
#include "backends/fake/FakeStorageStream.h"

namespace platform::fake {

using Kind = FakeWorldCall::Kind;
using foundation::IAsyncOperation;

FakeStorageFile::FakeStorageFile(std::weak_ptr<FakeStorageService> world, FakeStorageNodePtr node)
    : world_(std::move(world)), node_(std::move(node)) {}

storage::StorageItemContentPropertiesPtr FakeStorageFile::Properties() {
  return std::make_shared<FakeStorageItemProperties>(world_, node_);
}

IAsyncOperation<storage::BasicPropertiesPtr> FakeStorageFile::GetBasicPropertiesAsync() {
  using Result = storage::BasicPropertiesPtr;
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::GetBasicProperties, node_->path()});
  if (!node_->exists()) return world->deliver_failure<Result>(FakeStorageService::gone_error(*node_));
  if (node_->fails(FakeStorageFault::BasicProperties))
    return world->deliver_failure<Result>(
        FakeStorageService::fault_error(*node_, FakeStorageFault::BasicProperties));
  return world->deliver<Result>(std::make_shared<FakeStorageBasicProperties>(world_, node_));
}

foundation::IAsyncAction FakeStorageFile::DeleteAsync(storage::StorageDeleteOption option) {
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::Delete, node_->path(), 0, 0,
                 option == storage::StorageDeleteOption::Default ? "Default" : "PermanentDelete"});
  if (node_->fails(FakeStorageFault::Delete))
    return world->deliver_failure<void>(FakeStorageService::fault_error(*node_, FakeStorageFault::Delete));
  return world->deliver_work([node = node_] {
    if (!node->exists()) std::rethrow_exception(FakeStorageService::gone_error(*node));
    node->remove();
  });
}

IAsyncOperation<storage::StorageItemThumbnailPtr> FakeStorageFile::GetScaledImageAsThumbnailAsync(
    storage::ThumbnailMode mode, std::uint32_t requested_size, storage::ThumbnailOptions options) {
  using Result = storage::StorageItemThumbnailPtr;
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::GetThumbnail, node_->path(), 0, 0,
                 "mode=" + std::to_string(static_cast<int>(mode)) +
                     " size=" + std::to_string(requested_size) +
                     " options=" + std::to_string(static_cast<std::uint32_t>(options))});
  if (!node_->exists()) return world->deliver_failure<Result>(FakeStorageService::gone_error(*node_));
  if (node_->fails(FakeStorageFault::Thumbnail))
    return world->deliver_failure<Result>(
        FakeStorageService::fault_error(*node_, FakeStorageFault::Thumbnail));
  if (!node_->thumbnail) return world->deliver<Result>(nullptr);
  auto bytes = *node_->thumbnail;
  const auto size = bytes.size();
  return world->deliver<Result>(
      std::make_shared<FakeStorageStream>(world_, node_, std::move(bytes), size, "image/png"));
}

IAsyncOperation<storage::IRandomAccessStreamPtr> FakeStorageFile::OpenReadAsync() {
  using Result = storage::IRandomAccessStreamPtr;
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::OpenRead, node_->path()});
  if (!node_->exists()) return world->deliver_failure<Result>(FakeStorageService::gone_error(*node_));
  if (node_->fails(FakeStorageFault::OpenRead))
    return world->deliver_failure<Result>(
        FakeStorageService::fault_error(*node_, FakeStorageFault::OpenRead));
  const auto size = node_->content ? node_->content->size() : node_->size;
  return world->deliver<Result>(std::make_shared<FakeStorageStream>(world_, node_, node_->content, size));
}

}  // namespace platform::fake
