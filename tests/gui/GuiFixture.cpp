#include "GuiFixture.h"

#include <set>
#include <thread>
#include <vector>

// Leaks of the system's libraries that the leak checker would otherwise
// report at exit: fontconfig's and the MIME database's caches, WebKit's
// process-wide state, the file chooser's cloud providers, and what
// libraries allocate once when they are loaded. Allocation stacks are taken
// the slow way, so that they reach through the system's libraries (built
// without frame pointers) to the names above.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libjavascriptcoregtk-6.0.so\nleak:libwebkitgtk-6.0.so\n"
         "leak:libcloudproviders.so\nleak:g_content_type_guess\nleak:_dl_init\n";
}
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0:malloc_context_size=12";
}

namespace platform::gnome::testing {

void GuiTest::SetUp() {
  // GTK draws with its software renderer here: the GL drivers of a virtual
  // display add nothing to what the tests check, and leave leaks behind
  // that no suppression can name once they are unloaded.
  g_setenv("GDK_DEBUG", "gl-disable", FALSE);
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  if (!gtk_init_check()) GTEST_SKIP() << "no display (gtk_init_check failed)";
  dispatcher_ = std::make_shared<GlibDispatcher>();
  services_.set<foundation::IDispatcher>(dispatcher_);
}

void GuiTest::TearDown() {
  if (window_) gtk_window_destroy(window_);
  window_ = nullptr;
  pump_for(std::chrono::milliseconds(10));
}

GtkWindow* GuiTest::show_in_window(GtkWidget* widget, int width, int height) {
  window_ = GTK_WINDOW(gtk_window_new());
  gtk_window_set_default_size(window_, width, height);
  gtk_window_set_child(window_, widget);
  gtk_window_present(window_);
  pump_until([&] { return gtk_widget_get_mapped(widget) && gtk_widget_get_width(widget) > 0; });
  pump_for(std::chrono::milliseconds(50));
  return window_;
}

std::filesystem::path GuiTest::artifact_dir() {
  std::filesystem::path dir(VORTA_TEST_ARTIFACT_DIR);
  std::filesystem::create_directories(dir);
  return dir;
}

GdkTexture* snapshot_texture(GtkWidget* widget) {
  GtkNative* native = gtk_widget_get_native(widget);
  if (!native) return nullptr;
  GskRenderer* renderer = gtk_native_get_renderer(native);
  if (!renderer) return nullptr;
  const int width = gtk_widget_get_width(widget);
  const int height = gtk_widget_get_height(widget);
  if (width <= 0 || height <= 0) return nullptr;
  GdkPaintable* paintable = gtk_widget_paintable_new(widget);
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), width, height);
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  GdkTexture* texture = nullptr;
  if (node) {
    graphene_rect_t area;
    graphene_rect_init(&area, 0, 0, static_cast<float>(width), static_cast<float>(height));
    texture = gsk_renderer_render_texture(renderer, node, &area);
    gsk_render_node_unref(node);
  }
  g_object_unref(paintable);
  return texture;
}

bool looks_drawn(GdkTexture* texture) {
  if (!texture) return false;
  const int width = gdk_texture_get_width(texture);
  const int height = gdk_texture_get_height(texture);
  const gsize stride = static_cast<gsize>(width) * 4;
  std::vector<guchar> pixels(stride * static_cast<gsize>(height));
  gdk_texture_download(texture, pixels.data(), stride);
  std::set<std::uint32_t> colours;
  std::uint32_t first = 0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const std::uint32_t c = (std::uint32_t{pixels[i]} << 24) | (std::uint32_t{pixels[i + 1]} << 16) |
                            (std::uint32_t{pixels[i + 2]} << 8) | pixels[i + 3];
    if (i == 0) first = c;
    if (c != first) ++differing;
    if (colours.size() < 64) colours.insert(c);
  }
  // Text and pictures give many colours; a blank window one or two.
  return colours.size() >= 8 && differing * 100 >= (pixels.size() / 4);
}

}  // namespace platform::gnome::testing
