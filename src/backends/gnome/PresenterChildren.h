#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "backends/gnome/PresenterNode.h"

namespace platform::gnome {

// The child nodes of a presenter panel, kept in the order of the element's
// children: a child that stays keeps its node and widget, a new child gets a
// node, a child that left loses its node, and the panel's widgets are put
// in the new order.
class PresenterChildren {
 public:
  explicit PresenterChildren(GtkWidget* panel) : panel_(panel) {}

  void update(const std::vector<xaml::UIElementPtr>& elements);
  void clear();

  const std::vector<PresenterNodePtr>& nodes() const { return nodes_; }

 private:
  GtkWidget* panel_;
  std::vector<PresenterNodePtr> nodes_;
};

}  // namespace platform::gnome
