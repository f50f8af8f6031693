/*
 * Joins a text block's inlines into one string, and swaps them for a single run when the text is
 * set.
 */
#include "platform/xaml/TextBlock.h"

#include "platform/xaml/Run.h"

namespace platform::xaml {

std::string TextBlock::Text() const {
  std::string text;
  for (const auto& item : inlines_) text += item->PlainText();
  return text;
}

void TextBlock::Text(const std::string& value) {
  // One Run that already holds this text is kept, with its own formatting. Two runs "a" and "b"
  // are still replaced when "ab" is set.
  if (inlines_.Size() == 1) {
    if (auto run = std::dynamic_pointer_cast<Run>(inlines_.GetAt(0)); run && run->Text() == value) return;
  } else if (inlines_.Size() == 0 && value.empty()) {
    return;
  }
  inlines_.Clear();
  if (!value.empty()) inlines_.Append(std::make_shared<Run>(value));
  NotifyChanged("Text");
}

void TextBlock::InheritanceChildren(std::vector<DependencyObject*>& out) const {
  for (const auto& item : inlines_) out.push_back(item.get());
}

}  // namespace platform::xaml
