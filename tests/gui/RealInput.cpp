#include "RealInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/x11/gdkx.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace platform::gnome::testing {

namespace {

Display* x_display() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return gdk_x11_display_get_xdisplay(display);
}

// Held while a test clicks: the tests of one run share a display.
class ClickLock {
 public:
  ClickLock()
      : fd_(::open((std::filesystem::temp_directory_path() / "vorta-test-real-input.lock").c_str(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~ClickLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClickLock(const ClickLock&) = delete;
  ClickLock& operator=(const ClickLock&) = delete;

 private:
  int fd_;
};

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
  const Window window = gdk_x11_surface_get_xid(surface);
  const Window root = DefaultRootWindow(dpy);

  // Other tests share the display (and its one pointer) and open their
  // windows at its top left: one test clicks at a time, its window goes to
  // the bottom right, on top, and the click is made only while the pointer
  // is over it.
  ClickLock lock;
  XWindowAttributes attributes{};
  XGetWindowAttributes(dpy, window, &attributes);
  const int screen = DefaultScreen(dpy);
  const int left = std::max(0, DisplayWidth(dpy, screen) - attributes.width);
  const int top = std::max(0, DisplayHeight(dpy, screen) - attributes.height);
  if (attributes.x != left || attributes.y != top) XMoveWindow(dpy, window, left, top);
  for (int attempt = 0; attempt < 100; ++attempt) {
    XRaiseWindow(dpy, window);
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, window, root, static_cast<int>((out.x + dx) * scale),
                          static_cast<int>((out.y + dy) * scale), &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
    XSync(dpy, False);
    Window root_return = 0, under = 0;
    int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
    unsigned int mask = 0;
    XQueryPointer(dpy, root, &root_return, &under, &root_x, &root_y, &window_x, &window_y, &mask);
    if (under == window && root_x == rx && root_y == ry) {
      XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, False, 20);
      XSync(dpy, False);
      g_usleep(100000);  // the release is on its way before another test moves the pointer
      return true;
    }
    // Let the window's move and raise arrive, and the other window go.
    for (int i = 0; i < 10; ++i) g_main_context_iteration(nullptr, FALSE);
    g_usleep(20000);
  }
  return false;
}

}  // namespace platform::gnome::testing
