#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/xaml/Control.h"

namespace platform::xaml {

// A control that shows a value within a range. The range's ends and the value may be set in any
// order (bindings set them as their sources come): the properties keep what was set and answer it
// coerced, Maximum to at least Minimum and Value to within both. A change of any of the three
// that moves the coerced value also notifies "Value".
class RangeBase : public Control {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.Primitives.RangeBase"; }

  double Minimum() const { return minimum_; }
  void Minimum(double value) {
    const double before = Value();
    SetField(minimum_, value, "Minimum");
    NotifyValueIfMoved(before);
  }
  double Maximum() const { return std::max(maximum_, minimum_); }
  void Maximum(double value) {
    const double before = Value();
    SetField(maximum_, value, "Maximum");
    NotifyValueIfMoved(before);
  }
  double Value() const {
    if (std::isnan(value_)) return Minimum();
    return std::clamp(value_, Minimum(), Maximum());
  }
  void Value(double value) {
    const double before = Value();
    value_ = value;
    NotifyValueIfMoved(before);
  }

 protected:
  explicit RangeBase(double maximum) : maximum_(maximum) {}

 private:
  void NotifyValueIfMoved(double before) {
    if (Value() != before) NotifyChanged("Value");
  }

  double minimum_ = 0;
  double maximum_;
  double value_ = 0;
};

using RangeBasePtr = std::shared_ptr<RangeBase>;

}  // namespace platform::xaml
