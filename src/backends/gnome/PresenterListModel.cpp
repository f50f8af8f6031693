#include "backends/gnome/PresenterListModel.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/PresenterItem.h"

using platform::foundation::CollectionChange;
using platform::foundation::IObservableVectorBase;
using platform::foundation::ObjectPtr;
using platform::foundation::VectorChangedEventArgs;
using platform::gnome::GObjectPtr;

namespace {

// The subscription's way back to the model; cleared when the model goes, so
// that an announcement raised while the model is finalized finds nobody.
struct Link {
  PresenterListModel* model = nullptr;
};

// One row: the list's object, and the GObject GTK holds it by (made when GTK
// first asks for the row, so that rows GTK never shows cost no GObject).
struct Entry {
  ObjectPtr object;
  GObjectPtr<PresenterItem> holder;
};

using Rows = platform::foundation::detail::ChunkedSequence<Entry>;

// A change not yet announced: at position, `removed` rows go and `added`
// take their place (positions as the rows stand after the changes before it).
struct Change {
  guint position = 0;
  guint removed = 0;
  std::vector<ObjectPtr> added;
};

// Inserting inside a block of added rows moves the rows behind the insertion
// point; past this size a new change is cheaper than that move.
constexpr std::size_t kMergeLimit = 4096;

// After the code that changed the list has returned, before GTK lays out and
// draws the next frame (GDK_PRIORITY_REDRAW is G_PRIORITY_HIGH_IDLE + 20).
constexpr int kFlushPriority = G_PRIORITY_HIGH_IDLE + 10;

}  // namespace

struct _PresenterListModel {
  GObject parent_instance;
  std::shared_ptr<IObservableVectorBase> source;
  platform::foundation::event_token token;
  std::shared_ptr<Link> link;
  Rows rows{std::vector<Entry>{}};
  // The changes heard and not yet announced, in order; and the number of
  // rows once they are applied.
  std::vector<Change> pending;
  std::size_t pending_size = 0;
  // A change the model cannot follow step by step: the list is read afresh.
  bool reread = false;
  guint flush_source = 0;
  // Rows that went in a rereading, let go of a few at a time while the
  // window is idle (the last reference to a long list's items may be here).
  std::vector<Entry> dropped;
  guint drop_source = 0;
  std::uint64_t signals = 0;
  void (*flushed)(gpointer) = nullptr;
  gpointer flushed_data = nullptr;
  guint (*unheld)(gpointer) = nullptr;
  gpointer unheld_data = nullptr;
};

static void presenter_list_model_iface_init(GListModelInterface* iface);

G_DEFINE_FINAL_TYPE_WITH_CODE(PresenterListModel, presenter_list_model, G_TYPE_OBJECT,
                              G_IMPLEMENT_INTERFACE(G_TYPE_LIST_MODEL, presenter_list_model_iface_init))

namespace {

void announce(PresenterListModel* self, guint position, guint removed, guint added) {
  ++self->signals;
  g_list_model_items_changed(G_LIST_MODEL(self), position, removed, added);
}

void detach(PresenterListModel* self) {
  // Given a token, VectorChanged ends the subscription. Token and link are cleared afterwards, so
  // a second call, as from dispose and then finalize, does nothing.
  if (self->source && self->token) self->source->VectorChanged(self->token);
  self->token = {};
  if (self->link) self->link->model = nullptr;
  self->link.reset();
}

void cancel_flush(PresenterListModel* self) {
  if (self->flush_source) g_source_remove(self->flush_source);
  self->flush_source = 0;
}

constexpr std::size_t kDropsPerTurn = 2048;

gboolean on_drop(gpointer data) {
  auto* self = PRESENTER_LIST_MODEL(data);
  for (std::size_t i = 0; i < kDropsPerTurn && !self->dropped.empty(); ++i) self->dropped.pop_back();
  if (!self->dropped.empty()) return G_SOURCE_CONTINUE;
  self->dropped.shrink_to_fit();
  self->drop_source = 0;
  return G_SOURCE_REMOVE;
}

void drop_later(PresenterListModel* self, std::vector<Entry>&& rows) {
  if (rows.empty()) return;
  if (self->dropped.empty()) {
    self->dropped = std::move(rows);
  } else {
    self->dropped.insert(self->dropped.end(), std::make_move_iterator(rows.begin()),
                         std::make_move_iterator(rows.end()));
  }
  // The source holds no reference: the model removes it when it goes.
  if (!self->drop_source) self->drop_source = g_idle_add_full(G_PRIORITY_LOW, on_drop, self, nullptr);
}

// Replaces every row with the source's items: the old rows go in one
// announcement, then the new ones come in another, so that GTK tears the old
// rows down before it sets the new ones up (and the view can set them up
// from the rows it got back).
void read_all(PresenterListModel* self) {
  self->pending.clear();
  self->reread = false;
  const auto removed = static_cast<guint>(self->rows.size());
  std::vector<Entry> entries;
  if (self->source) {
    const std::uint32_t n = self->source->Size();
    entries.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) entries.push_back(Entry{self->source->GetObjectAt(i), nullptr});
  }
  const auto added = static_cast<guint>(entries.size());
  auto old = self->rows.take();
  self->pending_size = added;
  if (removed) announce(self, 0, removed, 0);
  drop_later(self, std::move(old));
  self->rows = Rows(std::move(entries));
  if (added) announce(self, 0, 0, added);
}

void apply(PresenterListModel* self, guint offset, Change& change) {
  for (guint i = 0; i < change.removed; ++i) self->rows.remove(offset + change.position);
  for (std::size_t i = 0; i < change.added.size(); ++i)
    self->rows.insert(offset + change.position + i, Entry{std::move(change.added[i]), nullptr});
}

// Announces a burst. GTK keeps no widget for a row from unheld on (as the
// list stands before the burst): the changes from there on are announced as
// one change of all those rows, and the others one by one. GTK then keeps
// one run of rows without widgets below the ones it shows instead of one run
// per change there, and its cost per signal grows with the runs it keeps.
// (The rows above keep their places and heights as GTK knows them, so the
// view stays on the rows it shows while the rows below change.)
void apply_all(PresenterListModel* self, std::vector<Change>& changes, guint unheld) {
  const auto size = static_cast<guint>(self->rows.size());
  unheld = std::min(unheld, size);
  // The changes of the rows below, counted from the first of them, and the
  // others; b is where the rows below start as the burst goes on.
  std::vector<Change> below;
  std::vector<Change> above;
  guint below_rows = size - unheld;
  guint b = unheld;
  for (auto& change : changes) {
    const guint p = change.position;
    const guint end = p + change.removed;
    const auto added = static_cast<guint>(change.added.size());
    if (p >= b) {
      below.push_back(Change{p - b, change.removed, std::move(change.added)});
      continue;
    }
    // Starts above: the rows it removes below are one piece of the rows below.
    const guint from_below = end > b ? end - b : 0;
    if (from_below) below.push_back(Change{0, from_below, {}});
    above.push_back(Change{p, change.removed - from_below, std::move(change.added)});
    b = b - (change.removed - from_below) + added;
  }
  if (!below.empty()) {
    const guint before = below_rows;
    for (auto& change : below) {
      apply(self, unheld, change);
      below_rows = below_rows - change.removed + static_cast<guint>(change.added.size());
    }
    announce(self, unheld, before, below_rows);
  }
  for (auto& change : above) {
    apply(self, 0, change);
    announce(self, change.position, change.removed, static_cast<guint>(change.added.size()));
  }
}

void flush(PresenterListModel* self) {
  cancel_flush(self);
  if (self->reread) {
    read_all(self);
  } else {
    // A handler of items-changed may change the list again: those changes
    // queue up behind these.
    auto changes = std::move(self->pending);
    self->pending.clear();
    // Without word from the view, every row may have a widget.
    const auto size = static_cast<guint>(self->rows.size());
    apply_all(self, changes, self->unheld ? std::min(self->unheld(self->unheld_data), size) : size);
  }
  if (self->flushed) self->flushed(self->flushed_data);
}

gboolean on_flush(gpointer data) {
  auto* self = PRESENTER_LIST_MODEL(data);
  self->flush_source = 0;
  flush(self);
  return G_SOURCE_REMOVE;
}

void schedule(PresenterListModel* self) {
  if (self->flush_source) return;
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, kFlushPriority);
  g_source_set_static_name(source, "vorta-list-model");
  // The source holds no reference: the model removes it when it goes.
  g_source_set_callback(source, on_flush, self, nullptr);
  GMainContext* context = g_main_context_ref_thread_default();
  self->flush_source = g_source_attach(source, context);
  g_main_context_unref(context);
  g_source_unref(source);
}

// The item at position comes in (positions as after the pending changes).
void note_insert(PresenterListModel* self, std::size_t position, ObjectPtr object) {
  if (!self->pending.empty()) {
    Change& last = self->pending.back();
    const std::size_t start = last.position;
    const std::size_t end = start + last.added.size();
    if (position >= start && position <= end && (position == end || last.added.size() < kMergeLimit)) {
      last.added.insert(last.added.begin() + static_cast<std::ptrdiff_t>(position - start),
                        std::move(object));
      ++self->pending_size;
      return;
    }
  }
  self->pending.push_back(Change{static_cast<guint>(position), 0, {std::move(object)}});
  ++self->pending_size;
}

// The item at position goes.
void note_remove(PresenterListModel* self, std::size_t position) {
  --self->pending_size;
  if (!self->pending.empty()) {
    Change& last = self->pending.back();
    const std::size_t start = last.position;
    const std::size_t end = start + last.added.size();
    bool merged = true;
    if (position >= start && position < end) {
      // A row that came in with this change leaves again: it never shows.
      last.added.erase(last.added.begin() + static_cast<std::ptrdiff_t>(position - start));
    } else if (position == end) {
      ++last.removed;
    } else if (position + 1 == start) {
      --last.position;
      ++last.removed;
    } else {
      merged = false;
    }
    if (merged) {
      if (last.removed == 0 && last.added.empty()) self->pending.pop_back();
      return;
    }
  }
  self->pending.push_back(Change{static_cast<guint>(position), 1, {}});
}

void follow(PresenterListModel* self, const IObservableVectorBase& source, const VectorChangedEventArgs& e) {
  if (self->reread) return;
  const std::size_t size = self->pending_size;
  switch (e.CollectionChange) {
    case CollectionChange::ItemInserted:
      if (e.Index > size || e.Index >= source.Size()) break;
      note_insert(self, e.Index, source.GetObjectAt(e.Index));
      return schedule(self);
    case CollectionChange::ItemRemoved:
      if (e.Index >= size) break;
      note_remove(self, e.Index);
      return schedule(self);
    case CollectionChange::ItemChanged:
      if (e.Index >= size || e.Index >= source.Size()) break;
      note_remove(self, e.Index);
      note_insert(self, e.Index, source.GetObjectAt(e.Index));
      return schedule(self);
    case CollectionChange::ItemMoved:
      if (e.OldIndex >= size || e.Index >= size || e.Index >= source.Size()) break;
      if (e.OldIndex == e.Index) return;
      note_remove(self, e.OldIndex);
      note_insert(self, e.Index, source.GetObjectAt(e.Index));
      return schedule(self);
    case CollectionChange::Reset:
      break;
  }
  // A clearing, or a change that does not fit what the model knows: the
  // list is read afresh when the changes are announced.
  self->pending.clear();
  self->reread = true;
  schedule(self);
}

void attach(PresenterListModel* self, std::shared_ptr<IObservableVectorBase> source) {
  detach(self);
  cancel_flush(self);
  self->source = std::move(source);
  if (self->source) {
    self->link = std::make_shared<Link>(Link{self});
    self->token = self->source->VectorChanged(
        [link = self->link](IObservableVectorBase& sender, const VectorChangedEventArgs& e) {
          if (link->model) follow(link->model, sender, e);
        });
  }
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
  Entry& entry = rows.at(position);
  if (!entry.holder) entry.holder.reset(platform::gnome::presenter_item_new(entry.object));
  return g_object_ref(entry.holder.get());
}

static void presenter_list_model_iface_init(GListModelInterface* iface) {
  iface->get_item_type = presenter_list_model_get_item_type;
  iface->get_n_items = presenter_list_model_get_n_items;
  iface->get_item = presenter_list_model_get_item;
}

static void presenter_list_model_dispose(GObject* object) {
  auto* self = PRESENTER_LIST_MODEL(object);
  detach(self);
  cancel_flush(self);
  G_OBJECT_CLASS(presenter_list_model_parent_class)->dispose(object);
}

static void presenter_list_model_finalize(GObject* object) {
  auto* self = PRESENTER_LIST_MODEL(object);
  detach(self);
  cancel_flush(self);
  if (self->drop_source) g_source_remove(self->drop_source);
  self->drop_source = 0;
  std::destroy_at(&self->dropped);
  std::destroy_at(&self->pending);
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
  std::construct_at(&self->source);
  self->token = {};
  std::construct_at(&self->link);
  std::construct_at(&self->rows, std::vector<Entry>{});
  std::construct_at(&self->pending);
  std::construct_at(&self->dropped);
  self->drop_source = 0;
  self->pending_size = 0;
  self->reread = false;
  self->flush_source = 0;
  self->signals = 0;
  self->flushed = nullptr;
  self->flushed_data = nullptr;
  self->unheld = nullptr;
  self->unheld_data = nullptr;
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
  if (index >= model->rows.size()) return nullptr;
  return model->rows.at(index).object;
}

void presenter_list_model_flush(PresenterListModel* model) {
  flush(model);
}

void presenter_list_model_on_flushed(PresenterListModel* model, void (*flushed)(gpointer), gpointer data) {
  model->flushed = flushed;
  model->flushed_data = data;
}

void presenter_list_model_on_unheld_rows(PresenterListModel* model, guint (*unheld)(gpointer),
                                         gpointer data) {
  model->unheld = unheld;
  model->unheld_data = data;
}

bool presenter_list_model_pending(PresenterListModel* model) {
  return model->reread || !model->pending.empty();
}

std::uint64_t presenter_list_model_signals(PresenterListModel* model) {
  return model->signals;
}

}  // namespace platform::gnome
