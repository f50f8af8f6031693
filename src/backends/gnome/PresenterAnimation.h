#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

// A paintable that plays an animated picture (a GIF) frame by frame, as
// gdk-pixbuf decodes it. It plays only while asked to (the image that shows
// it is mapped), so a hidden spinner costs nothing.
G_BEGIN_DECLS
#define PRESENTER_TYPE_ANIMATION (presenter_animation_get_type())
G_DECLARE_FINAL_TYPE(PresenterAnimation, presenter_animation, PRESENTER, ANIMATION, GObject)
G_END_DECLS

namespace platform::gnome {

// A new paintable (full reference) for an animation.
PresenterAnimation* presenter_animation_new(GdkPixbufAnimation* animation);
void presenter_animation_set_playing(PresenterAnimation* self, bool playing);
bool presenter_animation_playing(PresenterAnimation* self);
// How many frames have been shown (the first one counts).
guint presenter_animation_frames_shown(PresenterAnimation* self);

}  // namespace platform::gnome
