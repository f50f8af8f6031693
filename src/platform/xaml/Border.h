/*
 * Holds one child and the look of the frame around it, as plain state for whoever draws it. The
 * look setters hand their field, the new value and the property name to SetField. Child has its
 * own setter because the visual tree must change along with the field.
 */
#pragma once

#include <memory>

#include "platform/xaml/FrameworkElement.h"
#include "platform/xaml/SolidColorBrush.h"

namespace platform::xaml {

// A frame around one child: background, border brush and width, rounded corners, padding.
class Border : public FrameworkElement {
 public:
  ~Border() override;
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.Border"; }

  const UIElementPtr& Child() const { return child_; }
  void Child(UIElementPtr value);

  const BrushPtr& Background() const { return background_; }
  void Background(BrushPtr value) { SetField(background_, std::move(value), "Background"); }
  const BrushPtr& BorderBrush() const { return border_brush_; }
  void BorderBrush(BrushPtr value) { SetField(border_brush_, std::move(value), "BorderBrush"); }
  xaml::Thickness BorderThickness() const { return border_thickness_; }
  void BorderThickness(xaml::Thickness value) { SetField(border_thickness_, value, "BorderThickness"); }
  // One radius for all four corners.
  double CornerRadius() const { return corner_radius_; }
  void CornerRadius(double value) { SetField(corner_radius_, value, "CornerRadius"); }
  xaml::Thickness Padding() const { return padding_; }
  void Padding(xaml::Thickness value) { SetField(padding_, value, "Padding"); }

  // Must agree with VisualChild: the count is 1 exactly when index 0 gives an element.
  std::size_t VisualChildrenCount() const override { return child_ ? 1 : 0; }
  // Null for any index but 0, and also for 0 while there is no child.
  UIElementPtr VisualChild(std::size_t index) const override { return index == 0 ? child_ : nullptr; }

 private:
  // Shares ownership of the child; change it only through Child(), which also attaches and
  // detaches.
  UIElementPtr child_;
  BrushPtr background_;
  BrushPtr border_brush_;
  xaml::Thickness border_thickness_{};
  double corner_radius_ = 0;
  xaml::Thickness padding_{};
};

using BorderPtr = std::shared_ptr<Border>;

}  // namespace platform::xaml
