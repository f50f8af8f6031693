/*
 * Names a few fixed colours, each written as 0xAARRGGBB and usable in constant expressions.
 */
#pragma once

#include "platform/xaml/Color.h"

namespace platform::xaml {

// The named colours the system uses, with their standard values.
struct Colors {
  static constexpr Color Black() { return Color::FromUint32(0xFF000000); }
  static constexpr Color Blue() { return Color::FromUint32(0xFF0000FF); }
  static constexpr Color White() { return Color::FromUint32(0xFFFFFFFF); }
  static constexpr Color DarkOliveGreen() { return Color::FromUint32(0xFF556B2F); }
  static constexpr Color LightGreen() { return Color::FromUint32(0xFF90EE90); }
  static constexpr Color LightGray() { return Color::FromUint32(0xFFD3D3D3); }
  // Alpha is 0 but the other bytes are 255, so this does not compare equal to a default Color{},
  // whose bytes are all 0.
  static constexpr Color Transparent() { return Color::FromUint32(0x00FFFFFF); }
};

}  // namespace platform::xaml
