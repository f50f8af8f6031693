#pragma once

#include "backends/gnome/PresenterNode.h"
#include "platform/xaml/TextBlock.h"

namespace platform::gnome {

// A TextBlock as a label: the text of its inlines, each run in its own
// weight, size and colour (the block's where the run sets none), wrapped,
// trimmed and aligned as the block says.
//
// A change of the text reaches the label once the code that made it has
// returned, before GTK lays out the next frame: a text that a scan changes
// many times between two frames is laid out once.
class PresenterTextNode final : public PresenterNode {
 public:
  explicit PresenterTextNode(const xaml::TextBlockPtr& text);
  ~PresenterTextNode() override;

 protected:
  void sync(std::string_view property) override;

 private:
  void sync_text();
  void queue_text();
  static gboolean on_flush(gpointer);

  xaml::TextBlock& text_;
  bool queued_ = false;
};

}  // namespace platform::gnome
