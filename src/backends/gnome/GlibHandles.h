#pragma once

#include <gio/gio.h>
#include <glib.h>

#include <memory>
#include <string>

namespace platform::gnome {

// Owning handles for GLib and GObject resources.
template <auto Free>
struct FnDeleter {
  template <class T>
  void operator()(T* p) const noexcept {
    if (p) Free(p);
  }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, FnDeleter<g_object_unref>>;
using GCharPtr = std::unique_ptr<gchar, FnDeleter<g_free>>;
using GErrorPtr = std::unique_ptr<GError, FnDeleter<g_error_free>>;

// Takes a new reference to a GObject.
template <class T>
GObjectPtr<T> ref_object(T* p) {
  return GObjectPtr<T>(p ? static_cast<T*>(g_object_ref(p)) : nullptr);
}

inline std::string take_text(gchar* text) {
  GCharPtr owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

}  // namespace platform::gnome
