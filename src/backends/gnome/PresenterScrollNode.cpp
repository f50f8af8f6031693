/*
 * Shows a scroll viewer as a GTK scrolled window around a panel that holds its content. The
 * content host fills the panel with an element or with text, and the scroll sync ties the viewer's
 * offsets to the window's adjustments. Offsets set on the element get there through sync, while
 * scrolling in the window reaches the viewer from the adjustments directly.
 */
#include "backends/gnome/PresenterScrollNode.h"

#include "backends/gnome/PresenterPanel.h"

namespace platform::gnome {

// NEVER makes the window take the content's size along that axis, whereas EXTERNAL hides the bar
// but keeps the content scrollable.
GtkPolicyType presenter_scroll_policy(xaml::ScrollBarVisibility visibility) {
  switch (visibility) {
    case xaml::ScrollBarVisibility::Disabled:
      return GTK_POLICY_NEVER;
    case xaml::ScrollBarVisibility::Hidden:
      return GTK_POLICY_EXTERNAL;
    case xaml::ScrollBarVisibility::Visible:
      return GTK_POLICY_ALWAYS;
    case xaml::ScrollBarVisibility::Auto:
      break;
  }
  return GTK_POLICY_AUTOMATIC;
}

PresenterScrollNode::PresenterScrollNode(const xaml::ScrollViewerPtr& viewer)
    : PresenterNode(viewer),
      viewer_(*viewer),
      content_panel_(presenter_panel_new(gtk_bin_layout_new())),
      host_(content_panel_) {
  GtkWidget* window = gtk_scrolled_window_new();
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(window), content_panel_);
  set_widget(window);
  // Must exist before the node is attached, since the first full sync already uses it.
  scroll_ = std::make_unique<PresenterScrollSync>(viewer_, GTK_SCROLLED_WINDOW(window));
}

PresenterScrollNode::~PresenterScrollNode() {
  // Goes first, so that adjustments changing while the content is removed no longer write to the
  // viewer.
  scroll_.reset();
  host_.clear();
}

void PresenterScrollNode::sync(std::string_view property) {
  PresenterNode::sync(property);
  if (covers(property, "Content")) {
    auto as_element = std::dynamic_pointer_cast<xaml::UIElement>(viewer_.Content());
    host_.show(as_element, as_element ? std::string() : viewer_.ContentText());
  }
  if (covers(property, "VerticalScrollBarVisibility") || covers(property, "HorizontalScrollBarVisibility")) {
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget()),
                                   presenter_scroll_policy(viewer_.HorizontalScrollBarVisibility()),
                                   presenter_scroll_policy(viewer_.VerticalScrollBarVisibility()));
  }
  if (covers(property, "VerticalOffset") || covers(property, "HorizontalOffset")) scroll_->offsets_changed();
}

}  // namespace platform::gnome
