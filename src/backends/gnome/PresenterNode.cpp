/*
 * Keeps one GTK widget in step with one element of the tree. Attaching records the node in a
 * process-wide map, installs the element's change hook and runs a full sync with an empty property
 * name; from then on a change reported by the hook arrives as a sync of that one property. Sync
 * turns XAML values into GTK's terms through the small helpers at the top and leaves the grid cell
 * to the placement step. A subclass has to set its widget before the node is attached, because
 * sync uses the widget without checking for null.
 */
#include "backends/gnome/PresenterNode.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "backends/gnome/PresenterGridLayout.h"
#include "backends/gnome/PresenterGridLayoutChild.h"
#include "backends/gnome/PresenterGuard.h"
#include "backends/gnome/PresenterPanel.h"
#include "platform/xaml/FrameworkElement.h"
#include "platform/xaml/Grid.h"

namespace platform::gnome {

namespace {

// The map owns neither side. An entry is good only while the node that wrote it lives, which is
// why the destructor takes it out.
std::unordered_map<const xaml::UIElement*, PresenterNode*>& shown() {
  static std::unordered_map<const xaml::UIElement*, PresenterNode*> map;
  return map;
}

// GTK accepts margins from 0 to 32767 only, so NaN, infinite and negative values become 0 and
// large ones stop at that limit; 7.5 gives 8.
int margin(double value) {
  if (!std::isfinite(value) || value <= 0) return 0;
  return static_cast<int>(std::min<double>(std::lround(value), G_MAXINT16));
}

// -1 is GTK's "no request", used for NaN, infinite and negative lengths, while 0 stays a real
// request; 99.5 gives 100.
int length(double value) {
  if (!std::isfinite(value) || value < 0) return -1;
  return static_cast<int>(std::lround(value));
}

GtkAlign align(xaml::HorizontalAlignment a) {
  switch (a) {
    case xaml::HorizontalAlignment::Left:
      return GTK_ALIGN_START;
    case xaml::HorizontalAlignment::Center:
      return GTK_ALIGN_CENTER;
    case xaml::HorizontalAlignment::Right:
      return GTK_ALIGN_END;
    case xaml::HorizontalAlignment::Stretch:
      break;
  }
  return GTK_ALIGN_FILL;
}

GtkAlign align(xaml::VerticalAlignment a) {
  switch (a) {
    case xaml::VerticalAlignment::Top:
      return GTK_ALIGN_START;
    case xaml::VerticalAlignment::Center:
      return GTK_ALIGN_CENTER;
    case xaml::VerticalAlignment::Bottom:
      return GTK_ALIGN_END;
    case xaml::VerticalAlignment::Stretch:
      break;
  }
  return GTK_ALIGN_FILL;
}

}  // namespace

PresenterNode::PresenterNode(xaml::UIElementPtr element) : element_(std::move(element)) {}

PresenterNode::~PresenterNode() {
  if (attached_) {
    element_->SetChangeHook({});
    auto found = shown().find(element_.get());
    if (found != shown().end() && found->second == this) shown().erase(found);
  }
  if (GtkWidget* w = widget_.get()) {
    // The widget can outlive the node through other references, so no handler may keep this as its
    // data.
    g_signal_handlers_disconnect_by_data(w, this);
    GtkWidget* parent = gtk_widget_get_parent(w);
    // Other kinds of parent release their child themselves; a presenter panel would go on showing
    // it.
    if (parent && PRESENTER_IS_PANEL(parent)) gtk_widget_unparent(w);
  }
}

void PresenterNode::set_widget(GtkWidget* widget) {
  // Sinking takes over a floating reference and adds one to a widget already owned, so the node
  // ends up with exactly one of its own.
  widget_.reset(GTK_WIDGET(g_object_ref_sink(widget)));
}

PresenterNode* PresenterNode::find(const xaml::UIElement* element) {
  auto found = shown().find(element);
  return found == shown().end() ? nullptr : found->second;
}

void PresenterNode::attach() {
  attached_ = true;
  shown()[element_.get()] = this;
  element_->SetChangeHook([this](xaml::DependencyObject&, std::string_view property) {
    const std::string name(property);  // the view may not outlive a nested change
    guarded([&] { sync(name); });
  });
  // A virtual call that must reach the subclass's sync, which it would not do from the base
  // constructor.
  sync({});
}

void PresenterNode::sync(std::string_view property) {
  GtkWidget* w = widget();
  if (covers(property, "Visibility"))
    gtk_widget_set_visible(w, element_->Visibility() == xaml::Visibility::Visible);
  if (property.substr(0, 5) == "Grid." || property.empty()) sync_placement();

  auto* fe = dynamic_cast<xaml::FrameworkElement*>(element_.get());
  if (!fe) return;
  if (covers(property, "Margin")) {
    const auto m = fe->Margin();
    gtk_widget_set_margin_start(w, margin(m.Left));
    gtk_widget_set_margin_top(w, margin(m.Top));
    gtk_widget_set_margin_end(w, margin(m.Right));
    gtk_widget_set_margin_bottom(w, margin(m.Bottom));
  }
  const bool sizes = property.empty() || property == "Width" || property == "Height" ||
                     property == "MinWidth" || property == "MinHeight";
  if (sizes) {
    // An unset size is -1, so a minimum of 40 alone gives a request of 40, and a width of 100 with
    // a minimum of 120 gives 120.
    int width = length(fe->Width());
    int height = length(fe->Height());
    const int min_width = length(fe->MinWidth());
    const int min_height = length(fe->MinHeight());
    if (min_width > 0) width = std::max(width, min_width);
    if (min_height > 0) height = std::max(height, min_height);
    gtk_widget_set_size_request(w, width, height);
  }
  // Setting or unsetting Width or Height switches a stretched element between centre and fill, so
  // a size change has to redo the alignment too.
  if (sizes || covers(property, "HorizontalAlignment") || covers(property, "VerticalAlignment")) {
    // An element of a set size that stretches is centred in its space at that size.
    GtkAlign h = align(fe->HorizontalAlignment());
    GtkAlign v = align(fe->VerticalAlignment());
    if (h == GTK_ALIGN_FILL && length(fe->Width()) >= 0) h = GTK_ALIGN_CENTER;
    if (v == GTK_ALIGN_FILL && length(fe->Height()) >= 0) v = GTK_ALIGN_CENTER;
    gtk_widget_set_halign(w, h);
    gtk_widget_set_valign(w, v);
  }
  if (covers(property, "Opacity")) gtk_widget_set_opacity(w, std::clamp(fe->Opacity(), 0.0, 1.0));
}

void PresenterNode::sync_placement() {
  GtkWidget* w = widget();
  GtkWidget* parent = w ? gtk_widget_get_parent(w) : nullptr;
  if (!parent) return;
  GtkLayoutManager* layout = gtk_widget_get_layout_manager(parent);
  if (!layout || !PRESENTER_IS_GRID_LAYOUT(layout)) return;
  auto* child = PRESENTER_GRID_LAYOUT_CHILD(gtk_layout_manager_get_layout_child(layout, w));
  // Negative rows and columns become 0 and spans below 1 become 1; an index past the last track is
  // passed on as it is.
  PresenterGridCell cell;
  cell.row = std::max(0, xaml::Grid::GetRow(element_));
  cell.column = std::max(0, xaml::Grid::GetColumn(element_));
  cell.row_span = std::max(1, xaml::Grid::GetRowSpan(element_));
  cell.column_span = std::max(1, xaml::Grid::GetColumnSpan(element_));
  presenter_grid_child_set_cell(child, cell);
}

}  // namespace platform::gnome
