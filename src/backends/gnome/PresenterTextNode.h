#pragma once

#include "backends/gnome/PresenterNode.h"
#include "platform/xaml/TextBlock.h"

namespace platform::gnome {

// A TextBlock as a label: the text of its inlines, each run in its own
// weight, size and colour (the block's where the run sets none), wrapped,
// trimmed and aligned as the block says.
class PresenterTextNode final : public PresenterNode {
 public:
  explicit PresenterTextNode(const xaml::TextBlockPtr& text);

 protected:
  void sync(std::string_view property) override;

 private:
  void sync_text();

  xaml::TextBlock& text_;
};

}  // namespace platform::gnome
