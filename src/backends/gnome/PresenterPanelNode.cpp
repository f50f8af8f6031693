/*
 * Shows a panel element as a presenter panel whose layout manager is chosen once, from the
 * element's kind, when the node is built. Sync lets the base handle the common properties, then
 * passes on the background, the children and the settings that belong to the kind: tracks and
 * padding for a grid, orientation and spacing for a stack. Children and tracks go over as complete
 * lists, not as single edits. The casts of the layout manager hold only because they repeat the
 * kind test that chose it.
 */
#include "backends/gnome/PresenterPanelNode.h"

#include <cmath>

#include "backends/gnome/PresenterGridLayout.h"
#include "backends/gnome/PresenterPanel.h"
#include "backends/gnome/PresenterStyle.h"
#include "platform/xaml/Grid.h"
#include "platform/xaml/StackPanel.h"

namespace platform::gnome {

namespace {

// Classes derived from Grid or StackPanel match too. The vertical orientation is only a start
// value, replaced by the first full sync.
GtkLayoutManager* layout_for(xaml::Panel& panel) {
  if (dynamic_cast<xaml::Grid*>(&panel)) return presenter_grid_layout_new();
  if (dynamic_cast<xaml::StackPanel*>(&panel)) return gtk_box_layout_new(GTK_ORIENTATION_VERTICAL);
  return gtk_bin_layout_new();
}

// The braces fill the track by position: size, minimum, maximum.
PresenterGridSizing::Track row_track(const xaml::RowDefinition& d) {
  return {d.Height(), d.MinHeight(), d.MaxHeight()};
}

PresenterGridSizing::Track column_track(const xaml::ColumnDefinition& d) {
  return {d.Width(), d.MinWidth(), d.MaxWidth()};
}

}  // namespace

// The element reference stays valid because the base holds the shared pointer and is destroyed
// last. The widget must be declared before children_, which is built on it.
PresenterPanelNode::PresenterPanelNode(const xaml::PanelPtr& panel)
    : PresenterNode(panel),
      panel_(*panel),
      panel_widget_(presenter_panel_new(layout_for(*panel))),
      children_(panel_widget_) {
  set_widget(panel_widget_);
}

void PresenterPanelNode::sync(std::string_view property) {
  PresenterNode::sync(property);
  if (covers(property, "Background"))
    presenter_panel_set_background(PRESENTER_PANEL(panel_widget_),
                                   PresenterStyle::color_of(panel_.Background()));
  if (covers(property, "Children")) sync_children();
  if (covers(property, "RowDefinitions") || covers(property, "ColumnDefinitions")) sync_tracks();
  if (auto* grid = dynamic_cast<xaml::Grid*>(&panel_); grid && covers(property, "Padding")) {
    // Negative and NaN edges both fail the test and give 0; 4.5 gives 5.
    auto edge = [](double v) { return v > 0 ? static_cast<int>(std::lround(v)) : 0; };
    const auto p = grid->Padding();
    presenter_grid_layout_set_padding(PRESENTER_GRID_LAYOUT(gtk_widget_get_layout_manager(panel_widget_)),
                                      {edge(p.Left), edge(p.Top), edge(p.Right), edge(p.Bottom)});
  }
  if (auto* stack = dynamic_cast<xaml::StackPanel*>(&panel_)) {
    auto* box = GTK_BOX_LAYOUT(gtk_widget_get_layout_manager(panel_widget_));
    if (covers(property, "Orientation")) {
      gtk_orientable_set_orientation(GTK_ORIENTABLE(box),
                                     stack->Orientation() == xaml::Orientation::Horizontal
                                         ? GTK_ORIENTATION_HORIZONTAL
                                         : GTK_ORIENTATION_VERTICAL);
    }
    // The cast drops the fraction, so 7.9 gives 7; a negative spacing counts as 0.
    if (covers(property, "Spacing"))
      gtk_box_layout_set_spacing(box, static_cast<guint>(std::max(0.0, stack->Spacing())));
  }
}

void PresenterPanelNode::sync_children() {
  // Working on a copy keeps the elements alive and the sequence fixed while the children are
  // updated.
  std::vector<xaml::UIElementPtr> elements(panel_.Children().begin(), panel_.Children().end());
  children_.update(elements);
}

void PresenterPanelNode::sync_tracks() {
  auto* grid = dynamic_cast<xaml::Grid*>(&panel_);
  // A full sync comes here for every kind of panel, so one without tracks has to leave quietly.
  if (!grid) return;
  auto* layout = PRESENTER_GRID_LAYOUT(gtk_widget_get_layout_manager(panel_widget_));
  std::vector<PresenterGridSizing::Track> rows;
  for (const auto& d : grid->RowDefinitions()) rows.push_back(row_track(*d));
  std::vector<PresenterGridSizing::Track> columns;
  for (const auto& d : grid->ColumnDefinitions()) columns.push_back(column_track(*d));
  presenter_grid_layout_set_rows(layout, std::move(rows));
  presenter_grid_layout_set_columns(layout, std::move(columns));
}

}  // namespace platform::gnome
