#pragma once

#include <memory>
#include <string>

#include "platform/xaml/Inline.h"

namespace platform::xaml {

// A run of text in one weight:
//   auto run = std::make_shared<Run>();
//   run->Text("\n" + more);
//   run->FontWeight(FontWeights::Normal());
//   textblock->Inlines().Append(run);
class Run : public Inline {
 public:
  Run() = default;
  explicit Run(std::string text) : text_(std::move(text)) {}
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Documents.Run"; }

  const std::string& Text() const { return text_; }
  void Text(std::string value) { SetField(text_, std::move(value), "Text"); }

  std::string PlainText() const override { return text_; }

 private:
  std::string text_;
};

using RunPtr = std::shared_ptr<Run>;

}  // namespace platform::xaml
