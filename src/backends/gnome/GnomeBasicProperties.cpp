/*
 * Answers property requests from the stat result the object already holds, so the operation is
 * complete when it is returned.
 */
#include "backends/gnome/GnomeBasicProperties.h"

#include <memory>

namespace platform::gnome {

foundation::IAsyncOperation<foundation::PropertyMapPtr> GnomeBasicProperties::RetrievePropertiesAsync(
    std::vector<std::string> names) {
  auto map = std::make_shared<foundation::PropertyMap>();
  // A folder's size is left out of the map instead of being reported as a number.
  for (const auto& name : names) {
    if (name == "System.DateAccessed") {
      (*map)[name] = stat_.accessed;
    } else if (name == "System.DateModified") {
      (*map)[name] = stat_.modified;
    } else if (name == "System.Size" && !stat_.directory) {
      (*map)[name] = stat_.size;
    }
  }
  return foundation::completed_operation<foundation::PropertyMapPtr>(std::move(map));
}

}  // namespace platform::gnome
