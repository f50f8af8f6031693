/*
 * Plain value records that StorageItemContentProperties hands out as the results of its image,
 * music and video queries; every field starts at zero.
 */
#pragma once

#include <cstdint>

#include "platform/foundation/PropertyValue.h"

namespace platform::storage {

struct ImageProperties {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
};

struct MusicProperties {
  foundation::TimeSpan Duration{};
  std::uint32_t Bitrate = 0;  // bits per second
};

struct VideoProperties {
  foundation::TimeSpan Duration{};
  std::uint32_t Bitrate = 0;  // bits per second
};

}  // namespace platform::storage
