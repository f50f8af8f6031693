/*
 * Two brush types held by shared pointer: a base without any paint data and a solid brush that
 * adds one colour.
 */
#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/xaml/Color.h"

namespace platform::xaml {

class Brush : public foundation::Object {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Media.Brush"; }
};

class SolidColorBrush final : public Brush {
 public:
  SolidColorBrush() = default;
  explicit SolidColorBrush(Color color) : color_(color) {}
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Media.SolidColorBrush"; }

  Color color() const { return color_; }
  // A plain assignment: everyone who shares this brush reads the new colour, but no notification
  // is sent.
  void color(Color c) { color_ = c; }

 private:
  Color color_{};
};

using BrushPtr = std::shared_ptr<Brush>;
using SolidColorBrushPtr = std::shared_ptr<SolidColorBrush>;

}  // namespace platform::xaml
