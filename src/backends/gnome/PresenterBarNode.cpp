/*
 * Mirrors a progress element into a horizontal GTK progress bar. sync receives the name of a
 * changed property and splits the work in two: range changes move the bar's fraction, while colour
 * and height changes go to sync_style, which builds a style sheet for the widget. The last applied
 * look is remembered in shown_, so an unchanged look costs a comparison and no new CSS.
 */
#include "backends/gnome/PresenterBarNode.h"

#include <cmath>
#include <string>

namespace platform::gnome {

namespace {

constexpr double kDefaultHeight = 4;

// Two unset colours are equal, and an unset one differs from any set one; the colours are
// dereferenced only once both are known to exist.
bool same(const std::optional<GdkRGBA>& a, const std::optional<GdkRGBA>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || gdk_rgba_equal(&*a, &*b);
}

}  // namespace

bool PresenterBarNode::same(const Look& a, const Look& b) {
  // The qualified name is needed: inside the class, same would find this member and hide the
  // colour comparison.
  return platform::gnome::same(a.foreground, b.foreground) &&
         platform::gnome::same(a.background, b.background) && a.height == b.height;
}

PresenterBarNode::PresenterBarNode(const xaml::ProgressBarPtr& bar) : PresenterNode(bar), bar_(*bar) {
  GtkWidget* w = gtk_progress_bar_new();
  gtk_orientable_set_orientation(GTK_ORIENTABLE(w), GTK_ORIENTATION_HORIZONTAL);
  set_widget(w);
}

double PresenterBarNode::fraction() const {
  return gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(widget()));
}

void PresenterBarNode::sync(std::string_view property) {
  PresenterNode::sync(property);
  if (covers(property, "Value") || covers(property, "Minimum") || covers(property, "Maximum")) {
    const double fraction = bar_.FilledFraction();
    // The bar is touched only for a real difference, so rounding noise in the fraction does not
    // cause a redraw.
    if (std::fabs(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(widget())) - fraction) > 1e-9)
      gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(widget()), fraction);
  }
  if (property.empty() || property == "Foreground" || property == "Background" || property == "Height")
    sync_style();
}

void PresenterBarNode::sync_style() {
  // A height that is NaN, infinite, zero or negative falls back to the default.
  const double height = std::isfinite(bar_.Height()) && bar_.Height() > 0 ? bar_.Height() : kDefaultHeight;
  // A binding gives a new brush at every change of its item: the same
  // colours again change nothing.
  const Look look{PresenterStyle::color_of(bar_.Foreground()), PresenterStyle::color_of(bar_.Background()),
                  height};
  // shown_ is empty until the first pass, so that one always writes the rules.
  if (shown_ && same(*shown_, look)) return;
  shown_ = look;
  const std::string px = std::to_string(static_cast<int>(std::lround(height))) + "px";
  // Half the height gives round ends: a height of 4 has a radius of 2px, and 5 rounds up from 2.5
  // to 3px.
  const std::string radius = std::to_string(static_cast<int>(std::lround(height / 2))) + "px";
  // The theme's bar keeps a minimum width and its own colours; this one is
  // as wide as its cell and coloured as the element says.
  std::string css =
      "progressbar { padding: 0; margin: 0; }\nprogressbar > trough { margin: 0; padding: 0; "
      "border: none; min-width: 0; min-height: " +
      px + "; border-radius: " + radius +
      "; }\nprogressbar > trough > progress { margin: 0; border: none; min-width: 0; min-height: " + px +
      "; border-radius: " + radius + "; }\n";
  // An unset colour adds no rule here, which leaves that part to whatever other style applies.
  if (look.background)
    css +=
        "progressbar > trough { background-color: " + PresenterStyle::css_color(*look.background) + "; }\n";
  if (look.foreground)
    css +=
        "progressbar > trough > progress { background-color: " + PresenterStyle::css_color(*look.foreground) +
        "; }\n";
  // An empty bar shows its track only.
  css += "progressbar.empty > trough > progress { background-color: transparent; }\n";
  style_.apply_shared_rules(widget(), css, true);
}

}  // namespace platform::gnome
