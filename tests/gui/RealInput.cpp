#include "RealInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/x11/gdkx.h>

namespace platform::gnome::testing {

namespace {

Display* x_display() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return gdk_x11_display_get_xdisplay(display);
}

}  // namespace

bool real_input_available() {
  Display* dpy = x_display();
  if (!dpy) return false;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  return XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor) != False;
}

bool real_click(GtkWidget* widget, double x, double y) {
  Display* dpy = x_display();
  GtkNative* native = gtk_widget_get_native(widget);
  if (!dpy || !native) return false;
  GdkSurface* surface = gtk_native_get_surface(native);
  if (!surface || !GDK_IS_X11_SURFACE(surface)) return false;
  graphene_point_t in = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
  graphene_point_t out;
  if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &in, &out)) return false;
  double dx = 0, dy = 0;
  gtk_native_get_surface_transform(native, &dx, &dy);
  const int scale = gdk_surface_get_scale_factor(surface);
  int rx = 0, ry = 0;
  Window child = 0;
  XTranslateCoordinates(dpy, gdk_x11_surface_get_xid(surface), DefaultRootWindow(dpy),
                        static_cast<int>((out.x + dx) * scale), static_cast<int>((out.y + dy) * scale), &rx,
                        &ry, &child);
  XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, False, 20);
  XFlush(dpy);
  return true;
}

}  // namespace platform::gnome::testing
