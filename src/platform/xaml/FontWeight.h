#pragma once

#include <cstdint>

namespace platform::xaml {

// A font's weight, 100 (thin) to 950 (extra black); 400 is normal, 700 bold.
struct FontWeight {
  std::uint16_t Weight = 400;
  friend constexpr bool operator==(const FontWeight&, const FontWeight&) = default;
};

}  // namespace platform::xaml
