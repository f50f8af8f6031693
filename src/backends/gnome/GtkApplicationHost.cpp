/*
 * Runs the application inside GTK's main loop: Run blocks while the activate handler builds the
 * window and launches the application, and the shutdown handler suspends it and drops the window.
 * The handlers receive this object as a raw pointer, so it must stay alive until Run returns.
 * Application code they call goes through guarded.
 */
#include "backends/gnome/GtkApplicationHost.h"

#include "backends/gnome/PresenterGuard.h"
#include "platform/xaml/Application.h"
#include "platform/xaml/Window.h"

namespace platform::gnome {

GtkApplicationHost::GtkApplicationHost(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {}

GtkApplicationHost::~GtkApplicationHost() {
  window_.reset();
}

// GTK is given no arguments to parse; on_activate passes them to the application. Handlers are
// disconnected and the window released before the GTK application goes.
void GtkApplicationHost::Run(const std::function<void()>& create) {
  create_ = create;
  // One process per run: no single-instance handover through the session bus.
  app_.reset(gtk_application_new(kApplicationId, G_APPLICATION_NON_UNIQUE));
  g_signal_connect(app_.get(), "activate", G_CALLBACK(on_activate), this);
  g_signal_connect(app_.get(), "shutdown", G_CALLBACK(on_shutdown), this);
  g_application_run(G_APPLICATION(app_.get()), 0, nullptr);
  g_signal_handlers_disconnect_by_data(app_.get(), this);
  window_.reset();
  app_.reset();
}

void GtkApplicationHost::quit() {
  if (app_) g_application_quit(G_APPLICATION(app_.get()));
}

void GtkApplicationHost::on_activate(GApplication*, gpointer data) {
  auto* self = static_cast<GtkApplicationHost*>(data);
  // A later activation only brings the existing window forward; creating and launching happen
  // once.
  if (self->started_) {
    if (self->window_) gtk_window_present(self->window_->window());
    return;
  }
  self->started_ = true;
  // The window is attached before create_ runs, so application code already finds it in place.
  self->window_ = std::make_unique<PresenterWindow>(xaml::Window::Current(), self->app_.get());
  std::string joined;
  // Arguments "a" and "b" become "a b"; no arguments give an empty string.
  for (const auto& a : self->arguments_) joined += (joined.empty() ? "" : " ") + a;
  guarded([&] {
    self->create_();
    if (auto app = xaml::Application::Current()) app->Launch(xaml::LaunchActivatedEventArgs(false, joined));
  });
  // A launch that showed nothing still leaves a window to close.
  if (!gtk_widget_get_visible(GTK_WIDGET(self->window_->window())))
    gtk_window_present(self->window_->window());
  if (self->launched_) guarded([&] { self->launched_(*self); });
}

void GtkApplicationHost::on_shutdown(GApplication*, gpointer data) {
  auto* self = static_cast<GtkApplicationHost*>(data);
  // Suspends first, while the window still exists.
  guarded([&] {
    if (auto app = xaml::Application::Current()) app->Suspend();
  });
  self->window_.reset();
}

}  // namespace platform::gnome
