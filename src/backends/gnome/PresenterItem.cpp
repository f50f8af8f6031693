/*
 * Lets a C++ object pointer live inside a GObject. GLib allocates the instance without running C++
 * constructors, so init builds the field in place and finalize destroys it, once each. The
 * reference returned by presenter_item_object is valid only while the item lives.
 */
#include "backends/gnome/PresenterItem.h"

#include <memory>
#include <utility>

struct _PresenterItem {
  GObject parent_instance;
  platform::foundation::ObjectPtr object;
};

G_DEFINE_FINAL_TYPE(PresenterItem, presenter_item, G_TYPE_OBJECT)

static void presenter_item_finalize(GObject* object) {
  // Must come before the parent's finalize, after which the instance may not be used.
  std::destroy_at(&PRESENTER_ITEM(object)->object);
  G_OBJECT_CLASS(presenter_item_parent_class)->finalize(object);
}

static void presenter_item_class_init(PresenterItemClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = presenter_item_finalize;
}

static void presenter_item_init(PresenterItem* self) {
  std::construct_at(&self->object);
}

namespace platform::gnome {

PresenterItem* presenter_item_new(foundation::ObjectPtr object) {
  auto* item = PRESENTER_ITEM(g_object_new(PRESENTER_TYPE_ITEM, nullptr));
  item->object = std::move(object);
  return item;
}

const foundation::ObjectPtr& presenter_item_object(PresenterItem* item) {
  return item->object;
}

}  // namespace platform::gnome
