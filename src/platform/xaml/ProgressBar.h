#pragma once

#include <memory>

#include "platform/xaml/RangeBase.h"

namespace platform::xaml {

// A bar that fills with its value: empty at Minimum, full at Maximum (100 unless set). Foreground
// is the colour of the filled part, Background the colour of the track behind it.
class ProgressBar : public RangeBase {
 public:
  ProgressBar() : RangeBase(100.0) {}
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.ProgressBar"; }

  // The filled share of the bar, from 0 to 1 (0 for an empty range).
  double FilledFraction() const {
    const double span = Maximum() - Minimum();
    if (!(span > 0)) return 0;
    return std::clamp((Value() - Minimum()) / span, 0.0, 1.0);
  }
};

using ProgressBarPtr = std::shared_ptr<ProgressBar>;

}  // namespace platform::xaml
