#pragma once

#include <gtk/gtk.h>

#include "backends/gnome/GlibHandles.h"
#include "platform/xaml/ScrollViewer.h"

namespace platform::gnome {

// Keeps a scroll viewer element and a GTK scrolled window's adjustments in
// step: the user's scrolling sets the element's offsets and metrics, and an
// offset the code sets (SetVerticalOffset, ScrollIntoView) scrolls the window.
class PresenterScrollSync {
 public:
  PresenterScrollSync(xaml::ScrollViewer& viewer, GtkScrolledWindow* window);
  ~PresenterScrollSync();
  PresenterScrollSync(const PresenterScrollSync&) = delete;
  PresenterScrollSync& operator=(const PresenterScrollSync&) = delete;

  // The element's offsets changed: scroll there.
  void offsets_changed();
  // Scroll the window to a vertical offset (the element follows).
  void scroll_to(double vertical);

 private:
  static void on_value(GtkAdjustment* adjustment, gpointer self);
  static void on_metrics(GtkAdjustment* adjustment, gpointer self);

  xaml::ScrollViewer& viewer_;
  GObjectPtr<GtkAdjustment> vertical_;
  GObjectPtr<GtkAdjustment> horizontal_;
  bool syncing_ = false;
};

}  // namespace platform::gnome
