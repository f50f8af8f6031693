#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/PresenterWindow.h"
#include "platform/xaml/IApplicationHost.h"

namespace platform::gnome {

// Runs the application's UI as a GTK application: when GTK is ready it
// gives the current Window its GTK window, creates the application object
// and launches it (with the command line's arguments joined as the launch
// arguments); the main loop then runs until the window is closed, when the
// application is suspended.
class GtkApplicationHost final : public xaml::IApplicationHost {
 public:
  static constexpr const char* kApplicationId = "org.vortascanner.VortaScanner";

  explicit GtkApplicationHost(std::vector<std::string> arguments = {});
  ~GtkApplicationHost() override;

  void Run(const std::function<void()>& create) override;

  // The window shown, while the application runs.
  PresenterWindow* window() const { return window_.get(); }
  GtkWindow* gtk_window() const { return window_ ? window_->window() : nullptr; }
  // Called once the application has been launched (tests drive the UI from here).
  void on_launched(std::function<void(GtkApplicationHost&)> callback) { launched_ = std::move(callback); }
  // Ends the main loop.
  void quit();

 private:
  static void on_activate(GApplication* app, gpointer self);
  static void on_shutdown(GApplication* app, gpointer self);

  std::vector<std::string> arguments_;
  GObjectPtr<GtkApplication> app_;
  std::unique_ptr<PresenterWindow> window_;
  std::function<void()> create_;
  std::function<void(GtkApplicationHost&)> launched_;
  bool started_ = false;
};

}  // namespace platform::gnome
