#pragma once

#include <glib-object.h>

#include "platform/foundation/Object.h"

// A GObject that holds one object of an observable list, so that a GTK list
// model can hand it to GTK.
G_BEGIN_DECLS
#define PRESENTER_TYPE_ITEM (presenter_item_get_type())
G_DECLARE_FINAL_TYPE(PresenterItem, presenter_item, PRESENTER, ITEM, GObject)
G_END_DECLS

namespace platform::gnome {

// A new holder (full reference).
PresenterItem* presenter_item_new(foundation::ObjectPtr object);
const foundation::ObjectPtr& presenter_item_object(PresenterItem* item);

}  // namespace platform::gnome
