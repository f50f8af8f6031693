/*
 * Shows an element as two nested panels: the outer one draws background, border and corners, and
 * the inner one holds the content, set in by margins. On a property change, sync passes the
 * content to the host, or reads the look afresh and applies it to both panels.
 */
#include "backends/gnome/PresenterContentNode.h"

#include <algorithm>
#include <cmath>

#include "backends/gnome/PresenterPanel.h"
#include "backends/gnome/PresenterStyle.h"

namespace platform::gnome {

namespace {

// GTK margins are whole numbers from 0 to G_MAXINT16. NaN, infinite and negative values become 0,
// larger ones are capped, and 2.5 becomes 3.
int edge(double v) {
  return std::isfinite(v) && v > 0 ? static_cast<int>(std::lround(std::min<double>(v, G_MAXINT16))) : 0;
}

// Start and end follow the text direction: Left is the left edge only in left-to-right text.
void set_margins(GtkWidget* w, const xaml::Thickness& t) {
  gtk_widget_set_margin_start(w, edge(t.Left));
  gtk_widget_set_margin_top(w, edge(t.Top));
  gtk_widget_set_margin_end(w, edge(t.Right));
  gtk_widget_set_margin_bottom(w, edge(t.Bottom));
}

xaml::Thickness plus(const xaml::Thickness& a, const xaml::Thickness& b) {
  return {a.Left + b.Left, a.Top + b.Top, a.Right + b.Right, a.Bottom + b.Bottom};
}

}  // namespace

// inner_ has to exist before host_, which puts content into it.
PresenterContentNode::PresenterContentNode(const xaml::UIElementPtr& element)
    : PresenterNode(element),
      outer_(presenter_panel_new(gtk_bin_layout_new())),
      inner_(presenter_panel_new(gtk_bin_layout_new())),
      host_(inner_) {
  set_widget(outer_);
  gtk_widget_set_parent(inner_, outer_);
}

PresenterContentNode::~PresenterContentNode() {
  host_.clear();
}

void PresenterContentNode::sync(std::string_view property) {
  PresenterNode::sync(property);
  if (covers(property, "Content") || covers(property, "Child")) sync_content();
  if (property.empty() || property == "Background" || property == "BorderBrush" ||
      property == "BorderThickness" || property == "Padding" || property == "CornerRadius" ||
      property == "HorizontalContentAlignment" || property == "VerticalContentAlignment")
    sync_look();
}

// A border or user control holds an element or nothing, so its text is empty. Other content falls
// back to text, and an element of no listed type leaves the host empty.
void PresenterContentNode::sync_content() {
  const auto& e = element();
  if (auto* border = dynamic_cast<xaml::Border*>(e.get())) return host_.show(border->Child(), {});
  if (auto* user = dynamic_cast<xaml::UserControl*>(e.get())) return host_.show(user->Content(), {});
  if (auto* content = dynamic_cast<xaml::ContentControl*>(e.get())) {
    auto as_element = std::dynamic_pointer_cast<xaml::UIElement>(content->Content());
    return host_.show(as_element, as_element ? std::string() : content->ContentText());
  }
}

// An element that is neither a Border nor a Control keeps the defaults: no brushes and zero
// thickness.
void PresenterContentNode::sync_look() {
  const auto& e = element();
  xaml::BrushPtr background;
  xaml::BrushPtr border_brush;
  xaml::Thickness border{};
  xaml::Thickness padding{};
  if (auto* b = dynamic_cast<xaml::Border*>(e.get())) {
    background = b->Background();
    border_brush = b->BorderBrush();
    border = b->BorderThickness();
    padding = b->Padding();
  } else if (auto* c = dynamic_cast<xaml::Control*>(e.get())) {
    background = c->Background();
    border_brush = c->BorderBrush();
    border = c->BorderThickness();
    padding = c->Padding();
  }
  presenter_panel_set_background(PRESENTER_PANEL(outer_), PresenterStyle::color_of(background));
  PresenterBorder drawn;
  if (auto color = PresenterStyle::color_of(border_brush)) {
    drawn = PresenterBorder{static_cast<float>(border.Left), static_cast<float>(border.Top),
                            static_cast<float>(border.Right), static_cast<float>(border.Bottom), *color};
  }
  presenter_panel_set_border(PRESENTER_PANEL(outer_), drawn);
  // Only a Border has its corner radius read here; the others get square corners.
  const auto* rounded = dynamic_cast<xaml::Border*>(e.get());
  presenter_panel_set_corner_radius(PRESENTER_PANEL(outer_),
                                    rounded ? static_cast<float>(rounded->CornerRadius()) : 0);
  // The border takes up room even when there is no colour to draw it: a border of 2 and a padding
  // of 8 give a margin of 10.
  set_margins(inner_, plus(border, padding));
}

}  // namespace platform::gnome
