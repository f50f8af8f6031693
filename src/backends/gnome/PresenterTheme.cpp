/*
 * Gives the widgets under a marked container a fixed light look. The CSS goes to the container's
 * display once, and a CSS class on the container then switches it on, because the selectors start
 * with that class. Further containers on the same display share the provider and need just the
 * class.
 */
#include "backends/gnome/PresenterTheme.h"

#include "backends/gnome/GlibHandles.h"

namespace platform::gnome {

namespace {

// The display holds the provider under this key, and finding it there tells that the rules are
// already installed.
constexpr const char* kProviderKey = "vorta-light-theme";

// Below the elements' own styles (GTK_STYLE_PROVIDER_PRIORITY_APPLICATION),
// above the desktop's theme and settings; a user's gtk.css still wins.
constexpr guint kPriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION - 10;

// The class here must match kPresenterLightClass, or no rule applies. The second rule makes labels
// black, so "button label" inherits instead: its longer selector wins, and a disabled button's
// grey reaches its text. The progress rule sets no background colour, which leaves that to other
// styles.
constexpr const char* kCss = R"css(
.vorta-light { color: #000000; }
.vorta-light label { color: #000000; text-shadow: none; }

.vorta-light button {
  color: #000000;
  background-color: #f6f5f4;
  background-image: none;
  border: 1px solid #c0bdb8;
  box-shadow: none;
  text-shadow: none;
  -gtk-icon-shadow: none;
  outline-color: rgba(28, 113, 216, 0.5);
}
.vorta-light button:hover { background-color: #ebeae8; }
.vorta-light button:active, .vorta-light button:checked { background-color: #dad8d5; }
.vorta-light button:disabled { color: #7d7f80; background-color: #faf9f8; }
.vorta-light button label { color: inherit; }

.vorta-light checkbutton { color: #000000; }
.vorta-light checkbutton check {
  color: #ffffff;
  background-color: #ffffff;
  background-image: none;
  border: 1px solid #8f8d89;
  box-shadow: none;
}
.vorta-light checkbutton check:checked,
.vorta-light checkbutton check:indeterminate {
  background-color: #1c71d8;
  border-color: #1c71d8;
}
.vorta-light checkbutton:disabled check { opacity: 0.5; }

.vorta-light listview,
.vorta-light listview > row {
  color: #000000;
  background-color: transparent;
  background-image: none;
}
.vorta-light listview > row:hover { background-color: rgba(0, 0, 0, 0.04); }
.vorta-light listview > row:focus-visible { outline-color: rgba(28, 113, 216, 0.5); }

.vorta-light scrolledwindow,
.vorta-light scrolledwindow > undershoot,
.vorta-light scrolledwindow > overshoot { background-color: transparent; background-image: none; }
.vorta-light scrollbar { background-color: transparent; border-color: transparent; }
.vorta-light scrollbar slider { background-color: rgba(0, 0, 0, 0.45); border-color: transparent; }
.vorta-light scrollbar slider:hover { background-color: rgba(0, 0, 0, 0.6); }

.vorta-light progressbar > trough {
  background-color: #eff1f4;
  background-image: none;
  border: none;
  box-shadow: none;
}
.vorta-light progressbar > trough > progress {
  background-image: none;
  border: none;
  box-shadow: none;
}
)css";

}  // namespace

void presenter_theme_apply(GtkWidget* content) {
  GdkDisplay* display = gtk_widget_get_display(content);
  if (!g_object_get_data(G_OBJECT(display), kProviderKey)) {
    // The display's style list takes a reference of its own; the one created here passes to the
    // display's data, which drops it through g_object_unref.
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kCss, -1);
    gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider), kPriority);
    // The display keeps the provider for as long as it lives.
    g_object_set_data_full(G_OBJECT(display), kProviderKey, provider, g_object_unref);
  }
  gtk_widget_add_css_class(content, kPresenterLightClass);
}

}  // namespace platform::gnome
