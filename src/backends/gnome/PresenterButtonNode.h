#pragma once

#include "backends/gnome/PresenterContentHost.h"
#include "backends/gnome/PresenterNode.h"
#include "backends/gnome/PresenterStyle.h"
#include "platform/xaml/ButtonBase.h"

namespace platform::gnome {

// A Button as a GTK button, a CheckBox as a check button and any other toggle
// button as a GTK toggle button, each with its content. A click on the GTK side is the element's
// click; a check box follows IsChecked both ways: the user's toggle sets the
// element's state, and a change of the state (by code or a binding) sets the
// check mark without coming back as a click.
class PresenterButtonNode final : public PresenterNode {
 public:
  enum class Kind { Push, Check, Toggle };

  explicit PresenterButtonNode(const xaml::ButtonBasePtr& button);
  ~PresenterButtonNode() override;

 protected:
  void sync(std::string_view property) override;

 private:
  static void on_clicked(GtkButton* button, gpointer self);
  static void on_toggled(GtkWidget* button, gpointer self);
  bool active() const;
  void set_active(bool active);
  void sync_content();
  void sync_check();
  void sync_style();

  xaml::ButtonBase& button_;
  Kind kind_;
  GtkWidget* content_panel_;  // the content's panel inside the button
  PresenterContentHost host_;
  PresenterStyle style_;
  bool syncing_ = false;
};

}  // namespace platform::gnome
