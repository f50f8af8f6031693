/*
 * Wraps a XAML button in a GTK push, check or toggle button and keeps the two in step both ways.
 * Element changes arrive in sync, which refreshes the parts they touch: content through the host,
 * check state, sensitivity, and a CSS string built from the element's look. User actions arrive in
 * the static signal handlers, which click the element. The syncing_ flag joins both directions:
 * while it is set, a toggled signal comes from this code and is ignored.
 */
#include "backends/gnome/PresenterButtonNode.h"

#include <cmath>
#include <string>

#include "backends/gnome/PresenterGuard.h"
#include "backends/gnome/PresenterPanel.h"
#include "platform/xaml/CheckBox.h"

namespace platform::gnome {

namespace {

// A CheckBox is a ToggleButton too, so it must be tested first; in the other order it would become
// Kind::Toggle.
PresenterButtonNode::Kind kind_of(xaml::ButtonBase* button) {
  if (dynamic_cast<xaml::CheckBox*>(button)) return PresenterButtonNode::Kind::Check;
  if (dynamic_cast<xaml::ToggleButton*>(button)) return PresenterButtonNode::Kind::Toggle;
  return PresenterButtonNode::Kind::Push;
}

// Negative values become 0 and halves round up: 2.5 gives "3px" and -4 gives "0px".
std::string px(double v) {
  return std::to_string(static_cast<int>(std::lround(std::max(0.0, v)))) + "px";
}

}  // namespace

PresenterButtonNode::PresenterButtonNode(const xaml::ButtonBasePtr& button)
    : PresenterNode(button),
      button_(*button),
      kind_(kind_of(button.get())),
      content_panel_(presenter_panel_new(gtk_bin_layout_new())),
      host_(content_panel_) {
  if (kind_ == Kind::Check) {
    GtkWidget* w = gtk_check_button_new();
    gtk_check_button_set_child(GTK_CHECK_BUTTON(w), content_panel_);
    g_signal_connect(w, "toggled", G_CALLBACK(on_toggled), this);
    set_widget(w);
  } else if (kind_ == Kind::Toggle) {
    GtkWidget* w = gtk_toggle_button_new();
    gtk_button_set_child(GTK_BUTTON(w), content_panel_);
    g_signal_connect(w, "toggled", G_CALLBACK(on_toggled), this);
    set_widget(w);
  } else {
    GtkWidget* w = gtk_button_new();
    gtk_button_set_child(GTK_BUTTON(w), content_panel_);
    g_signal_connect(w, "clicked", G_CALLBACK(on_clicked), this);
    set_widget(w);
  }
}

PresenterButtonNode::~PresenterButtonNode() {
  // Runs before the members and the base class are destroyed, so the content leaves the panel
  // while the rest of the node is intact.
  host_.clear();
}

void PresenterButtonNode::on_clicked(GtkButton*, gpointer self) {
  auto* node = static_cast<PresenterButtonNode*>(self);
  guarded([&] { node->button_.PerformClick(); });
}

// Not for a push button, whose widget is neither type. on_toggled is connected for the other two
// kinds alone, and sync tests the kind before sync_check.
bool PresenterButtonNode::active() const {
  if (kind_ == Kind::Check) return gtk_check_button_get_active(GTK_CHECK_BUTTON(widget()));
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget()));
}

void PresenterButtonNode::set_active(bool active) {
  if (kind_ == Kind::Check) {
    gtk_check_button_set_active(GTK_CHECK_BUTTON(widget()), active);
  } else {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget()), active);
  }
}

void PresenterButtonNode::on_toggled(GtkWidget*, gpointer self) {
  auto* node = static_cast<PresenterButtonNode*>(self);
  if (node->syncing_) return;
  auto& toggle = static_cast<xaml::ToggleButton&>(node->button_);
  // If IsChecked is false and the user ticks the box, active is true, the two differ and the
  // element is clicked. A null state counts as false here, as it does in sync_check.
  const bool active = node->active();
  guarded([&] {
    // The user's toggle is the element's click (which toggles its state and
    // raises Checked or Unchecked, then Click), unless the state is there already.
    if (toggle.IsChecked().value_or(false) != active) toggle.PerformClick();
  });
  // A disabled element, or a handler that changed the state back, has the last word.
  node->sync_check();
}

void PresenterButtonNode::sync(std::string_view property) {
  PresenterNode::sync(property);
  if (covers(property, "Content")) sync_content();
  // A push button has no ToggleButton behind it, so the cast in sync_check would be invalid.
  if (kind_ != Kind::Push && (covers(property, "IsChecked") || covers(property, "IsThreeState")))
    sync_check();
  if (covers(property, "IsEnabled")) gtk_widget_set_sensitive(widget(), button_.IsEnabled());
  // A change to one look property rebuilds the whole string, because apply takes the full CSS and
  // not a single rule.
  if (property.empty() || property == "Foreground" || property == "Background" || property == "BorderBrush" ||
      property == "BorderThickness" || property == "Padding" || property == "FontSize" ||
      property == "FontWeight" || property == "FontFamily")
    sync_style();
}

void PresenterButtonNode::sync_content() {
  auto as_element = std::dynamic_pointer_cast<xaml::UIElement>(button_.Content());
  host_.show(as_element, as_element ? std::string() : button_.ContentText());
}

// A null state shows as the inconsistent mark on a check box and as not pressed on a toggle
// button. GTK emits toggled during set_active, so the flag has to cover that call.
void PresenterButtonNode::sync_check() {
  auto& toggle = static_cast<xaml::ToggleButton&>(button_);
  const auto state = toggle.IsChecked();
  syncing_ = true;
  if (kind_ == Kind::Check) gtk_check_button_set_inconsistent(GTK_CHECK_BUTTON(widget()), !state.has_value());
  if (active() != state.value_or(false)) set_active(state.value_or(false));
  syncing_ = false;
}

void PresenterButtonNode::sync_style() {
  std::string css;
  if (auto c = PresenterStyle::color_of(button_.Foreground()))
    css += "color: " + PresenterStyle::css_color(*c) + ";";
  // A check box takes just the colour and font rules; background, border and padding are for the
  // other kinds.
  if (kind_ != Kind::Check) {
    if (auto c = PresenterStyle::color_of(button_.Background()))
      css += "background: " + PresenterStyle::css_color(*c) + "; box-shadow: none;";
    // Thickness runs left, top, right, bottom, but CSS wants top, right, bottom, left: 1, 2, 3, 4
    // becomes "2px 3px 4px 1px".
    const auto b = button_.BorderThickness();
    if (auto c = PresenterStyle::color_of(button_.BorderBrush())) {
      css += "border-style: solid; border-color: " + PresenterStyle::css_color(*c) + ";";
      css += "border-width: " + px(b.Top) + " " + px(b.Right) + " " + px(b.Bottom) + " " + px(b.Left) + ";";
    } else if (button_.Background()) {
      css += "border-color: transparent;";
    }
    const auto p = button_.Padding();
    // With no positive edge the rule is left out, so the theme's own padding stays.
    if (p.Left > 0 || p.Top > 0 || p.Right > 0 || p.Bottom > 0)
      css += "padding: " + px(p.Top) + " " + px(p.Right) + " " + px(p.Bottom) + " " + px(p.Left) + ";";
  }
  if (std::isfinite(button_.FontSize()) && button_.FontSize() > 0)
    css += "font-size: " + px(button_.FontSize()) + ";";
  if (button_.FontWeight().Weight != 400)
    css += "font-weight: " + std::to_string(button_.FontWeight().Weight) + ";";
  if (!button_.FontFamily().empty()) css += "font-family: \"" + button_.FontFamily() + "\";";
  style_.apply(widget(), css);
}

}  // namespace platform::gnome
