#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/PresenterContentHost.h"
#include "platform/foundation/Event.h"
#include "platform/system/SystemNavigationManager.h"
#include "platform/xaml/Window.h"

namespace platform::gnome {

// The GTK window of a Window element: it shows the element's content and
// is presented when the element is activated. Its header bar holds the
// system back button, shown as the view's back button visibility says; the
// button, Alt+Left and the mouse's back button raise the view's back
// request. When the window is first shown, the content raises Loaded.
class PresenterWindow {
 public:
  // app: the application the window belongs to (may be null in tests).
  PresenterWindow(xaml::WindowPtr window, GtkApplication* app);
  ~PresenterWindow();
  PresenterWindow(const PresenterWindow&) = delete;
  PresenterWindow& operator=(const PresenterWindow&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(window_.get()); }
  GtkWidget* back_button() const { return back_; }
  // The node of the window's content, if any.
  PresenterNode* content() const { return host_->node(); }

  // Raises the view's back request (as the button does); answers whether
  // the application handled it.
  bool request_back();

 private:
  void sync(std::string_view property);
  void sync_back_button();
  static void on_back_clicked(GtkButton* button, gpointer self);
  static gboolean on_back_shortcut(GtkWidget* widget, GVariant* args, gpointer self);
  static void on_back_pressed(GtkGestureClick* gesture, int n, double x, double y, gpointer self);
  static void on_map(GtkWidget* widget, gpointer self);

  xaml::WindowPtr element_;
  GObjectPtr<GtkWidget> window_;
  GtkWidget* back_;  // owned by the header bar
  GtkWidget* root_;  // the content's panel, owned by the window
  std::unique_ptr<PresenterContentHost> host_;
  system::SystemNavigationManagerPtr navigation_;
  foundation::event_token visibility_token_{};
  bool loaded_ = false;
};

}  // namespace platform::gnome
