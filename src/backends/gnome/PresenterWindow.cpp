/*
 * Builds the window around a Window element and keeps the two in step. Changes of the element
 * arrive through its change hook and go to sync, which shows the content or presents the window.
 * The three ways to go back all end in request_back, and the navigation manager decides whether
 * the button is visible. The hook, the visibility callback and the signal handlers all hold a raw
 * pointer to this object, so the destructor has to detach them.
 */
#include "backends/gnome/PresenterWindow.h"

#include "backends/gnome/PresenterGuard.h"
#include "backends/gnome/PresenterPanel.h"
#include "backends/gnome/PresenterTheme.h"
#include "platform/xaml/FrameworkElement.h"

namespace platform::gnome {

namespace {
constexpr int kDefaultWidth = 1000;
constexpr int kDefaultHeight = 720;
constexpr guint kMouseBackButton = 8;
}  // namespace

PresenterWindow::PresenterWindow(xaml::WindowPtr window, GtkApplication* app) : element_(std::move(window)) {
  GtkWidget* w = app ? gtk_application_window_new(app) : gtk_window_new();
  window_ = ref_object(w);  // the window list (or GTK's toplevels) holds its own reference
  gtk_window_set_title(GTK_WINDOW(w), "Vorta Scanner");
  gtk_window_set_icon_name(GTK_WINDOW(w), "org.vortascanner.VortaScanner");
  gtk_window_set_default_size(GTK_WINDOW(w), kDefaultWidth, kDefaultHeight);

  GtkWidget* header = gtk_header_bar_new();
  back_ = gtk_button_new_from_icon_name("go-previous-symbolic");
  gtk_widget_set_tooltip_text(back_, "Back");
  g_signal_connect(back_, "clicked", G_CALLBACK(on_back_clicked), this);
  gtk_header_bar_pack_start(GTK_HEADER_BAR(header), back_);
  gtk_window_set_titlebar(GTK_WINDOW(w), header);

  // Alt+Left and the mouse's back button, before any child sees them.
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Left, GDK_ALT_MASK),
                       gtk_callback_action_new(on_back_shortcut, this, nullptr)));
  gtk_widget_add_controller(w, keys);
  GtkGesture* mouse = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(mouse), kMouseBackButton);
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(mouse), GTK_PHASE_CAPTURE);
  // Connected to the gesture and not to the window, as the press is reported by the controller.
  g_signal_connect(mouse, "pressed", G_CALLBACK(on_back_pressed), this);
  gtk_widget_add_controller(w, GTK_EVENT_CONTROLLER(mouse));

  root_ = presenter_panel_new(gtk_bin_layout_new());
  gtk_window_set_child(GTK_WINDOW(w), root_);
  presenter_theme_apply(root_);
  host_ = std::make_unique<PresenterContentHost>(root_);
  g_signal_connect(w, "map", G_CALLBACK(on_map), this);

  navigation_ = system::SystemNavigationManager::GetForCurrentView();
  // The token is kept because the destructor needs it to remove this callback. The direct call
  // that follows sets the button's first state, since the callback reports only changes.
  visibility_token_ = navigation_->AppViewBackButtonVisibilityChanged(
      [this](system::AppViewBackButtonVisibility) { sync_back_button(); });
  sync_back_button();

  element_->SetChangeHook([this](xaml::DependencyObject&, std::string_view property) {
    // The name is copied, as a string_view does not own its text and sync can run code that
    // changes the element.
    const std::string name(property);
    guarded([&] { sync(name); });
  });
  // Catches up with what was set before the hook existed. The content goes first, so that a window
  // presented right away already has it when on_map looks for it.
  sync("Content");
  if (element_->Activated()) sync("Activated");
}

PresenterWindow::~PresenterWindow() {
  // The callbacks are detached before anything they use is torn down. The host goes before the
  // window because it works on root_, which the window owns.
  element_->SetChangeHook({});
  navigation_->AppViewBackButtonVisibilityChanged(visibility_token_);
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  g_signal_handlers_disconnect_by_data(back_, this);
  host_.reset();
  gtk_window_destroy(window());
}

void PresenterWindow::sync(std::string_view property) {
  if (property == "Content") host_->show(element_->Content(), {});
  if (property == "Activated") gtk_window_present(window());
}

void PresenterWindow::sync_back_button() {
  gtk_widget_set_visible(
      back_, navigation_->AppViewBackButtonVisibility() == system::AppViewBackButtonVisibility::Visible);
}

// The answer stays false unless the raise returns true.
bool PresenterWindow::request_back() {
  bool handled = false;
  guarded([&] { handled = navigation_->RaiseBackRequested(); });
  return handled;
}

void PresenterWindow::on_back_clicked(GtkButton*, gpointer self) {
  static_cast<PresenterWindow*>(self)->request_back();
}

// TRUE is returned whether or not the application handled the request, so Alt+Left goes no further
// to the focused child.
gboolean PresenterWindow::on_back_shortcut(GtkWidget*, GVariant*, gpointer self) {
  static_cast<PresenterWindow*>(self)->request_back();
  return TRUE;
}

void PresenterWindow::on_back_pressed(GtkGestureClick* gesture, int, double, double, gpointer self) {
  // Claiming the sequence keeps the press from also being handled by the widgets below.
  gtk_gesture_set_state(GTK_GESTURE(gesture), GTK_EVENT_SEQUENCE_CLAIMED);
  static_cast<PresenterWindow*>(self)->request_back();
}

void PresenterWindow::on_map(GtkWidget*, gpointer data) {
  auto* self = static_cast<PresenterWindow*>(data);
  // A window can be mapped again after being hidden, but Loaded is raised once. The flag is set
  // before the event, and it stays false while there is no FrameworkElement as content, so a later
  // map tries again.
  if (self->loaded_) return;
  auto content = std::dynamic_pointer_cast<xaml::FrameworkElement>(self->element_->Content());
  if (!content) return;
  self->loaded_ = true;
  guarded([&] { content->RaiseLoaded(); });
}

}  // namespace platform::gnome
