#include "backends/gnome/PresenterListNode.h"

#include <algorithm>

#include "backends/gnome/PresenterGuard.h"
#include "backends/gnome/PresenterItem.h"
#include "backends/gnome/PresenterScrollNode.h"

namespace platform::gnome {

namespace {
constexpr const char* kRowKey = "presenter-row";
// About as many rows as GTK keeps for a list view, and a few more.
constexpr std::size_t kRowsAhead = 216;
constexpr std::size_t kSpareLimit = 256;
}  // namespace

// The element side of one GTK row: its container (a list row element) and
// the node that shows it. Owned by the GTK list item.
struct PresenterListNode::Row {
  std::weak_ptr<xaml::ListView> list;
  xaml::ListViewItemPtr container;
  PresenterNodePtr node;
  // The item GTK gave the row (kept over an unbind that GTK follows at once
  // with a bind of the same item), and whether GTK has it bound.
  foundation::ObjectPtr item;
  bool bound = false;
  // Whether the row's elements show the item: only while the row is on
  // screen. Off screen the row keeps the height it had (pinned).
  bool shown = false;
  bool pinned = false;

  GtkWidget* widget() const { return node ? node->widget() : nullptr; }

  ~Row() {
    node.reset();
    if (auto l = list.lock(); l && container) {
      guarded([&] {
        if (shown) l->ClearContainer(container);
        l->ReleaseContainer(container);
      });
    }
  }
  static void destroy(gpointer data) { std::unique_ptr<Row> owned(static_cast<Row*>(data)); }
};

PresenterListNode::PresenterListNode(const xaml::ListViewPtr& list) : PresenterNode(list), list_(list) {
  // The presenter builds the rows; the element realises none of its own.
  list_->SetViewport(0, 0);
  GtkWidget* window = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(window), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  model_.reset(presenter_list_model_new(list_->Items().View()));
  presenter_list_model_on_flushed(model_.get(), on_flushed, this);
  presenter_list_model_on_unheld_rows(model_.get(), on_unheld_rows, this);
  factory_.reset(gtk_signal_list_item_factory_new());
  g_signal_connect(factory_.get(), "setup", G_CALLBACK(on_setup), this);
  g_signal_connect(factory_.get(), "bind", G_CALLBACK(on_bind), this);
  g_signal_connect(factory_.get(), "unbind", G_CALLBACK(on_unbind), this);
  g_signal_connect(factory_.get(), "teardown", G_CALLBACK(on_teardown), this);
  GtkSelectionModel* selection =
      GTK_SELECTION_MODEL(gtk_no_selection_new(G_LIST_MODEL(g_object_ref(model_.get()))));
  list_view_ = gtk_list_view_new(selection, GTK_LIST_ITEM_FACTORY(g_object_ref(factory_.get())));
  gtk_list_view_set_single_click_activate(GTK_LIST_VIEW(list_view_), TRUE);
  g_signal_connect(list_view_, "activate", G_CALLBACK(on_activate), this);
  g_signal_connect(list_view_, "realize", G_CALLBACK(on_realize), this);
  g_signal_connect(list_view_, "unrealize", G_CALLBACK(on_unrealize), this);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(window), list_view_);
  set_widget(window);

  if (const auto& viewer = list_->ScrollHost()) {
    scroll_ = std::make_unique<PresenterScrollSync>(*viewer, GTK_SCROLLED_WINDOW(window));
    viewer->SetChangeHook([this](xaml::DependencyObject&, std::string_view property) {
      if (property == "VerticalOffset" || property == "HorizontalOffset")
        guarded([&] { scroll_->offsets_changed(); });
    });
  }
  items_changed_ = list_->ItemsChanged(
      [this](xaml::ItemsControl&, const foundation::VectorChangedEventArgs&) { follow_source(); });
}

PresenterListNode::~PresenterListNode() {
  list_->ItemsChanged(items_changed_);
  if (const auto& viewer = list_->ScrollHost()) viewer->SetChangeHook({});
  scroll_.reset();
  // From here GTK tears the rows down on its own; nothing calls back into this node.
  g_signal_handlers_disconnect_by_data(factory_.get(), this);
  g_signal_handlers_disconnect_by_data(list_view_, this);
  stop_passes();
  presenter_list_model_on_flushed(model_.get(), nullptr, nullptr);
  presenter_list_model_on_unheld_rows(model_.get(), nullptr, nullptr);
  presenter_list_model_set_source(model_.get(), nullptr);
  if (clear_source_) g_source_remove(clear_source_);
  if (spare_source_) g_source_remove(spare_source_);
  unbound_.clear();
  items_.clear();
  spare_.clear();
}

std::vector<PresenterListNode::BoundRow> PresenterListNode::rows() const {
  std::vector<BoundRow> out;
  for (GtkListItem* item : items_) {
    auto* row = static_cast<Row*>(g_object_get_data(G_OBJECT(item), kRowKey));
    if (!row || !row->container) continue;
    auto* held = PRESENTER_ITEM(gtk_list_item_get_item(item));
    out.push_back({gtk_list_item_get_position(item), held ? presenter_item_object(held) : nullptr,
                   row->container->DataContext(), row->container, row->bound, row->shown});
  }
  return out;
}

std::vector<PresenterListNode::BoundRow> PresenterListNode::bound_rows() const {
  auto out = rows();
  std::erase_if(out, [](const BoundRow& r) { return !r.bound || !r.shown; });
  return out;
}

void PresenterListNode::follow_source() {
  const auto& view = list_->Items().View();
  if (presenter_list_model_source(model_.get()) != view) presenter_list_model_set_source(model_.get(), view);
}

void PresenterListNode::sync(std::string_view property) {
  PresenterNode::sync(property);
  if (covers(property, "ItemsSource") || covers(property, "Items")) follow_source();
  if (property == "ScrollIntoView") scroll_into_view();
  if (covers(property, "IsEnabled")) gtk_widget_set_sensitive(widget(), list_->IsEnabled());
}

void PresenterListNode::scroll_into_view() {
  const auto last = list_->LastScrollIntoView();
  if (!last) return;
  const auto [index, alignment] = *last;
  if (index == 0) {
    // To the top, and still at the top once the changes that the list has
    // made so far reach GTK (a row that comes in above the first one would
    // otherwise push the view down).
    to_top_ = true;
    if (!presenter_list_model_pending(model_.get())) scroll_to_top();
    return;
  }
  // A position of the list: GTK must see the list as it is now.
  presenter_list_model_flush(model_.get());
  to_top_ = false;
  gtk_widget_activate_action(list_view_, "list.scroll-to-item", "u", static_cast<guint>(index));
  (void)alignment;
}

void PresenterListNode::scroll_to_top() {
  to_top_ = false;
  if (g_list_model_get_n_items(G_LIST_MODEL(model_.get())) > 0)
    gtk_widget_activate_action(list_view_, "list.scroll-to-item", "u", 0u);
  if (scroll_) scroll_->scroll_to(0);
}

void PresenterListNode::on_flushed(gpointer data) {
  auto* self = static_cast<PresenterListNode*>(data);
  if (self->to_top_) self->scroll_to_top();
}

guint PresenterListNode::on_unheld_rows(gpointer data) {
  auto* self = static_cast<PresenterListNode*>(data);
  // GTK keeps a widget for the rows it has bound, and for no other.
  guint end = 0;
  for (GtkListItem* item : self->items_) {
    if (!gtk_list_item_get_item(item)) continue;
    const guint position = gtk_list_item_get_position(item);
    if (position != GTK_INVALID_LIST_POSITION) end = std::max(end, position + 1);
  }
  return end;
}

std::unique_ptr<PresenterListNode::Row> PresenterListNode::build_row() {
  auto row = std::make_unique<Row>();
  row->list = list_;
  guarded([&] {
    row->container = list_->CreateContainer();
    row->node = make_presenter_node(row->container);
  });
  return row;
}

gboolean PresenterListNode::build_spare(gpointer data) {
  auto* self = static_cast<PresenterListNode*>(data);
  if (self->items_.size() + self->spare_.size() >= kRowsAhead) {
    self->spare_source_ = 0;
    return G_SOURCE_REMOVE;
  }
  self->spare_.push_back(self->build_row());
  return G_SOURCE_CONTINUE;
}

void PresenterListNode::on_setup(GtkSignalListItemFactory*, GtkListItem* item, gpointer data) {
  auto* self = static_cast<PresenterListNode*>(data);
  std::unique_ptr<Row> row;
  if (!self->spare_.empty()) {
    row = std::move(self->spare_.back());
    self->spare_.pop_back();
  } else {
    row = self->build_row();
  }
  if (row->node) {
    // Until a layout puts it on screen, the row stands as high as a shown one
    // with its elements hidden (so that GTK's first layout of many new rows
    // measures none of their texts).
    if (self->row_height_ > 0) self->park(*row, self->row_height_);
    gtk_list_item_set_child(item, row->node->widget());
  }
  gtk_list_item_set_activatable(item, TRUE);
  g_object_set_data_full(G_OBJECT(item), kRowKey, row.release(), Row::destroy);
  self->items_.insert(item);
}

void PresenterListNode::on_bind(GtkSignalListItemFactory*, GtkListItem* item, gpointer data) {
  auto* self = static_cast<PresenterListNode*>(data);
  auto* row = static_cast<Row*>(g_object_get_data(G_OBJECT(item), kRowKey));
  if (!row || !row->container) return;
  auto* held = PRESENTER_ITEM(gtk_list_item_get_item(item));
  const foundation::ObjectPtr object = held ? presenter_item_object(held) : nullptr;
  row->bound = true;
  // GTK (4.8) unbinds and binds a row again when only its position changed:
  // the same item keeps its elements as they are.
  if (object && object == row->item) return;
  // The row shows the item GTK gave it: the model may announce a burst of
  // changes after the list has made them all, so a position GTK binds may
  // not be the item's position in the list at this moment. A row on screen
  // shows its new item at once; any other waits for the next layout to put
  // it on screen.
  row->item = object;
  if (row->shown) guarded([&] { row->container->DataContext(object); });
  self->queue_pass();
}

void PresenterListNode::on_unbind(GtkSignalListItemFactory*, GtkListItem* item, gpointer data) {
  auto* self = static_cast<PresenterListNode*>(data);
  auto* row = static_cast<Row*>(g_object_get_data(G_OBJECT(item), kRowKey));
  if (!row || !row->container || !row->bound) return;
  row->bound = false;
  // The row loses its item unless GTK binds it again right away (see on_bind).
  self->unbound_.push_back(ref_object(item));
  if (!self->clear_source_) self->clear_source_ = g_idle_add(clear_unbound, self);
}

gboolean PresenterListNode::clear_unbound(gpointer data) {
  auto* self = static_cast<PresenterListNode*>(data);
  self->clear_source_ = 0;
  auto items = std::move(self->unbound_);
  for (const auto& item : items) {
    auto* row = static_cast<Row*>(g_object_get_data(G_OBJECT(item.get()), kRowKey));
    if (!row || row->bound || !row->item) continue;
    row->item = nullptr;
    if (row->shown) {
      row->shown = false;
      guarded([&] { self->list_->ClearContainer(row->container); });
    }
  }
  return G_SOURCE_REMOVE;
}

void PresenterListNode::queue_pass() {
  if (gtk_widget_get_mapped(list_view_)) gtk_widget_queue_allocate(list_view_);
}

void PresenterListNode::on_realize(GtkWidget* widget, gpointer data) {
  auto* self = static_cast<PresenterListNode*>(data);
  self->stop_passes();
  // Rows built while nothing else waits.
  if (!self->spare_source_) self->spare_source_ = g_idle_add_full(G_PRIORITY_LOW, build_spare, self, nullptr);
  // After GTK's own layout of the frame, which has placed the rows.
  self->frame_clock_ = ref_object(gtk_widget_get_frame_clock(widget));
  if (self->frame_clock_)
    self->layout_handler_ =
        g_signal_connect_after(self->frame_clock_.get(), "layout", G_CALLBACK(on_layout), self);
}

void PresenterListNode::on_unrealize(GtkWidget*, gpointer data) {
  static_cast<PresenterListNode*>(data)->stop_passes();
}

void PresenterListNode::stop_passes() {
  if (frame_clock_ && layout_handler_) g_signal_handler_disconnect(frame_clock_.get(), layout_handler_);
  layout_handler_ = 0;
  frame_clock_.reset();
}

// A row off screen stands at a set height with its elements hidden, so
// that GTK's layout of the rows it keeps costs nothing for it.
void PresenterListNode::park(Row& row, int height) {
  GtkWidget* w = row.widget();
  gtk_widget_set_size_request(w, -1, height);
  if (GtkWidget* content = gtk_widget_get_first_child(w)) gtk_widget_set_visible(content, FALSE);
  row.pinned = true;
}

void PresenterListNode::unpark(Row& row) {
  if (!row.pinned) return;
  GtkWidget* w = row.widget();
  if (GtkWidget* content = gtk_widget_get_first_child(w)) gtk_widget_set_visible(content, TRUE);
  gtk_widget_set_size_request(w, -1, -1);
  row.pinned = false;
}

void PresenterListNode::on_layout(GdkFrameClock*, gpointer data) {
  static_cast<PresenterListNode*>(data)->show_rows_on_screen();
}

void PresenterListNode::show_rows_on_screen() {
  GtkWidget* view = widget();
  if (!gtk_widget_get_mapped(view)) return;
  const double height = gtk_widget_get_height(view);
  for (GtkListItem* item : items_) {
    auto* row = static_cast<Row*>(g_object_get_data(G_OBJECT(item), kRowKey));
    GtkWidget* w = row ? row->widget() : nullptr;
    if (!w || !row->bound || !row->item) continue;
    graphene_rect_t b;
    const bool placed = gtk_widget_get_mapped(w) && gtk_widget_compute_bounds(w, view, &b);
    const bool on_screen = placed && b.origin.y + b.size.height > 0 && b.origin.y < height;
    if (on_screen && row->shown && !row->pinned) row_height_ = gtk_widget_get_height(w);
    if (on_screen && !row->shown) {
      unpark(*row);
      row->shown = true;
      guarded([&] { row->container->DataContext(row->item); });
    } else if (!on_screen && row->shown) {
      // Off screen: the row lets go of its item (so that the item's changes
      // cost it nothing) and keeps its height.
      const int h = gtk_widget_get_height(w);
      row->shown = false;
      guarded([&] { list_->ClearContainer(row->container); });
      if (h > 0) park(*row, h);
    } else if (!on_screen && !row->pinned && row_height_ > 0) {
      // A row that has not shown an item yet stands as high as a shown one.
      park(*row, row_height_);
    }
  }
}

void PresenterListNode::on_teardown(GtkSignalListItemFactory*, GtkListItem* item, gpointer data) {
  auto* self = static_cast<PresenterListNode*>(data);
  gtk_list_item_set_child(item, nullptr);
  std::unique_ptr<Row> row(static_cast<Row*>(g_object_steal_data(G_OBJECT(item), kRowKey)));
  self->items_.erase(item);
  if (!row || !row->node || self->spare_.size() >= kSpareLimit) return;  // the row goes
  // The row waits, as new, for the next row GTK sets up.
  if (row->shown) guarded([&] { self->list_->ClearContainer(row->container); });
  row->shown = false;
  row->bound = false;
  row->item = nullptr;
  self->unpark(*row);
  self->spare_.push_back(std::move(row));
}

void PresenterListNode::on_activate(GtkListView*, guint position, gpointer data) {
  auto* self = static_cast<PresenterListNode*>(data);
  guarded([&] { self->list_->PerformItemClick(position); });
}

}  // namespace platform::gnome
