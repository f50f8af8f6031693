#pragma once

#include "platform/xaml/GridUnitType.h"

namespace platform::xaml {

// The height of a grid row or the width of a column: "Auto", "120" (pixels) or "2*" (a share).
struct GridLength {
  double Value = 1.0;
  xaml::GridUnitType GridUnitType = xaml::GridUnitType::Star;

  static constexpr GridLength Auto() { return GridLength{1.0, xaml::GridUnitType::Auto}; }
  static constexpr GridLength Pixels(double value) { return GridLength{value, xaml::GridUnitType::Pixel}; }
  static constexpr GridLength Star(double share = 1.0) { return GridLength{share, xaml::GridUnitType::Star}; }

  constexpr bool IsAuto() const { return GridUnitType == xaml::GridUnitType::Auto; }
  constexpr bool IsAbsolute() const { return GridUnitType == xaml::GridUnitType::Pixel; }
  constexpr bool IsStar() const { return GridUnitType == xaml::GridUnitType::Star; }
  friend constexpr bool operator==(const GridLength&, const GridLength&) = default;
};

}  // namespace platform::xaml
