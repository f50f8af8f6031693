#pragma once

#include <cstddef>
#include <memory>

#include "platform/xaml/DependencyObject.h"
#include "platform/xaml/Visibility.h"

namespace platform::xaml {

// An element of the visual tree: visible or collapsed, with a visual parent and visual children (see
// VisualTreeHelper). An element has at most one parent; adding it to a second container throws
// std::logic_error.
class UIElement : public DependencyObject {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.UIElement"; }

  xaml::Visibility Visibility() const { return visibility_; }
  void Visibility(xaml::Visibility value) { SetField(visibility_, value, "Visibility"); }

  // The container that holds this element (non-owning), or none.
  UIElement* VisualParent() const { return parent_; }
  // The visual children, in order (a panel's children; a control's template parts).
  virtual std::size_t VisualChildrenCount() const { return 0; }
  virtual std::shared_ptr<UIElement> VisualChild(std::size_t index) const {
    (void)index;
    return nullptr;
  }

  DependencyObject* InheritanceParent() const override { return parent_; }
  void InheritanceChildren(std::vector<DependencyObject*>& out) const override;

  // Containers call these when they take or give up a child.
  static void AttachChild(UIElement& parent, UIElement& child);
  static void DetachChild(UIElement& parent, UIElement& child);
  // A container that is going away lets its child go without re-reading the child's bindings.
  static void OrphanChild(UIElement& parent, UIElement& child);

 private:
  xaml::Visibility visibility_ = xaml::Visibility::Visible;
  UIElement* parent_ = nullptr;
};

using UIElementPtr = std::shared_ptr<UIElement>;

}  // namespace platform::xaml
