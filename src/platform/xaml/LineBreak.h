/*
 * An inline whose text is a single newline; owner, font and brush handling come from Inline.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/xaml/Inline.h"

namespace platform::xaml {

// A line break between runs.
class LineBreak : public Inline {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Documents.LineBreak"; }
  std::string PlainText() const override { return "\n"; }
};

using LineBreakPtr = std::shared_ptr<LineBreak>;

}  // namespace platform::xaml
