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

GnomeFileProperties::GnomeFileProperties(StorageContextRef context, std::string path,
                                         std::optional<std::uint64_t> size, FileLocation where)
    : context_(std::move(context)), path_(std::move(path)), size_(size), where_(std::move(where)) {}

IAsyncOperation<PropertyMapPtr> GnomeFileProperties::RetrievePropertiesAsync(std::vector<std::string> names) {
  if (!needs_stat(names, size_.has_value())) {
    auto map = std::make_shared<PropertyMap>();
    for (const auto& n : names)
      if (n == "System.Size") (*map)[n] = *size_;
    return foundation::completed_operation<PropertyMapPtr>(std::move(map));
  }
  return run_on_worker<PropertyMapPtr>(context_, [path = path_, where = where_, names = std::move(names)]() {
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
      context_, [path = path_, where = where_] { return probe_image(where, path); });
}

IAsyncOperation<storage::MusicProperties> GnomeFileProperties::GetMusicPropertiesAsync() {
  return run_on_worker<storage::MusicProperties>(
      context_, [path = path_, where = where_] { return probe_audio(where, path); });
}

IAsyncOperation<storage::VideoProperties> GnomeFileProperties::GetVideoPropertiesAsync() {
  return run_on_worker<storage::VideoProperties>(
      context_, [path = path_, where = where_] { return probe_video(where, path); });
}

}  // namespace platform::gnome
