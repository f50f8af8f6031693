/*
 * A GTK widget that paints an optional background and border and then its children, leaving
 * measuring and placing to its layout manager. The setters store a value in the instance and queue
 * a redraw but no new layout, and the snapshot reads those values together with the widget's
 * current size. Under a presenter grid layout the snapshot also takes each child's cell from its
 * layout child and clips the child to it.
 */
#include "backends/gnome/PresenterPanel.h"

#include <algorithm>

#include "backends/gnome/PresenterGridLayout.h"
#include "backends/gnome/PresenterGridLayoutChild.h"

// The parent instance must stay the first member, since GObject casts between the types by
// address. The background colour counts only while has_background is set.
struct _PresenterPanel {
  GtkWidget parent_instance;
  bool has_background;
  GdkRGBA background;
  platform::gnome::PresenterBorder border;
  float radius;
};

G_DEFINE_FINAL_TYPE(PresenterPanel, presenter_panel, GTK_TYPE_WIDGET)

static void presenter_panel_dispose(GObject* object) {
  while (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(object))) gtk_widget_unparent(child);
  // The children have to be gone before the widget is finalised. Dispose can run more than once; a
  // second run finds no child and comes straight here.
  G_OBJECT_CLASS(presenter_panel_parent_class)->dispose(object);
}

static void presenter_panel_snapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
  auto* self = PRESENTER_PANEL(widget);
  const auto width = static_cast<float>(gtk_widget_get_width(widget));
  const auto height = static_cast<float>(gtk_widget_get_height(widget));
  graphene_rect_t area;
  graphene_rect_init(&area, 0, 0, width, height);
  GskRoundedRect outline;
  // The radius is held to half the shorter side so that corners cannot overlap: a radius of 16 on
  // a 100 by 20 panel is drawn as 10.
  gsk_rounded_rect_init_from_rect(&outline, &area, std::min({self->radius, width / 2, height / 2}));
  if (self->has_background) {
    if (self->radius > 0) {
      // A colour node fills a plain rectangle, so round corners need the clip; square ones do
      // without it.
      gtk_snapshot_push_rounded_clip(snapshot, &outline);
      gtk_snapshot_append_color(snapshot, &self->background, &area);
      gtk_snapshot_pop(snapshot);
    } else {
      gtk_snapshot_append_color(snapshot, &self->background, &area);
    }
  }
  const auto& b = self->border;
  if (b.left > 0 || b.top > 0 || b.right > 0 || b.bottom > 0) {
    // GTK wants top, right, bottom, left, which is not the field order of PresenterBorder.
    const float widths[4] = {b.top, b.right, b.bottom, b.left};
    const GdkRGBA colors[4] = {b.color, b.color, b.color, b.color};
    gtk_snapshot_append_border(snapshot, &outline, widths, colors);
  }
  GtkLayoutManager* layout = gtk_widget_get_layout_manager(widget);
  const bool grid = layout && PRESENTER_IS_GRID_LAYOUT(layout);
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child;
       child = gtk_widget_get_next_sibling(child)) {
    // A hidden child, or one with a surface of its own such as a popover, takes no part in the
    // layout and so has no cell to clip to.
    if (!grid || !gtk_widget_should_layout(child)) {
      gtk_widget_snapshot_child(widget, child, snapshot);
      continue;
    }
    auto* place = PRESENTER_GRID_LAYOUT_CHILD(gtk_layout_manager_get_layout_child(layout, child));
    const graphene_rect_t cell = platform::gnome::presenter_grid_child_bounds(place);
    // In a collapsed track nothing of the child could show, so it is not drawn at all.
    if (cell.size.width <= 0 || cell.size.height <= 0) continue;
    gtk_snapshot_push_clip(snapshot, &cell);
    gtk_widget_snapshot_child(widget, child, snapshot);
    gtk_snapshot_pop(snapshot);
  }
}

static void presenter_panel_class_init(PresenterPanelClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = presenter_panel_dispose;
  GTK_WIDGET_CLASS(klass)->snapshot = presenter_panel_snapshot;
}

static void presenter_panel_init(PresenterPanel* self) {
  self->has_background = false;
  self->background = GdkRGBA{0, 0, 0, 0};
  self->border = platform::gnome::PresenterBorder{};
  self->radius = 0;
}

namespace platform::gnome {

GtkWidget* presenter_panel_new(GtkLayoutManager* layout) {
  auto* panel = GTK_WIDGET(g_object_new(PRESENTER_TYPE_PANEL, nullptr));
  gtk_widget_set_layout_manager(panel, layout);
  return panel;
}

void presenter_panel_set_background(PresenterPanel* panel, std::optional<GdkRGBA> background) {
  panel->has_background = background.has_value();
  if (background) panel->background = *background;
  gtk_widget_queue_draw(GTK_WIDGET(panel));
}

void presenter_panel_set_corner_radius(PresenterPanel* panel, float radius) {
  // Only the lower limit is applied here; the upper one depends on the size at drawing time.
  panel->radius = std::max(0.0f, radius);
  gtk_widget_queue_draw(GTK_WIDGET(panel));
}

void presenter_panel_set_border(PresenterPanel* panel, PresenterBorder border) {
  panel->border = border;
  gtk_widget_queue_draw(GTK_WIDGET(panel));
}

}  // namespace platform::gnome
