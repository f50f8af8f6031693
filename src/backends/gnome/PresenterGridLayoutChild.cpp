/*
 * Keeps, for one child of the grid, the cell it asks for and the rectangle it was last given. The
 * two act differently on the layout: a changed cell marks the layout as out of date, while bounds
 * are stored silently, because they are a result of allocation and not an input to it.
 */
#include "backends/gnome/PresenterGridLayoutChild.h"

struct _PresenterGridLayoutChild {
  GtkLayoutChild parent_instance;
  platform::gnome::PresenterGridCell cell;
  graphene_rect_t bounds;
};

G_DEFINE_FINAL_TYPE(PresenterGridLayoutChild, presenter_grid_layout_child, GTK_TYPE_LAYOUT_CHILD)

static void presenter_grid_layout_child_class_init(PresenterGridLayoutChildClass*) {}

static void presenter_grid_layout_child_init(PresenterGridLayoutChild* self) {
  self->cell = platform::gnome::PresenterGridCell{};
  graphene_rect_init(&self->bounds, 0, 0, 0, 0);
}

namespace platform::gnome {

PresenterGridCell presenter_grid_child_cell(PresenterGridLayoutChild* child) {
  return child->cell;
}

void presenter_grid_child_set_cell(PresenterGridLayoutChild* child, PresenterGridCell cell) {
  // Setting the cell a child already has stops here, so it causes no new layout pass.
  if (child->cell == cell) return;
  child->cell = cell;
  gtk_layout_manager_layout_changed(gtk_layout_child_get_layout_manager(GTK_LAYOUT_CHILD(child)));
}

graphene_rect_t presenter_grid_child_bounds(PresenterGridLayoutChild* child) {
  return child->bounds;
}

void presenter_grid_child_set_bounds(PresenterGridLayoutChild* child, const graphene_rect_t& bounds) {
  child->bounds = bounds;
}

}  // namespace platform::gnome
