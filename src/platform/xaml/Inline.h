#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/xaml/DependencyObject.h"
#include "platform/xaml/FontWeight.h"
#include "platform/xaml/SolidColorBrush.h"

namespace platform::xaml {

// A piece of a TextBlock's text (a Run or a LineBreak). Its weight, size and brush override the text
// block's where set (an unset size is NaN, an unset brush null). A change reaches the text block's change
// hook as "Inlines".
class Inline : public DependencyObject {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Documents.Inline"; }

  // The weight; the text block's when none was set.
  std::optional<xaml::FontWeight> FontWeight() const { return font_weight_; }
  void FontWeight(xaml::FontWeight value) {
    SetField(font_weight_, std::optional<xaml::FontWeight>(value), "FontWeight");
  }
  void ClearFontWeight() { SetField(font_weight_, std::optional<xaml::FontWeight>(), "FontWeight"); }
  double FontSize() const { return font_size_; }
  void FontSize(double value) {
    if (font_size_ == value || (std::isnan(font_size_) && std::isnan(value))) return;
    font_size_ = value;
    NotifyChanged("FontSize");
  }
  const BrushPtr& Foreground() const { return foreground_; }
  void Foreground(BrushPtr value) { SetField(foreground_, std::move(value), "Foreground"); }

  // The text this piece contributes ("\n" for a line break).
  virtual std::string PlainText() const = 0;

  DependencyObject* Owner() const { return owner_; }
  void Owner(DependencyObject* owner) { owner_ = owner; }
  DependencyObject* InheritanceParent() const override { return owner_; }

 protected:
  void OnPropertyChanged(std::string_view) override {
    if (owner_) owner_->NotifyPresenter("Inlines");
  }

 private:
  std::optional<xaml::FontWeight> font_weight_;
  double font_size_ = std::numeric_limits<double>::quiet_NaN();
  BrushPtr foreground_;
  DependencyObject* owner_ = nullptr;
};

using InlinePtr = std::shared_ptr<Inline>;

}  // namespace platform::xaml
