/*
 * Turns brush colours into CSS text and loads a widget's declarations into a provider that is made
 * on the first change and reused after it.
 */
#include "backends/gnome/PresenterStyle.h"

#include <cstdio>

namespace platform::gnome {

std::optional<GdkRGBA> PresenterStyle::color_of(const xaml::BrushPtr& brush) {
  auto solid = std::dynamic_pointer_cast<xaml::SolidColorBrush>(brush);
  if (!solid) return std::nullopt;
  const xaml::Color c = solid->color();
  return GdkRGBA{c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f};
}

std::string PresenterStyle::css_color(const GdkRGBA& color) {
  char text[64];
  // Adding 0.5 before the cast rounds to the nearest whole number, so a channel of 128 stored as
  // 128/255 comes back as 128 even if the float falls slightly short.
  std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.3f)", static_cast<int>(color.red * 255 + 0.5f),
                static_cast<int>(color.green * 255 + 0.5f), static_cast<int>(color.blue * 255 + 0.5f),
                static_cast<double>(color.alpha));
  return text;
}

void PresenterStyle::apply(GtkWidget* widget, const std::string& declarations) {
  // applied_ starts empty, so a first call with empty text returns here and makes no provider.
  if (declarations == applied_) return;
  applied_ = declarations;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  // The provider is attached once, to the widget of that call; later calls just reload it, so they
  // must pass the same widget.
  if (!provider_) {
    provider_.reset(gtk_css_provider_new());
    gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider_.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  const std::string css = declarations.empty() ? std::string() : "* { " + declarations + " }";
  gtk_css_provider_load_from_data(provider_.get(), css.c_str(), -1);
}

}  // namespace platform::gnome
