#pragma once

#include <gtk/gtk.h>

// The place of one child in a presenter grid: its row and column, its spans,
// and the cell it was last given (in the grid's coordinates), by which the
// grid clips the child.
G_BEGIN_DECLS
#define PRESENTER_TYPE_GRID_LAYOUT_CHILD (presenter_grid_layout_child_get_type())
G_DECLARE_FINAL_TYPE(PresenterGridLayoutChild, presenter_grid_layout_child, PRESENTER, GRID_LAYOUT_CHILD,
                     GtkLayoutChild)
G_END_DECLS

namespace platform::gnome {

struct PresenterGridCell {
  int row = 0;
  int column = 0;
  int row_span = 1;
  int column_span = 1;
  friend bool operator==(const PresenterGridCell&, const PresenterGridCell&) = default;
};

PresenterGridCell presenter_grid_child_cell(PresenterGridLayoutChild* child);
// Tells the layout when the cell changes.
void presenter_grid_child_set_cell(PresenterGridLayoutChild* child, PresenterGridCell cell);
// The rectangle of the child's cell at the last allocation (empty before one).
graphene_rect_t presenter_grid_child_bounds(PresenterGridLayoutChild* child);
void presenter_grid_child_set_bounds(PresenterGridLayoutChild* child, const graphene_rect_t& bounds);

}  // namespace platform::gnome
