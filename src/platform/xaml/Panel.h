/*
 * Keeps a panel's elements in one collection that serves both as Children and as its visual
 * children, so a change made through Children shows up at once in VisualChildrenCount and
 * VisualChild.
 */
#pragma once

#include <memory>

#include "platform/xaml/FrameworkElement.h"
#include "platform/xaml/SolidColorBrush.h"
#include "platform/xaml/UIElementCollection.h"

namespace platform::xaml {

// A container of child elements, drawn in order over its background.
class Panel : public FrameworkElement {
 public:
  // The collection is tied to this panel, which is still under construction when the collection's
  // constructor receives it.
  Panel() : children_(*this) {}
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.Panel"; }

  UIElementCollection& Children() { return children_; }
  const UIElementCollection& Children() const { return children_; }

  // Null: no background (transparent).
  const BrushPtr& Background() const { return background_; }
  void Background(BrushPtr value) { SetField(background_, std::move(value), "Background"); }

  std::size_t VisualChildrenCount() const override { return children_.Size(); }
  UIElementPtr VisualChild(std::size_t index) const override;

 private:
  BrushPtr background_;
  UIElementCollection children_;
};

using PanelPtr = std::shared_ptr<Panel>;

}  // namespace platform::xaml
