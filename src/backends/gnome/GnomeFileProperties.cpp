#include "backends/gnome/GnomeFileProperties.h"

#include <memory>

#include "backends/gnome/ItemStat.h"
#include "backends/gnome/MediaProbe.h"

namespace platform::gnome {

using foundation::IAsyncOperation;
using foundation::PropertyMap;
using foundation::PropertyMapPtr;

namespace {

bool needs_stat(const std::vector<std::string>& names, bool size_known) {
  for (const auto& n : names) {
    if (n == "System.Size" && !size_known) return true;
    if (n == "System.DateAccessed" || n == "System.DateModified") return true;
  }
  return false;
}

}  // namespace

IAsyncOperation<PropertyMapPtr> GnomeFileProperties::RetrievePropertiesAsync(std::vector<std::string> names) {
  const std::optional<std::uint64_t> size = listed_size();
  if (!needs_stat(names, size.has_value())) {
    auto map = std::make_shared<PropertyMap>();
    for (const auto& n : names)
      if (n == "System.Size") (*map)[n] = *size;
    return foundation::completed_operation<PropertyMapPtr>(std::move(map));
  }
  return run_on_worker<PropertyMapPtr>(
      properties_context(),
      [path = properties_path(), where = properties_location(), names = std::move(names)]() {
        const ItemStat st = ItemStat::read(where, path);
        auto map = std::make_shared<PropertyMap>();
        for (const auto& n : names) {
          if (n == "System.Size") {
            (*map)[n] = st.size;
          } else if (n == "System.DateAccessed") {
            (*map)[n] = st.accessed;
          } else if (n == "System.DateModified") {
            (*map)[n] = st.modified;
          }
        }
        return map;
      });
}

IAsyncOperation<storage::ImageProperties> GnomeFileProperties::GetImagePropertiesAsync() {
  return run_on_worker<storage::ImageProperties>(
      properties_context(),
      [path = properties_path(), where = properties_location()] { return probe_image(where, path); });
}

IAsyncOperation<storage::MusicProperties> GnomeFileProperties::GetMusicPropertiesAsync() {
  return run_on_worker<storage::MusicProperties>(
      properties_context(),
      [path = properties_path(), where = properties_location()] { return probe_audio(where, path); });
}

IAsyncOperation<storage::VideoProperties> GnomeFileProperties::GetVideoPropertiesAsync() {
  return run_on_worker<storage::VideoProperties>(
      properties_context(),
      [path = properties_path(), where = properties_location()] { return probe_video(where, path); });
}

}  // namespace platform::gnome
