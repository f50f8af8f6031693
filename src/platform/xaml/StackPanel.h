/*
 * Stores the settings of a stacking panel; the arranging itself is not done here. Each setter goes
 * through SetField with the property's name, and the children come from Panel.
 */
#pragma once

#include <memory>

#include "platform/xaml/Panel.h"

namespace platform::xaml {

// A panel that stacks its children vertically (or horizontally), Spacing pixels apart.
class StackPanel : public Panel {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.StackPanel"; }

  // The xaml:: prefix is needed because, inside the class, plain Orientation means this accessor
  // and not the type.
  xaml::Orientation Orientation() const { return orientation_; }
  void Orientation(xaml::Orientation value) { SetField(orientation_, value, "Orientation"); }
  double Spacing() const { return spacing_; }
  void Spacing(double value) { SetField(spacing_, value, "Spacing"); }
  xaml::Thickness Padding() const { return padding_; }
  void Padding(xaml::Thickness value) { SetField(padding_, value, "Padding"); }

 private:
  xaml::Orientation orientation_ = xaml::Orientation::Vertical;
  double spacing_ = 0;
  xaml::Thickness padding_{};
};

using StackPanelPtr = std::shared_ptr<StackPanel>;

}  // namespace platform::xaml
