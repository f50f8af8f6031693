#pragma once

namespace platform::xaml {

// The four edges of a margin, padding or border width, in device-independent pixels.
struct Thickness {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;

  static constexpr Thickness Uniform(double all) { return Thickness{all, all, all, all}; }
  friend constexpr bool operator==(const Thickness&, const Thickness&) = default;
};

}  // namespace platform::xaml
