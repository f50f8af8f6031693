#pragma once

#include <gtk/gtk.h>

#include <optional>

// The widget of a panel element (Grid, StackPanel, Border, a page's root):
// children laid out by its layout manager, drawn over an optional
// background and inside an optional border. Children placed by a grid layout
// are clipped to their cells. The panel unparents its children when it goes.
G_BEGIN_DECLS
#define PRESENTER_TYPE_PANEL (presenter_panel_get_type())
G_DECLARE_FINAL_TYPE(PresenterPanel, presenter_panel, PRESENTER, PANEL, GtkWidget)
G_END_DECLS

namespace platform::gnome {

struct PresenterBorder {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  GdkRGBA color{0, 0, 0, 0};
};

// A new panel with the given layout manager (the panel takes the reference).
GtkWidget* presenter_panel_new(GtkLayoutManager* layout);

void presenter_panel_set_background(PresenterPanel* panel, std::optional<GdkRGBA> background);
void presenter_panel_set_border(PresenterPanel* panel, PresenterBorder border);
// Rounds the background's and the border's corners.
void presenter_panel_set_corner_radius(PresenterPanel* panel, float radius);

}  // namespace platform::gnome
