#pragma once

#include <functional>
#include <memory>

#include "platform/xaml/DependencyObject.h"
#include "platform/xaml/UIElement.h"

namespace platform::xaml {

// The template of a list row: LoadContent builds a fresh copy of its elements each time. A template
// from markup calls its component's Connect for each connection id inside the template, in document
// order, every time it builds a copy (so every row's check box and button get their handlers). Code
// can make one from a factory.
class DataTemplate : public DependencyObject {
 public:
  using Factory = std::function<UIElementPtr()>;

  DataTemplate() = default;
  explicit DataTemplate(Factory factory) : factory_(std::move(factory)) {}
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.DataTemplate"; }

  // A new copy of the content; none for a template without content. A markup error in the content
  // throws XamlParseException.
  UIElementPtr LoadContent() const { return factory_ ? factory_() : nullptr; }
  bool HasContent() const { return static_cast<bool>(factory_); }

 private:
  Factory factory_;
};

using DataTemplatePtr = std::shared_ptr<DataTemplate>;

}  // namespace platform::xaml
