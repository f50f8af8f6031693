/*
 * Answers a property request for one file from its node's current values. The request is logged
 * first, then a removed node fails it, and otherwise a map of the recognised names is delivered
 * through the world.
 */
#include "backends/fake/FakeStorageBasicProperties.h"

#include "backends/fake/FakeStorageService.h"

namespace platform::fake {

using foundation::PropertyMap;
using foundation::PropertyMapPtr;

FakeStorageBasicProperties::FakeStorageBasicProperties(std::weak_ptr<FakeStorageService> world,
                                                       FakeStorageNodePtr node)
    : world_(std::move(world)), node_(std::move(node)) {}

foundation::IAsyncOperation<PropertyMapPtr> FakeStorageBasicProperties::RetrievePropertiesAsync(
    std::vector<std::string> names) {
  auto world = FakeStorageService::lock(world_);
  std::string detail;
  // Names are joined in request order, so {"a", "b"} is logged as "a,b".
  for (const auto& s : names) detail += (detail.empty() ? "" : ",") + s;
  world->record({FakeWorldCall::Kind::RetrieveBasicProperties, node_->path(), 0, 0, detail});
  if (!node_->exists()) return world->deliver_failure<PropertyMapPtr>(FakeStorageService::gone_error(*node_));
  auto map = std::make_shared<PropertyMap>();
  for (const auto& name : names) {
    // A name that is not recognised, or is suppressed by the fault, is left out of the map and the
    // request still succeeds.
    if (name == "System.DateAccessed" && !node_->fails(FakeStorageFault::DateAccessedMissing))
      (*map)[name] = node_->accessed;
    else if (name == "System.Size")
      (*map)[name] = node_->size;
  }
  return world->deliver(std::move(map));
}

}  // namespace platform::fake
