#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "backends/gnome/GlibDispatcher.h"
#include "platform/foundation/Services.h"
#include "support/Pump.h"

namespace platform::gnome::testing {

// Turning the main loop (support/Pump.h).
using test_support::pump_for;
using test_support::pump_until;

// A test that needs the display: skipped without one. Each test has its own
// platform services with the GLib main loop as the UI dispatcher.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // A toplevel window showing widget at the given size, presented and mapped.
  GtkWindow* show_in_window(GtkWidget* widget, int width = 600, int height = 400);

  // Where the tests' artefacts (screenshots) go; made on first use.
  static std::filesystem::path artifact_dir();

  void TearDown() override;

  foundation::ServicesGuard services_;
  std::shared_ptr<GlibDispatcher> dispatcher_;
  GtkWindow* window_ = nullptr;
};

// The window's look as a texture (what GTK would draw now).
GdkTexture* snapshot_texture(GtkWidget* widget);  // full reference, or null
// Whether a texture shows more than one colour over a fair share of it.
bool looks_drawn(GdkTexture* texture);

}  // namespace platform::gnome::testing
