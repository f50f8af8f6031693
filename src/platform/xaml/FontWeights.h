/*
 * Gives the common weights as compile-time constants that compare by number with any other
 * FontWeight.
 */
#pragma once

#include "platform/xaml/FontWeight.h"

namespace platform::xaml {

// The named font weights.
struct FontWeights {
  static constexpr FontWeight Thin() { return FontWeight{100}; }
  static constexpr FontWeight ExtraLight() { return FontWeight{200}; }
  static constexpr FontWeight Light() { return FontWeight{300}; }
  // Neighbouring weights are 100 apart except around this one and ExtraBlack: 350 lies halfway
  // between Light and Normal, so a weight can't be computed from its position in the list.
  static constexpr FontWeight SemiLight() { return FontWeight{350}; }
  static constexpr FontWeight Normal() { return FontWeight{400}; }
  static constexpr FontWeight Medium() { return FontWeight{500}; }
  static constexpr FontWeight SemiBold() { return FontWeight{600}; }
  static constexpr FontWeight Bold() { return FontWeight{700}; }
  static constexpr FontWeight ExtraBold() { return FontWeight{800}; }
  static constexpr FontWeight Black() { return FontWeight{900}; }
  static constexpr FontWeight ExtraBlack() { return FontWeight{950}; }
};

}  // namespace platform::xaml
