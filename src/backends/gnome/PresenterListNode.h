#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/PresenterListModel.h"
#include "backends/gnome/PresenterNode.h"
#include "backends/gnome/PresenterScrollSync.h"
#include "platform/xaml/ListView.h"

namespace platform::gnome {

// A ListView as a GtkListView in a scrolled window, over a list model that
// mirrors the list's items. GTK asks for rows as they come near the view: a
// row is built from the item template (the list connects its elements to the
// page) ahead, while the window is idle, up to about as many rows as GTK
// keeps, or when GTK sets it up and none is left; it takes the item GTK binds
// it to, and loses the item when GTK recycles it. A row GTK tears down waits
// for the next one GTK sets up. GTK keeps more rows than the view shows; only a
// row on screen gives its elements its item (its data context), so items
// off screen have no bindings to update. After each layout the rows that
// came on screen show their items, and the rows that left keep their height
// and let go of theirs. A row click is the list's item
// click; ScrollIntoView scrolls; the list's scroll viewer follows the
// window's scrolling.
class PresenterListNode final : public PresenterNode {
 public:
  explicit PresenterListNode(const xaml::ListViewPtr& list);
  ~PresenterListNode() override;

  PresenterListModel* model() const { return model_.get(); }
  GtkListView* list_view() const { return GTK_LIST_VIEW(list_view_); }
  // The rows GTK has set up and not torn down (for tests).
  std::size_t rows_set_up() const { return items_.size(); }
  // Rows built and waiting for GTK to set up a row (for tests).
  std::size_t spare_rows() const { return spare_.size(); }
  // The rows GTK has set up: whether GTK has bound each, where it put it,
  // the item GTK gave it and the data context of its elements (for tests).
  // bound_rows: the rows that show their items.
  struct BoundRow {
    guint position;
    foundation::ObjectPtr item;
    foundation::ObjectPtr data_context;
    xaml::ListViewItemPtr container;
    bool bound;
    // Whether the row's elements show the item (rows on screen only).
    bool shown;
  };
  std::vector<BoundRow> rows() const;
  std::vector<BoundRow> bound_rows() const;

 protected:
  void sync(std::string_view property) override;

 private:
  struct Row;
  static void on_setup(GtkSignalListItemFactory* factory, GtkListItem* item, gpointer self);
  static void on_bind(GtkSignalListItemFactory* factory, GtkListItem* item, gpointer self);
  static void on_unbind(GtkSignalListItemFactory* factory, GtkListItem* item, gpointer self);
  static void on_teardown(GtkSignalListItemFactory* factory, GtkListItem* item, gpointer self);
  static void on_activate(GtkListView* view, guint position, gpointer self);
  static gboolean clear_unbound(gpointer self);
  static void on_realize(GtkWidget* widget, gpointer self);
  static void on_unrealize(GtkWidget* widget, gpointer self);
  static void on_layout(GdkFrameClock* clock, gpointer self);
  void stop_passes();
  void queue_pass();
  // Gives the rows on screen their items and takes them from the others.
  void show_rows_on_screen();
  void park(Row& row, int height);
  void unpark(Row& row);
  void follow_source();
  void scroll_into_view();
  void scroll_to_top();
  static void on_flushed(gpointer self);
  static gboolean build_spare(gpointer self);
  std::unique_ptr<Row> build_row();
  static guint on_unheld_rows(gpointer self);

  std::shared_ptr<xaml::ListView> list_;
  GtkWidget* list_view_;
  GObjectPtr<PresenterListModel> model_;
  GObjectPtr<GtkListItemFactory> factory_;
  std::unique_ptr<PresenterScrollSync> scroll_;
  foundation::event_token items_changed_{};
  std::unordered_set<GtkListItem*> items_;
  // Rows that GTK tore down, and rows built ahead while the window is idle,
  // for the rows GTK sets up next: building a row from the item template
  // costs far more than handing one over.
  std::vector<std::unique_ptr<Row>> spare_;
  guint spare_source_ = 0;
  std::vector<GObjectPtr<GtkListItem>> unbound_;  // rows unbound since the last idle
  guint clear_source_ = 0;
  // The list asked to be at its top; holds until the model's pending
  // changes have reached GTK.
  bool to_top_ = false;
  // The frame clock whose layout phase shows the rows on screen.
  GObjectPtr<GdkFrameClock> frame_clock_;
  gulong layout_handler_ = 0;
  // The height of a row that shows its item, for rows that have not yet.
  int row_height_ = 0;
};

}  // namespace platform::gnome
