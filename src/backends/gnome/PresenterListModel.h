#pragma once

#include <gio/gio.h>

#include <memory>

#include "platform/foundation/ObservableVector.h"

// A GListModel that mirrors an observable list change by change: an
// insertion, removal, replacement or move of the list becomes items-changed
// at exactly that position (a move is a removal and an insertion), and a
// clearing removes every row at once. Only a reset that leaves items behind
// (which the observable list never announces by itself) reads the list
// afresh. Items are PresenterItem holders of the list's objects.
G_BEGIN_DECLS
#define PRESENTER_TYPE_LIST_MODEL (presenter_list_model_get_type())
G_DECLARE_FINAL_TYPE(PresenterListModel, presenter_list_model, PRESENTER, LIST_MODEL, GObject)
G_END_DECLS

namespace platform::gnome {

// A new model (full reference) over source, which may be null (an empty model).
PresenterListModel* presenter_list_model_new(std::shared_ptr<foundation::IObservableVectorBase> source);
// Follows another list from now on (announced as one change of every row).
void presenter_list_model_set_source(PresenterListModel* model,
                                     std::shared_ptr<foundation::IObservableVectorBase> source);
const std::shared_ptr<foundation::IObservableVectorBase>& presenter_list_model_source(
    PresenterListModel* model);
// The object of row index, or null past the end.
foundation::ObjectPtr presenter_list_model_object(PresenterListModel* model, guint index);

}  // namespace platform::gnome
