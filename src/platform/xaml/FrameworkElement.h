#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/foundation/Event.h"
#include "platform/xaml/LayoutEnums.h"
#include "platform/xaml/ResourceDictionary.h"
#include "platform/xaml/RoutedEventArgs.h"
#include "platform/xaml/Thickness.h"
#include "platform/xaml/UIElement.h"

namespace platform::xaml {

// An element with a name, a size request, a margin, alignments, resources, a data context that its
// descendants inherit, and the Loaded event.
//
// Width and Height are NaN ("Auto") unless set.
class FrameworkElement : public UIElement {
 public:
  static constexpr double Auto = std::numeric_limits<double>::quiet_NaN();

  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.FrameworkElement"; }

  const std::string& Name() const { return name_; }
  void Name(std::string value) { SetField(name_, std::move(value), "Name"); }

  xaml::Thickness Margin() const { return margin_; }
  void Margin(xaml::Thickness value) { SetField(margin_, value, "Margin"); }

  double Width() const { return width_; }
  void Width(double value) { SetLength(width_, value, "Width"); }
  double Height() const { return height_; }
  void Height(double value) { SetLength(height_, value, "Height"); }
  double MinWidth() const { return min_width_; }
  void MinWidth(double value) { SetLength(min_width_, value, "MinWidth"); }
  double MinHeight() const { return min_height_; }
  void MinHeight(double value) { SetLength(min_height_, value, "MinHeight"); }
  double MaxWidth() const { return max_width_; }
  void MaxWidth(double value) { SetLength(max_width_, value, "MaxWidth"); }
  double MaxHeight() const { return max_height_; }
  void MaxHeight(double value) { SetLength(max_height_, value, "MaxHeight"); }

  xaml::HorizontalAlignment HorizontalAlignment() const { return horizontal_; }
  void HorizontalAlignment(xaml::HorizontalAlignment value) {
    SetField(horizontal_, value, "HorizontalAlignment");
  }
  xaml::VerticalAlignment VerticalAlignment() const { return vertical_; }
  void VerticalAlignment(xaml::VerticalAlignment value) { SetField(vertical_, value, "VerticalAlignment"); }

  double Opacity() const { return opacity_; }
  void Opacity(double value) { SetField(opacity_, value, "Opacity"); }

  // The data context: the one set here, else the inherited one. Setting it re-reads the bindings of
  // this element and of every descendant that inherits it.
  foundation::ObjectPtr DataContext() const { return EffectiveDataContext(); }
  void DataContext(foundation::ObjectPtr value);
  // Drops the local data context, so that the element inherits again.
  void ClearDataContext();

  const foundation::ObjectPtr& Tag() const { return tag_; }
  void Tag(foundation::ObjectPtr value) { SetField(tag_, std::move(value), "Tag"); }

  // The element's resources (created empty on first use).
  const ResourceDictionaryPtr& Resources();
  void Resources(ResourceDictionaryPtr value) { resources_ = std::move(value); }

  // The first element named name in this element's subtree (itself included), depth first.
  std::shared_ptr<FrameworkElement> FindName(std::string_view name);

  foundation::event_token Loaded(const RoutedEventHandler& handler) { return loaded_.add(handler); }
  void Loaded(foundation::event_token token) { loaded_.remove(token); }

  // ---- the platform's side ----
  // Raises Loaded on this element and then on each element of its subtree, in document order (a
  // presenter calls it when the tree is shown; tests call it directly). A handler's failure propagates.
  void RaiseLoaded();
  // Raises Loaded on this element alone.
  void RaiseLoadedHere();

 private:
  void SetLength(double& field, double value, std::string_view property) {
    if (field == value || (std::isnan(field) && std::isnan(value))) return;
    field = value;
    NotifyChanged(property);
  }

  std::string name_;
  xaml::Thickness margin_{};
  double width_ = Auto;
  double height_ = Auto;
  double min_width_ = 0;
  double min_height_ = 0;
  double max_width_ = std::numeric_limits<double>::infinity();
  double max_height_ = std::numeric_limits<double>::infinity();
  xaml::HorizontalAlignment horizontal_ = xaml::HorizontalAlignment::Stretch;
  xaml::VerticalAlignment vertical_ = xaml::VerticalAlignment::Stretch;
  double opacity_ = 1.0;
  foundation::ObjectPtr tag_;
  ResourceDictionaryPtr resources_;
  foundation::Event<const foundation::ObjectPtr&, const RoutedEventArgs&> loaded_;
};

using FrameworkElementPtr = std::shared_ptr<FrameworkElement>;

}  // namespace platform::xaml
