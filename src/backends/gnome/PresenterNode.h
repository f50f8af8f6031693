#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string_view>

#include "backends/gnome/GlibHandles.h"
#include "platform/xaml/UIElement.h"

namespace platform::gnome {

// The GTK side of one element of the tree: the widget that shows it, kept in
// step with the element through the element's change hook.
//
// The node installs the hook when it is attached and removes it when it
// goes; it holds the element and a reference to its widget. A container
// node puts its children's widgets into its own; a node whose widget sits in
// a presenter panel takes it out of the panel when it goes. Every call that
// GTK makes into the element tree is guarded (see PresenterGuard.h).
class PresenterNode {
 public:
  explicit PresenterNode(xaml::UIElementPtr element);
  virtual ~PresenterNode();
  PresenterNode(const PresenterNode&) = delete;
  PresenterNode& operator=(const PresenterNode&) = delete;

  GtkWidget* widget() const { return widget_.get(); }
  const xaml::UIElementPtr& element() const { return element_; }

  // Installs the change hook and brings the widget in line with every
  // property. Called once, right after construction.
  void attach();

  // The node that shows an element now, if any (for tests and tools).
  static PresenterNode* find(const xaml::UIElement* element);

  // Places the widget in its grid cell (Grid.Row, ...) when its parent is a
  // presenter grid. Containers call it after they take the widget.
  void sync_placement();

 protected:
  // Takes the widget that shows the element (a new, floating or owned reference).
  void set_widget(GtkWidget* widget);

  // Brings the widget in line with one property, or with all of them when
  // property is empty. Subclasses call the base for the element's common
  // properties (visibility, margin, size, alignment, opacity, grid cell).
  virtual void sync(std::string_view property);

  // Whether a sync of property covers name.
  static bool covers(std::string_view property, std::string_view name) {
    return property.empty() || property == name;
  }

 private:
  xaml::UIElementPtr element_;
  GObjectPtr<GtkWidget> widget_;
  bool attached_ = false;
};

using PresenterNodePtr = std::unique_ptr<PresenterNode>;

// The node for an element, by its kind (attached).
PresenterNodePtr make_presenter_node(const xaml::UIElementPtr& element);

}  // namespace platform::gnome
