#pragma once

#include "backends/gnome/PresenterContentHost.h"
#include "backends/gnome/PresenterNode.h"
#include "platform/xaml/Border.h"
#include "platform/xaml/ContentControl.h"
#include "platform/xaml/UserControl.h"

namespace platform::gnome {

// An element that shows one piece of content in a presenter panel: a
// content control (a frame, a list row, any other), a user control or page,
// or a border (with its background, border and padding).
class PresenterContentNode final : public PresenterNode {
 public:
  explicit PresenterContentNode(const xaml::UIElementPtr& element);
  ~PresenterContentNode() override;

  PresenterNode* content() const { return host_.node(); }

 protected:
  void sync(std::string_view property) override;

 private:
  void sync_content();
  void sync_look();

  GtkWidget* outer_;  // the node's widget: background and border
  GtkWidget* inner_;  // inside the border and padding; holds the content
  PresenterContentHost host_;
};

}  // namespace platform::gnome
