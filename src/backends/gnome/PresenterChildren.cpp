/*
 * Turns a new list of elements into an ordered list of nodes in two passes: the first reuses nodes
 * by element identity or makes new ones, the second orders their widgets under the panel. A new
 * node's placement is synced only once its widget has a parent.
 */
#include "backends/gnome/PresenterChildren.h"

#include <unordered_map>

namespace platform::gnome {

void PresenterChildren::update(const std::vector<xaml::UIElementPtr>& elements) {
  std::unordered_map<const xaml::UIElement*, PresenterNodePtr> old;
  for (auto& node : nodes_) old.emplace(node->element().get(), std::move(node));
  nodes_.clear();
  std::vector<bool> fresh;
  for (const auto& element : elements) {
    if (!element) continue;
    auto found = old.find(element.get());
    if (found != old.end()) {
      nodes_.push_back(std::move(found->second));
      old.erase(found);
      fresh.push_back(false);
    } else {
      nodes_.push_back(make_presenter_node(element));
      fresh.push_back(true);
    }
  }
  old.clear();  // the nodes of children that left take their widgets out
  GtkWidget* previous = nullptr;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    GtkWidget* w = nodes_[i]->widget();
    // Widgets already in place are not touched: when A, B, C becomes A, C, the widget of C already
    // follows A.
    if (gtk_widget_get_parent(w) != panel_ || gtk_widget_get_prev_sibling(w) != previous)
      gtk_widget_insert_after(w, panel_, previous);
    if (fresh[i]) nodes_[i]->sync_placement();
    previous = w;
  }
}

void PresenterChildren::clear() {
  nodes_.clear();
}

}  // namespace platform::gnome
