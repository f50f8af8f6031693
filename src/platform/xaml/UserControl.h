/*
 * Presents one shared element as the control's only visual child, so that tree walks reach it.
 */
#pragma once

#include <memory>

#include "platform/xaml/Control.h"

namespace platform::xaml {

// A control whose look is one element tree, its Content.
class UserControl : public Control {
 public:
  // Cuts the content's link to this control, since the content may be shared and live longer.
  ~UserControl() override;
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.UserControl"; }

  const UIElementPtr& Content() const { return content_; }
  void Content(UIElementPtr value);

  std::size_t VisualChildrenCount() const override { return content_ ? 1 : 0; }
  // Without content, index 0 answers null too, in line with the count of 0.
  UIElementPtr VisualChild(std::size_t index) const override { return index == 0 ? content_ : nullptr; }

 private:
  UIElementPtr content_;
};

using UserControlPtr = std::shared_ptr<UserControl>;

}  // namespace platform::xaml
