/*
 * Mirrors an observable vector as a GListModel by keeping its own row of holders, one for each
 * object. Attaching subscribes to the source and reads it whole; after that, follow applies each
 * announced change to the rows and passes it on to GTK. The rows are always changed before the
 * matching signal, because listeners ask for counts and items while it is emitted. An announced
 * index that does not fit the rows leads to a full read instead.
 */
#include "backends/gnome/PresenterListModel.h"

#include <memory>
#include <utility>
#include <vector>

#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/PresenterItem.h"

using platform::foundation::CollectionChange;
using platform::foundation::IObservableVectorBase;
using platform::foundation::VectorChangedEventArgs;
using platform::gnome::GObjectPtr;

namespace {
// The subscription's way back to the model; cleared when the model goes, so
// that an announcement raised while the model is finalized finds nobody.
struct Link {
  PresenterListModel* model = nullptr;
};
}  // namespace

struct _PresenterListModel {
  GObject parent_instance;
  std::shared_ptr<IObservableVectorBase> source;
  platform::foundation::event_token token;
  std::shared_ptr<Link> link;
  // GTK is answered from these rows and not from the source, so what it sees changes only together
  // with a signal.
  std::vector<GObjectPtr<PresenterItem>> rows;
};

static void presenter_list_model_iface_init(GListModelInterface* iface);

G_DEFINE_FINAL_TYPE_WITH_CODE(PresenterListModel, presenter_list_model, G_TYPE_OBJECT,
                              G_IMPLEMENT_INTERFACE(G_TYPE_LIST_MODEL, presenter_list_model_iface_init))

namespace {

GObjectPtr<PresenterItem> hold(const IObservableVectorBase& source, std::uint32_t index) {
  return GObjectPtr<PresenterItem>(platform::gnome::presenter_item_new(source.GetObjectAt(index)));
}

void detach(PresenterListModel* self) {
  // Given a token, VectorChanged ends the subscription. Token and link are cleared afterwards, so
  // a second call, as from dispose and then finalize, does nothing.
  if (self->source && self->token) self->source->VectorChanged(self->token);
  self->token = {};
  if (self->link) self->link->model = nullptr;
  self->link.reset();
}

void read_all(PresenterListModel* self) {
  // The old count is taken before the rows go, since the signal needs both: 3 rows replaced by 5
  // are reported as 3 removed and 5 added at 0.
  const auto removed = static_cast<guint>(self->rows.size());
  self->rows.clear();
  if (self->source) {
    const std::uint32_t n = self->source->Size();
    self->rows.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) self->rows.push_back(hold(*self->source, i));
  }
  const auto added = static_cast<guint>(self->rows.size());
  if (removed || added) g_list_model_items_changed(G_LIST_MODEL(self), 0, removed, added);
}

void follow(PresenterListModel* self, const IObservableVectorBase& source, const VectorChangedEventArgs& e) {
  auto& rows = self->rows;
  auto* model = G_LIST_MODEL(self);
  switch (e.CollectionChange) {
    case CollectionChange::ItemInserted:
      // An index equal to the size is valid here and appends; the other changes need an existing
      // row.
      if (e.Index > rows.size()) return read_all(self);
      rows.insert(rows.begin() + e.Index, hold(source, e.Index));
      g_list_model_items_changed(model, e.Index, 0, 1);
      return;
    case CollectionChange::ItemRemoved:
      if (e.Index >= rows.size()) return read_all(self);
      rows.erase(rows.begin() + e.Index);
      g_list_model_items_changed(model, e.Index, 1, 0);
      return;
    case CollectionChange::ItemChanged:
      if (e.Index >= rows.size()) return read_all(self);
      // The changed object gets a new holder, reported as one row out and one in at the same
      // place.
      rows[e.Index] = hold(source, e.Index);
      g_list_model_items_changed(model, e.Index, 1, 1);
      return;
    case CollectionChange::ItemMoved: {
      if (e.OldIndex >= rows.size() || e.Index >= rows.size()) return read_all(self);
      // GListModel has no signal for a move, so it is told as a removal and an insertion, with the
      // rows matching each one. The new index counts after the removal: moving 0 to 2 in A, B, C
      // leaves B, C and then gives B, C, A. The holder itself is kept.
      auto moving = std::move(rows[e.OldIndex]);
      rows.erase(rows.begin() + e.OldIndex);
      g_list_model_items_changed(model, e.OldIndex, 1, 0);
      rows.insert(rows.begin() + e.Index, std::move(moving));
      g_list_model_items_changed(model, e.Index, 0, 1);
      return;
    }
    case CollectionChange::Reset:
      if (source.Size() == 0) {
        const auto removed = static_cast<guint>(rows.size());
        rows.clear();
        if (removed) g_list_model_items_changed(model, 0, removed, 0);
        return;
      }
      return read_all(self);
  }
}

void attach(PresenterListModel* self, std::shared_ptr<IObservableVectorBase> source) {
  // The old subscription ends before the source is replaced, because the token belongs to the old
  // source.
  detach(self);
  self->source = std::move(source);
  if (self->source) {
    self->link = std::make_shared<Link>(Link{self});
    // The callback shares the link and not the model, so the subscription neither keeps the model
    // alive nor reaches it after detach.
    self->token = self->source->VectorChanged(
        [link = self->link](IObservableVectorBase& sender, const VectorChangedEventArgs& e) {
          if (link->model) follow(link->model, sender, e);
        });
  }
  // Runs for a null source too, which empties the model and reports the rows removed.
  read_all(self);
}

}  // namespace

static GType presenter_list_model_get_item_type(GListModel*) {
  return PRESENTER_TYPE_ITEM;
}

static guint presenter_list_model_get_n_items(GListModel* model) {
  return static_cast<guint>(PRESENTER_LIST_MODEL(model)->rows.size());
}

static gpointer presenter_list_model_get_item(GListModel* model, guint position) {
  auto& rows = PRESENTER_LIST_MODEL(model)->rows;
  if (position >= rows.size()) return nullptr;
  // The caller receives a reference of its own, as GListModel requires; null marks a position past
  // the end.
  return g_object_ref(rows[position].get());
}

static void presenter_list_model_iface_init(GListModelInterface* iface) {
  iface->get_item_type = presenter_list_model_get_item_type;
  iface->get_n_items = presenter_list_model_get_n_items;
  iface->get_item = presenter_list_model_get_item;
}

static void presenter_list_model_dispose(GObject* object) {
  // Only the subscription ends here; the rows stay, so the model can still be asked until it is
  // finalized.
  detach(PRESENTER_LIST_MODEL(object));
  G_OBJECT_CLASS(presenter_list_model_parent_class)->dispose(object);
}

static void presenter_list_model_finalize(GObject* object) {
  auto* self = PRESENTER_LIST_MODEL(object);
  // Usually done by dispose already, but no subscription may be left when the fields below are
  // destroyed.
  detach(self);
  std::destroy_at(&self->rows);
  std::destroy_at(&self->link);
  std::destroy_at(&self->source);
  G_OBJECT_CLASS(presenter_list_model_parent_class)->finalize(object);
}

static void presenter_list_model_class_init(PresenterListModelClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = presenter_list_model_dispose;
  G_OBJECT_CLASS(klass)->finalize = presenter_list_model_finalize;
}

static void presenter_list_model_init(PresenterListModel* self) {
  // GLib hands over zeroed memory without running constructors, so each C++ member is built here
  // before attach assigns to it; finalize destroys the same three.
  std::construct_at(&self->source);
  self->token = {};
  std::construct_at(&self->link);
  std::construct_at(&self->rows);
}

namespace platform::gnome {

PresenterListModel* presenter_list_model_new(std::shared_ptr<foundation::IObservableVectorBase> source) {
  auto* model = PRESENTER_LIST_MODEL(g_object_new(PRESENTER_TYPE_LIST_MODEL, nullptr));
  attach(model, std::move(source));
  return model;
}

void presenter_list_model_set_source(PresenterListModel* model,
                                     std::shared_ptr<foundation::IObservableVectorBase> source) {
  // The same source keeps its subscription and rows, and no signal is sent.
  if (model->source == source) return;
  attach(model, std::move(source));
}

const std::shared_ptr<foundation::IObservableVectorBase>& presenter_list_model_source(
    PresenterListModel* model) {
  return model->source;
}

foundation::ObjectPtr presenter_list_model_object(PresenterListModel* model, guint index) {
  // Unlike get_item this gives the held object itself, not its holder, and null for an index past
  // the end.
  if (index >= model->rows.size()) return nullptr;
  return presenter_item_object(model->rows[index].get());
}

}  // namespace platform::gnome
