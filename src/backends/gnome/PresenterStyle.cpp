#include "backends/gnome/PresenterStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

namespace platform::gnome {

std::optional<GdkRGBA> PresenterStyle::color_of(const xaml::BrushPtr& brush) {
  auto solid = std::dynamic_pointer_cast<xaml::SolidColorBrush>(brush);
  if (!solid) return std::nullopt;
  const xaml::Color c = solid->color();
  return GdkRGBA{c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f};
}

std::string PresenterStyle::css_color(const GdkRGBA& color) {
  // CSS reads numbers with a decimal point whatever the user's locale: no
  // printf here, which would write "0,627" under a decimal-comma locale.
  auto channel = [](float v) {
    return std::to_string(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
  };
  char alpha[32];
  const double a = std::round(std::clamp(static_cast<double>(color.alpha), 0.0, 1.0) * 1000) / 1000;
  const auto end = std::to_chars(alpha, alpha + sizeof alpha, a, std::chars_format::fixed, 3).ptr;
  return "rgba(" + channel(color.red) + "," + channel(color.green) + "," + channel(color.blue) + "," +
         std::string(alpha, end) + ")";
}

void PresenterStyle::apply(GtkWidget* widget, const std::string& declarations) {
  apply_rules(widget, declarations.empty() ? std::string() : "* { " + declarations + " }");
}

namespace {

void add_provider(GtkWidget* widget, GtkStyleProvider* provider, bool inner) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), provider,
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!inner) return;
  for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c))
    add_provider(c, provider, true);
}

void remove_provider(GtkWidget* widget, GtkStyleProvider* provider, bool inner) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_style_context_remove_provider(gtk_widget_get_style_context(widget), provider);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!inner) return;
  for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c))
    remove_provider(c, provider, true);
}

// Providers by their rules, for apply_shared_rules. A provider stays alive
// while a widget uses it even after the cache lets go of it.
constexpr std::size_t kSharedLimit = 256;

GObjectPtr<GtkCssProvider> shared_provider(const std::string& rules) {
  static std::unordered_map<std::string, GObjectPtr<GtkCssProvider>> cache;
  if (auto found = cache.find(rules); found != cache.end()) return ref_object(found->second.get());
  if (cache.size() >= kSharedLimit) cache.clear();
  GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), rules.c_str(), -1);
  cache.emplace(rules, ref_object(provider.get()));
  return provider;
}

}  // namespace

void PresenterStyle::apply_rules(GtkWidget* widget, const std::string& rules, bool inner) {
  if (rules == applied_) return;
  applied_ = rules;
  if (!provider_) {
    provider_.reset(gtk_css_provider_new());
    add_provider(widget, GTK_STYLE_PROVIDER(provider_.get()), inner);
  }
  gtk_css_provider_load_from_data(provider_.get(), rules.c_str(), -1);
}

void PresenterStyle::apply_shared_rules(GtkWidget* widget, const std::string& rules, bool inner) {
  if (provider_ && rules == applied_) return;
  GObjectPtr<GtkCssProvider> next = shared_provider(rules);
  // The new provider goes on before the old one comes off, so that the
  // widget never shows the theme's look in between.
  add_provider(widget, GTK_STYLE_PROVIDER(next.get()), inner);
  if (provider_) remove_provider(widget, GTK_STYLE_PROVIDER(provider_.get()), inner);
  provider_ = std::move(next);
  applied_ = rules;
}

}  // namespace platform::gnome
