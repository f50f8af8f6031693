/*
 * Stores the look and the enabled state that the controls derived from it share; nothing here
 * draws or lays out. Each setter goes through SetField with the property's name, which must match
 * the name that listeners expect. The brush and font family getters return references to the
 * fields, so a caller that needs the old value after a set must copy it first.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/xaml/FontWeight.h"
#include "platform/xaml/FrameworkElement.h"
#include "platform/xaml/SolidColorBrush.h"

namespace platform::xaml {

// An interactive element with the look properties of the platform's controls. Null brushes, an empty
// font family and a NaN font size stand for the platform's defaults.
class Control : public FrameworkElement {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.Control"; }

  const BrushPtr& Foreground() const { return foreground_; }
  void Foreground(BrushPtr value) { SetField(foreground_, std::move(value), "Foreground"); }
  const BrushPtr& Background() const { return background_; }
  void Background(BrushPtr value) { SetField(background_, std::move(value), "Background"); }
  const BrushPtr& BorderBrush() const { return border_brush_; }
  void BorderBrush(BrushPtr value) { SetField(border_brush_, std::move(value), "BorderBrush"); }
  xaml::Thickness BorderThickness() const { return border_thickness_; }
  void BorderThickness(xaml::Thickness value) { SetField(border_thickness_, value, "BorderThickness"); }
  xaml::Thickness Padding() const { return padding_; }
  void Padding(xaml::Thickness value) { SetField(padding_, value, "Padding"); }
  double FontSize() const { return font_size_; }
  void FontSize(double value) { SetField(font_size_, value, "FontSize"); }
  // The type is written with xaml:: because inside the class the plain name FontWeight means this
  // method.
  xaml::FontWeight FontWeight() const { return font_weight_; }
  void FontWeight(xaml::FontWeight value) { SetField(font_weight_, value, "FontWeight"); }
  const std::string& FontFamily() const { return font_family_; }
  void FontFamily(std::string value) { SetField(font_family_, std::move(value), "FontFamily"); }
  // ButtonBase::PerformClick reads this and ignores the click when it is false; the flag itself
  // blocks nothing else here.
  bool IsEnabled() const { return enabled_; }
  void IsEnabled(bool value) { SetField(enabled_, value, "IsEnabled"); }
  // Places the content inside the control, as opposed to the control inside its parent.
  xaml::HorizontalAlignment HorizontalContentAlignment() const { return h_content_; }
  void HorizontalContentAlignment(xaml::HorizontalAlignment value) {
    SetField(h_content_, value, "HorizontalContentAlignment");
  }
  xaml::VerticalAlignment VerticalContentAlignment() const { return v_content_; }
  void VerticalContentAlignment(xaml::VerticalAlignment value) {
    SetField(v_content_, value, "VerticalContentAlignment");
  }

 private:
  BrushPtr foreground_;
  BrushPtr background_;
  BrushPtr border_brush_;
  xaml::Thickness border_thickness_{};
  xaml::Thickness padding_{};
  // A new control starts with an explicit size of 14, so the platform's default applies only after
  // NaN has been set.
  double font_size_ = 14.0;
  xaml::FontWeight font_weight_{};
  std::string font_family_;
  bool enabled_ = true;
  // Content is centred both ways unless a subclass or the markup sets something else.
  xaml::HorizontalAlignment h_content_ = xaml::HorizontalAlignment::Center;
  xaml::VerticalAlignment v_content_ = xaml::VerticalAlignment::Center;
};

using ControlPtr = std::shared_ptr<Control>;

}  // namespace platform::xaml
