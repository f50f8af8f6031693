/*
 * Plays a GdkPixbufAnimation as a GdkPaintable. Each frame is copied into a texture, which
 * snapshots draw, and invalidating the contents makes the widgets showing it redraw. One-shot
 * timers drive the playback: each advances the iterator, then sets the next timer with the new
 * frame's delay. Stopping removes the pending timer and keeps the current frame on view.
 */
#include "backends/gnome/PresenterAnimation.h"

// The object holds its own references to animation, iter and frame. timeout is the pending timer's
// source id, or 0 when none is pending.
struct _PresenterAnimation {
  GObject parent_instance;
  GdkPixbufAnimation* animation;
  GdkPixbufAnimationIter* iter;
  GdkTexture* frame;
  guint timeout;
  guint frames_shown;
  bool playing;
};

// Declared ahead because the type definition below refers to it.
static void presenter_animation_paintable_init(GdkPaintableInterface* iface);

G_DEFINE_FINAL_TYPE_WITH_CODE(PresenterAnimation, presenter_animation, G_TYPE_OBJECT,
                              G_IMPLEMENT_INTERFACE(GDK_TYPE_PAINTABLE, presenter_animation_paintable_init))

namespace {

void show_frame(PresenterAnimation* self) {
  GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(self->iter);  // owned by the iterator
  // Without a picture from the iterator the previous frame stays.
  if (!pixbuf) return;
  GdkTexture* next = gdk_texture_new_for_pixbuf(pixbuf);
  g_clear_object(&self->frame);
  self->frame = next;
  ++self->frames_shown;
  gdk_paintable_invalidate_contents(GDK_PAINTABLE(self));
}

gboolean advance(gpointer data);

void schedule(PresenterAnimation* self) {
  // At most one timer is pending, so a repeated call cannot double the speed.
  if (self->timeout) return;
  const int delay = gdk_pixbuf_animation_iter_get_delay_time(self->iter);
  if (delay < 0) return;  // a still picture, or the last frame shown for good
  // Delays below 20 ms are raised to 20, so a frame with a delay of 0 does not flood the main
  // loop; a delay of 100 stays 100. The timer holds no reference to self, so it must be removed
  // before the object goes away.
  self->timeout = g_timeout_add(static_cast<guint>(std::max(delay, 20)), advance, self);
}

gboolean advance(gpointer data) {
  auto* self = PRESENTER_ANIMATION(data);
  // This source ends when the function returns. Its id must be cleared first, or schedule would
  // take it for a pending timer and playback would stop.
  self->timeout = 0;
  if (gdk_pixbuf_animation_iter_advance(self->iter, nullptr)) show_frame(self);
  if (self->playing) schedule(self);
  return G_SOURCE_REMOVE;
}

}  // namespace

static void presenter_animation_snapshot(GdkPaintable* paintable, GdkSnapshot* snapshot, double width,
                                         double height) {
  auto* self = PRESENTER_ANIMATION(paintable);
  if (self->frame) gdk_paintable_snapshot(GDK_PAINTABLE(self->frame), snapshot, width, height);
}

static int presenter_animation_intrinsic_width(GdkPaintable* paintable) {
  auto* self = PRESENTER_ANIMATION(paintable);
  // For a paintable, 0 means it has no preferred size.
  return self->animation ? gdk_pixbuf_animation_get_width(self->animation) : 0;
}

static int presenter_animation_intrinsic_height(GdkPaintable* paintable) {
  auto* self = PRESENTER_ANIMATION(paintable);
  return self->animation ? gdk_pixbuf_animation_get_height(self->animation) : 0;
}

static void presenter_animation_paintable_init(GdkPaintableInterface* iface) {
  iface->snapshot = presenter_animation_snapshot;
  iface->get_intrinsic_width = presenter_animation_intrinsic_width;
  iface->get_intrinsic_height = presenter_animation_intrinsic_height;
}

// Dispose may run more than once, so each field is cleared as it is released. The timer goes
// first, since its callback uses the iterator.
static void presenter_animation_dispose(GObject* object) {
  auto* self = PRESENTER_ANIMATION(object);
  if (self->timeout) g_source_remove(self->timeout);
  self->timeout = 0;
  self->playing = false;
  g_clear_object(&self->frame);
  g_clear_object(&self->iter);
  g_clear_object(&self->animation);
  G_OBJECT_CLASS(presenter_animation_parent_class)->dispose(object);
}

static void presenter_animation_class_init(PresenterAnimationClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = presenter_animation_dispose;
}

static void presenter_animation_init(PresenterAnimation* self) {
  self->animation = nullptr;
  self->iter = nullptr;
  self->frame = nullptr;
  self->timeout = 0;
  self->frames_shown = 0;
  self->playing = false;
}

namespace platform::gnome {

// Shows the first frame at once but starts no timer; the animation stands still until it is set to
// play. The caller owns the returned reference.
PresenterAnimation* presenter_animation_new(GdkPixbufAnimation* animation) {
  auto* self = PRESENTER_ANIMATION(g_object_new(PRESENTER_TYPE_ANIMATION, nullptr));
  self->animation = GDK_PIXBUF_ANIMATION(g_object_ref(animation));
  self->iter = gdk_pixbuf_animation_get_iter(animation, nullptr);
  show_frame(self);
  return self;
}

void presenter_animation_set_playing(PresenterAnimation* self, bool playing) {
  if (self->playing == playing) return;
  self->playing = playing;
  // After dispose there is no iterator left to advance.
  if (!self->iter) return;
  if (playing) {
    // Catch up with the time that passed while stopped.
    if (gdk_pixbuf_animation_iter_advance(self->iter, nullptr)) show_frame(self);
    schedule(self);
  } else if (self->timeout) {
    g_source_remove(self->timeout);
    self->timeout = 0;
  }
}

bool presenter_animation_playing(PresenterAnimation* self) {
  return self->playing;
}

guint presenter_animation_frames_shown(PresenterAnimation* self) {
  return self->frames_shown;
}

}  // namespace platform::gnome
