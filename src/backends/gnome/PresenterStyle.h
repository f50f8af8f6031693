#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "backends/gnome/GlibHandles.h"
#include "platform/xaml/SolidColorBrush.h"

namespace platform::gnome {

// The CSS of one widget: look properties of an element that GTK takes as
// style (a control's colours, border and font). Each widget gets its own
// provider, so its style touches no other widget.
class PresenterStyle {
 public:
  // The colour of a solid brush; none for no brush (or another kind).
  static std::optional<GdkRGBA> color_of(const xaml::BrushPtr& brush);
  static std::string css_color(const GdkRGBA& color);

  // Replaces the widget's own CSS (declarations for its node only, without
  // a selector: "color: red; font-size: 12px;"). Empty text removes it.
  void apply(GtkWidget* widget, const std::string& declarations);
  // Replaces the widget's own CSS with whole rules. With inner, the rules
  // also reach the widgets that GTK builds inside it (a progress bar's
  // trough and progress), which may be selected by name
  // ("progressbar > trough { ... }").
  void apply_rules(GtkWidget* widget, const std::string& rules, bool inner = false);
  // As apply_rules, with the rules parsed once for every widget that shows
  // the same ones (for widgets that change their look often, such as the
  // bars of a list's rows): the widget switches to a shared provider.
  void apply_shared_rules(GtkWidget* widget, const std::string& rules, bool inner = false);

 private:
  GObjectPtr<GtkCssProvider> provider_;
  std::string applied_;
};

}  // namespace platform::gnome
