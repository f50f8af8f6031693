#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>

#include "platform/foundation/ObservableVector.h"

// A GListModel that mirrors an observable list. It hears every change of
// the list as it happens and announces them together once the code that made
// them has returned, before GTK lays out the next frame: a burst of changes
// becomes as few items-changed signals as the changes' places allow (a row
// that comes and goes again in the burst never shows; a row put at the front
// and then moved to its place is one insertion there; appends in a row are
// one; told from which row on GTK keeps no widgets, the changes there are
// one). GTK
// therefore sets rows up and binds them to items that the code has finished
// with. Every change costs O(log n) however long the list, and a row
// gets the GObject that GTK holds it by only when GTK first asks for it.
// A clearing, or a change that does not fit, reads the list afresh.
// Items are PresenterItem holders of the list's objects.
G_BEGIN_DECLS
#define PRESENTER_TYPE_LIST_MODEL (presenter_list_model_get_type())
G_DECLARE_FINAL_TYPE(PresenterListModel, presenter_list_model, PRESENTER, LIST_MODEL, GObject)
G_END_DECLS

namespace platform::gnome {

// A new model (full reference) over source, which may be null (an empty model).
PresenterListModel* presenter_list_model_new(std::shared_ptr<foundation::IObservableVectorBase> source);
// Follows another list from now on (announced as every row going, then the
// new list's coming).
void presenter_list_model_set_source(PresenterListModel* model,
                                     std::shared_ptr<foundation::IObservableVectorBase> source);
const std::shared_ptr<foundation::IObservableVectorBase>& presenter_list_model_source(
    PresenterListModel* model);
// The object of row index (as GTK sees the rows), or null past the end.
foundation::ObjectPtr presenter_list_model_object(PresenterListModel* model, guint index);
// Announces the changes heard so far now.
void presenter_list_model_flush(PresenterListModel* model);
// Calls flushed(data) after each announcement of a burst (none: no call).
void presenter_list_model_on_flushed(PresenterListModel* model, void (*flushed)(gpointer), gpointer data);
// Asks unheld(data) at each announcement for the first row from which on GTK
// keeps no widget (as GTK sees the list then): the changes from there on are
// announced as one change of all those rows (none: every row may have one).
void presenter_list_model_on_unheld_rows(PresenterListModel* model, guint (*unheld)(gpointer), gpointer data);
// Whether changes wait to be announced.
bool presenter_list_model_pending(PresenterListModel* model);
// The items-changed signals announced so far (for tests).
std::uint64_t presenter_list_model_signals(PresenterListModel* model);

}  // namespace platform::gnome
