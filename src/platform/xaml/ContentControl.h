#pragma once

#include <memory>
#include <string>

#include "platform/xaml/Control.h"

namespace platform::xaml {

// A control with one piece of content: an element (which becomes its visual child) or any other object,
// most often a boxed text (box_value("Scan")), shown as text.
class ContentControl : public Control {
 public:
  ~ContentControl() override;
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.ContentControl"; }

  const foundation::ObjectPtr& Content() const { return content_; }
  void Content(foundation::ObjectPtr value);
  // Content(box_value(text)).
  void Content(const std::string& text);
  void Content(const char* text) { Content(std::string(text)); }
  // The content as text: a boxed text itself, a number or flag in its text form, else "".
  std::string ContentText() const;

  std::size_t VisualChildrenCount() const override { return content_element_ ? 1 : 0; }
  UIElementPtr VisualChild(std::size_t index) const override {
    return index == 0 ? content_element_ : nullptr;
  }

 private:
  foundation::ObjectPtr content_;
  UIElementPtr content_element_;
};

using ContentControlPtr = std::shared_ptr<ContentControl>;

}  // namespace platform::xaml
