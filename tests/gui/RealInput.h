#pragma once

#include <gtk/gtk.h>

namespace platform::gnome::testing {

// Input as a user gives it: the X server's test extension moves the pointer
// and presses buttons, so the events reach GTK (and WebKit) like a real
// mouse's. False when the display cannot take such input (not X11, or no
// test extension); the test then skips.
bool real_input_available();
// A click of the left button at (x, y) in widget's coordinates.
bool real_click(GtkWidget* widget, double x, double y);
}  // namespace platform::gnome::testing
