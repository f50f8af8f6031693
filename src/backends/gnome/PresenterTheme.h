#pragma once

#include <gtk/gtk.h>

namespace platform::gnome {

// The look of the platform's controls in the light theme that the page's
// markup is drawn for: black text, light buttons, check boxes and list rows,
// a dark scroll bar, whatever GTK theme the desktop runs (a dark one
// included). The page's own brushes (an element's Foreground, Background,
// BorderBrush) still take precedence.
//
// The rules apply to the widgets inside a widget marked with
// presenter_theme_apply; the window's header bar and the dialogs keep the
// desktop's theme.
void presenter_theme_apply(GtkWidget* content);

// The CSS class of such a widget.
inline constexpr const char* kPresenterLightClass = "vorta-light";

}  // namespace platform::gnome
