#pragma once

#include "backends/gnome/ItemStat.h"
#include "platform/storage/StorageItemContentProperties.h"

namespace platform::gnome {

// A storage item's basic properties, read once when they were asked for.
// RetrievePropertiesAsync serves "System.DateAccessed", "System.DateModified"
// and "System.Size" at once; other names are left out of the map.
class GnomeBasicProperties final : public storage::BasicProperties {
 public:
  explicit GnomeBasicProperties(ItemStat stat) : stat_(stat) {}

  std::uint64_t Size() const override { return stat_.size; }
  foundation::IAsyncOperation<foundation::PropertyMapPtr> RetrievePropertiesAsync(
      std::vector<std::string> names) override;

 private:
  ItemStat stat_;
};

}  // namespace platform::gnome
