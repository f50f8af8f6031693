#pragma once

#include <gtk/gtk.h>

#include <string>

#include "backends/gnome/PresenterNode.h"
#include "platform/foundation/Object.h"

namespace platform::gnome {

// One piece of content inside a presenter panel: an element (shown by its
// node) or, for any other content, its text in a label. A new content
// replaces the old one; the same element keeps its node.
class PresenterContentHost {
 public:
  explicit PresenterContentHost(GtkWidget* panel) : panel_(panel) {}
  ~PresenterContentHost();
  PresenterContentHost(const PresenterContentHost&) = delete;
  PresenterContentHost& operator=(const PresenterContentHost&) = delete;

  // element: the content when it is an element; otherwise text is shown
  // (nothing for an empty text).
  void show(const xaml::UIElementPtr& element, const std::string& text);
  void clear();

  PresenterNode* node() const { return node_.get(); }
  GtkWidget* label() const { return label_; }

 private:
  void drop_label();

  GtkWidget* panel_;
  PresenterNodePtr node_;
  GtkWidget* label_ = nullptr;  // owned by the panel
};

}  // namespace platform::gnome
