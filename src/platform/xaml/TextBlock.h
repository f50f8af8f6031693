#pragma once

#include <memory>
#include <string>

#include "platform/xaml/FontWeight.h"
#include "platform/xaml/FrameworkElement.h"
#include "platform/xaml/InlineCollection.h"
#include "platform/xaml/SolidColorBrush.h"

namespace platform::xaml {

// A block of text made of inlines (runs and line breaks). Text() is the inlines' text joined; setting
// Text replaces the inlines with one run of that text. Runs take the block's weight, size and brush
// where they set none.
class TextBlock : public FrameworkElement {
 public:
  static constexpr double DefaultFontSize = 14.0;

  TextBlock() : inlines_(*this) {}
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.TextBlock"; }

  std::string Text() const;
  void Text(const std::string& value);

  InlineCollection& Inlines() { return inlines_; }
  const InlineCollection& Inlines() const { return inlines_; }

  double FontSize() const { return font_size_; }
  void FontSize(double value) { SetField(font_size_, value, "FontSize"); }
  xaml::FontWeight FontWeight() const { return font_weight_; }
  void FontWeight(xaml::FontWeight value) { SetField(font_weight_, value, "FontWeight"); }
  // Empty: the platform's text font.
  const std::string& FontFamily() const { return font_family_; }
  void FontFamily(std::string value) { SetField(font_family_, std::move(value), "FontFamily"); }
  // Null: the platform's text colour.
  const BrushPtr& Foreground() const { return foreground_; }
  void Foreground(BrushPtr value) { SetField(foreground_, std::move(value), "Foreground"); }
  xaml::TextWrapping TextWrapping() const { return wrapping_; }
  void TextWrapping(xaml::TextWrapping value) { SetField(wrapping_, value, "TextWrapping"); }
  xaml::TextAlignment TextAlignment() const { return alignment_; }
  void TextAlignment(xaml::TextAlignment value) { SetField(alignment_, value, "TextAlignment"); }
  xaml::TextTrimming TextTrimming() const { return trimming_; }
  void TextTrimming(xaml::TextTrimming value) { SetField(trimming_, value, "TextTrimming"); }
  xaml::Thickness Padding() const { return padding_; }
  void Padding(xaml::Thickness value) { SetField(padding_, value, "Padding"); }

  void InheritanceChildren(std::vector<DependencyObject*>& out) const override;

 private:
  InlineCollection inlines_;
  double font_size_ = DefaultFontSize;
  xaml::FontWeight font_weight_{};
  std::string font_family_;
  BrushPtr foreground_;
  xaml::TextWrapping wrapping_ = xaml::TextWrapping::NoWrap;
  xaml::TextAlignment alignment_ = xaml::TextAlignment::Left;
  xaml::TextTrimming trimming_ = xaml::TextTrimming::None;
  xaml::Thickness padding_{};
};

using TextBlockPtr = std::shared_ptr<TextBlock>;

}  // namespace platform::xaml
