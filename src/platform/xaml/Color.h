/*
 * Converts a colour between four separate bytes and one number with alpha in the top byte.
 */
#pragma once

#include <cstdint>

namespace platform::xaml {

// A 32-bit ARGB colour, one byte each.
struct Color {
  std::uint8_t A = 0;
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;

  static constexpr Color FromArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Color{a, r, g, b};
  }
  static constexpr Color FromUint32(std::uint32_t argb) {
    // Each cast keeps the low eight bits: 0xFF556B2F gives A 255, R 85, G 107, B 47.
    return Color{static_cast<std::uint8_t>(argb >> 24), static_cast<std::uint8_t>(argb >> 16),
                 static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
  }
  constexpr std::uint32_t ToUint32() const {
    // Widening first keeps A << 24 out of signed int, which it could overflow.
    return (std::uint32_t{A} << 24) | (std::uint32_t{R} << 16) | (std::uint32_t{G} << 8) | std::uint32_t{B};
  }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform::xaml
