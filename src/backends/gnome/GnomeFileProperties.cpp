#include "backends/gnome/GnomeFileProperties.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

#include "backends/gnome/ItemStat.h"
#include "backends/gnome/MediaProbe.h"

namespace platform::gnome {

using foundation::IAsyncOperation;
using foundation::PropertyMap;
using foundation::PropertyMapPtr;

namespace {

// With a known size, {"System.Size"} needs no stat, but adding "System.DateModified" does. Names
// not handled here never cause one.
bool needs_stat(const std::vector<std::string>& names, bool size_known) {
  for (const auto& n : names) {
    if (n == "System.Size" && !size_known) return true;
    if (n == "System.DateAccessed" || n == "System.DateModified") return true;
  }
  return false;
}

constexpr const char* kSize = "System.Size";

// A map of one entry, "System.Size". A scan asks every file for its size and
// reads and drops each answer at once, so the thread keeps a few such maps
// and hands one out again once nobody else holds it (and it still has its one
// entry): the caller gets a map of its own either way.
PropertyMapPtr size_map(std::uint64_t size) {
  thread_local std::array<PropertyMapPtr, 4> kept;
  thread_local std::size_t next_replaced = 0;
  for (auto& map : kept) {
    if (!map || map.use_count() != 1) continue;
      // Whatever the last holder did to the map happened before it let go.
      // (Answers are read on the thread that asked; the thread checker, which
      // knows no fences, would report one that went elsewhere.)
#if !defined(__SANITIZE_THREAD__)
    std::atomic_thread_fence(std::memory_order_acquire);
#endif
    if (map->size() == 1 && map->begin()->first == kSize) {
      map->begin()->second = size;
      return map;
    }
    map.reset();  // changed by its holder: made again below
  }
  auto map = std::make_shared<PropertyMap>();
  map->emplace(kSize, size);
  auto slot = std::find(kept.begin(), kept.end(), nullptr);
  if (slot == kept.end()) {
    slot = kept.begin() + static_cast<std::ptrdiff_t>(next_replaced);
    next_replaced = (next_replaced + 1) % kept.size();
  }
  *slot = map;
  return map;
}

}  // namespace

IAsyncOperation<PropertyMapPtr> GnomeFileProperties::RetrievePropertiesAsync(std::vector<std::string> names) {
  const std::optional<std::uint64_t> size = listed_size();
  if (!needs_stat(names, size.has_value())) {
    const bool asks_size = std::find(names.begin(), names.end(), kSize) != names.end();
    if (asks_size) return foundation::completed_operation<PropertyMapPtr>(size_map(*size));
    return foundation::completed_operation<PropertyMapPtr>(std::make_shared<PropertyMap>());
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
