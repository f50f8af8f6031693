#pragma once

#include <memory>

#include "backends/gnome/PresenterContentHost.h"
#include "backends/gnome/PresenterNode.h"
#include "backends/gnome/PresenterScrollSync.h"
#include "platform/xaml/ScrollViewer.h"

namespace platform::gnome {

// A ScrollViewer as a scrolled window around its content; its offsets are
// the window's.
class PresenterScrollNode final : public PresenterNode {
 public:
  explicit PresenterScrollNode(const xaml::ScrollViewerPtr& viewer);
  ~PresenterScrollNode() override;

 protected:
  void sync(std::string_view property) override;

 private:
  xaml::ScrollViewer& viewer_;
  GtkWidget* content_panel_;
  PresenterContentHost host_;
  std::unique_ptr<PresenterScrollSync> scroll_;
};

// The GTK policy of a scroll bar visibility.
GtkPolicyType presenter_scroll_policy(xaml::ScrollBarVisibility visibility);

}  // namespace platform::gnome
