/*
 * Ties a scroll viewer's offsets to the adjustments of a GTK scrolled window in both directions. A
 * moved adjustment is written to the viewer; a changed offset is written to the adjustments and
 * then read back. Both paths share the syncing_ flag, so the echo of a write returns at once
 * instead of looping.
 */
#include "backends/gnome/PresenterScrollSync.h"

#include <cmath>

#include "backends/gnome/PresenterGuard.h"

namespace platform::gnome {

PresenterScrollSync::PresenterScrollSync(xaml::ScrollViewer& viewer, GtkScrolledWindow* window)
    : viewer_(viewer),
      vertical_(ref_object(gtk_scrolled_window_get_vadjustment(window))),
      horizontal_(ref_object(gtk_scrolled_window_get_hadjustment(window))) {
  g_signal_connect(vertical_.get(), "value-changed", G_CALLBACK(on_value), this);
  g_signal_connect(horizontal_.get(), "value-changed", G_CALLBACK(on_value), this);
  g_signal_connect(vertical_.get(), "changed", G_CALLBACK(on_metrics), this);
}

PresenterScrollSync::~PresenterScrollSync() {
  g_signal_handlers_disconnect_by_data(vertical_.get(), this);
  g_signal_handlers_disconnect_by_data(horizontal_.get(), this);
}

void PresenterScrollSync::on_value(GtkAdjustment*, gpointer data) {
  auto* self = static_cast<PresenterScrollSync*>(data);
  if (self->syncing_) return;
  self->syncing_ = true;
  guarded([&] {
    self->viewer_.SetVerticalOffset(gtk_adjustment_get_value(self->vertical_.get()));
    self->viewer_.SetHorizontalOffset(gtk_adjustment_get_value(self->horizontal_.get()));
  });
  self->syncing_ = false;
}

void PresenterScrollSync::on_metrics(GtkAdjustment* adjustment, gpointer data) {
  auto* self = static_cast<PresenterScrollSync*>(data);
  guarded([&] {
    self->viewer_.SetViewportMetrics(gtk_adjustment_get_page_size(adjustment),
                                     gtk_adjustment_get_upper(adjustment));
  });
  // A new range can also move the value, so the offsets are passed on after the metrics.
  on_value(adjustment, data);
}

void PresenterScrollSync::offsets_changed() {
  if (syncing_) return;
  syncing_ = true;
  const double v = viewer_.VerticalOffset();
  // Differences under half a pixel do not move the window: at 100, an offset of 100.3 is left
  // alone and the read-back sets the viewer to 100.
  if (std::fabs(gtk_adjustment_get_value(vertical_.get()) - v) >= 0.5)
    gtk_adjustment_set_value(vertical_.get(), v);
  const double h = viewer_.HorizontalOffset();
  if (std::fabs(gtk_adjustment_get_value(horizontal_.get()) - h) >= 0.5)
    gtk_adjustment_set_value(horizontal_.get(), h);
  // Must be cleared before the read-back, which does nothing while the flag is set.
  syncing_ = false;
  // GTK may have clamped the offset: the element takes what the window shows.
  on_value(vertical_.get(), this);
}

void PresenterScrollSync::scroll_to(double vertical) {
  // The flag stays unset here, so the resulting value change carries the new offset to the viewer.
  gtk_adjustment_set_value(vertical_.get(), vertical);
}

}  // namespace platform::gnome
