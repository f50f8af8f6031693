#pragma once

#include "backends/gnome/PresenterChildren.h"
#include "backends/gnome/PresenterNode.h"
#include "platform/xaml/Panel.h"

namespace platform::gnome {

// A Grid (presenter grid layout), a StackPanel (box layout) or another
// panel (children over each other): a presenter panel with the element's
// children and background.
class PresenterPanelNode final : public PresenterNode {
 public:
  explicit PresenterPanelNode(const xaml::PanelPtr& panel);

  const PresenterChildren& children() const { return children_; }

 protected:
  void sync(std::string_view property) override;

 private:
  void sync_children();
  void sync_tracks();

  xaml::Panel& panel_;
  GtkWidget* panel_widget_;  // the node's widget
  PresenterChildren children_;
};

}  // namespace platform::gnome
