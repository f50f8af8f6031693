#pragma once

#include "platform/foundation/PropertyValue.h"

namespace platform::xaml {

enum class RepeatBehaviorType { Count = 0, Duration = 1, Forever = 2 };

// How often an animation repeats: a number of times ("3x"), for a time ("0:0:5") or for ever.
struct RepeatBehavior {
  double Count = 1.0;
  foundation::TimeSpan Duration{};
  RepeatBehaviorType Type = RepeatBehaviorType::Count;

  static RepeatBehavior Forever() { return RepeatBehavior{1.0, {}, RepeatBehaviorType::Forever}; }
  static RepeatBehavior FromCount(double count) {
    return RepeatBehavior{count, {}, RepeatBehaviorType::Count};
  }
  static RepeatBehavior FromDuration(foundation::TimeSpan d) {
    return RepeatBehavior{0, d, RepeatBehaviorType::Duration};
  }
  friend bool operator==(const RepeatBehavior&, const RepeatBehavior&) = default;
};

}  // namespace platform::xaml
