/*
 * Serves file operations from a shared node and a weakly held world. The asynchronous reads lock
 * the world, log the call, ask for a refusal and only then build a result, so refused calls are
 * logged too. Results and failures both go out through the world's deliver functions. Deletion is
 * handed whole to the world.
 */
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

// Makes a new property object at each call, over the same node, so objects obtained earlier see
// later changes to the node as well.
storage::StorageItemContentPropertiesPtr FakeStorageFile::Properties() {
  return std::make_shared<FakeStorageItemProperties>(world_, node_);
}

IAsyncOperation<storage::BasicPropertiesPtr> FakeStorageFile::GetBasicPropertiesAsync() {
  using Result = storage::BasicPropertiesPtr;
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::GetBasicProperties, node_->path()});
  if (auto refused = FakeStorageService::refusal(*node_, FakeStorageFault::BasicProperties))
    return world->deliver_failure<Result>(refused);
  return world->deliver<Result>(std::make_shared<FakeStorageBasicProperties>(world_, node_));
}

foundation::IAsyncAction FakeStorageFile::DeleteAsync(storage::StorageDeleteOption option) {
  return FakeStorageService::lock(world_)->delete_node(node_, option);
}

IAsyncOperation<storage::StorageItemThumbnailPtr> FakeStorageFile::GetScaledImageAsThumbnailAsync(
    storage::ThumbnailMode mode, std::uint32_t requested_size, storage::ThumbnailOptions options) {
  using Result = storage::StorageItemThumbnailPtr;
  auto world = FakeStorageService::lock(world_);
  // Mode and options are logged as their numeric values, so checks on this text depend on the
  // enumerators' numbers.
  world->record({Kind::GetThumbnail, node_->path(), 0, 0,
                 "mode=" + std::to_string(static_cast<int>(mode)) +
                     " size=" + std::to_string(requested_size) +
                     " options=" + std::to_string(static_cast<std::uint32_t>(options))});
  if (auto refused = FakeStorageService::refusal(*node_, FakeStorageFault::Thumbnail))
    return world->deliver_failure<Result>(refused);
  // No thumbnail is a successful completion with a null pointer, unlike the Thumbnail fault, which
  // fails the operation.
  if (!node_->thumbnail) return world->deliver<Result>(nullptr);
  // Copied, because the bytes are moved into the stream and the node must keep its own for the
  // next request.
  auto bytes = *node_->thumbnail;
  // Read before the move below; arguments are evaluated in no fixed order, so calling size() there
  // could see an emptied vector.
  const auto size = bytes.size();
  return world->deliver<Result>(
      std::make_shared<FakeStorageStream>(world_, node_, std::move(bytes), size, "image/png"));
}

IAsyncOperation<storage::IRandomAccessStreamPtr> FakeStorageFile::OpenReadAsync() {
  using Result = storage::IRandomAccessStreamPtr;
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::OpenRead, node_->path()});
  if (auto refused = FakeStorageService::refusal(*node_, FakeStorageFault::OpenRead))
    return world->deliver_failure<Result>(refused);
  // Real content decides the length when there is any; otherwise the declared size does. A file
  // added with 5000 bytes and no content opens as a stream told 5000 with no bytes behind it.
  const auto size = node_->content ? node_->content->size() : node_->size;
  return world->deliver<Result>(std::make_shared<FakeStorageStream>(world_, node_, node_->content, size));
}

}  // namespace platform::fake
