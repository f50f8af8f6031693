/*
 * Switches a panel between an element's node and a text label, letting go of one before it shows
 * the other, so the host holds at most one.
 */
#include "backends/gnome/PresenterContentHost.h"

namespace platform::gnome {

PresenterContentHost::~PresenterContentHost() {
  clear();
}

// Unparenting gives up the panel's reference, so the pointer is cleared too and a second call does
// nothing.
void PresenterContentHost::drop_label() {
  if (label_) gtk_widget_unparent(label_);
  label_ = nullptr;
}

void PresenterContentHost::clear() {
  node_.reset();
  drop_label();
}

void PresenterContentHost::show(const xaml::UIElementPtr& element, const std::string& text) {
  if (element) {
    drop_label();
    if (node_ && node_->element() == element) return;
    node_.reset();
    node_ = make_presenter_node(element);
    gtk_widget_set_parent(node_->widget(), panel_);
    return;
  }
  node_.reset();
  if (text.empty()) return drop_label();
  if (!label_) {
    label_ = gtk_label_new(nullptr);
    gtk_widget_set_parent(label_, panel_);
  }
  if (text != gtk_label_get_text(GTK_LABEL(label_))) gtk_label_set_text(GTK_LABEL(label_), text.c_str());
}

}  // namespace platform::gnome
