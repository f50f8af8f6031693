#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Event.h"
#include "platform/xaml/ItemClickEventArgs.h"
#include "platform/xaml/ItemsControl.h"
#include "platform/xaml/ListViewItem.h"
#include "platform/xaml/ScrollIntoViewAlignment.h"
#include "platform/xaml/ScrollViewer.h"
#include "platform/xaml/StackPanel.h"

namespace platform::xaml {

// A vertical list of rows, one per item, each row a ListViewItem whose content is a copy of the item
// template and whose data context is the item.
//
// Visual tree (as the platform's template has it): ListView -> ScrollViewer -> StackPanel (the items
// panel) -> the realised rows, in the order of their items.
//
// Realisation. The list keeps a row for each item in its viewport, a window of item positions
// (SetViewport; by default every item). It follows its items source change by change: an inserted
// item in the viewport gets a place for a new row, a removed one loses its row, a moved item keeps its
// row, a replaced item's row takes the new item, and a reset drops every row.
//
// New rows are built once the changes have settled, as a layout pass does: a change that leaves a
// place without a row posts one pass to the UI dispatcher, which builds the missing rows of the
// viewport from the item template (which calls the page's Connect for the template's connection ids)
// and gives each its item as data context, the item as it is by then. So an item that comes into the
// viewport and leaves it again within the same run of the page's code costs no row. A row whose item
// is pushed or moved out of the viewport is kept aside until the pass: if its item comes back into the
// viewport by then, it takes its place again (still bound to that item), otherwise the pass drops it.
// A dropped row is kept as a spare: the next item that needs a row takes it, with its elements (the
// template is not built again, and its connection ids are not connected again).
// Reading a row
// before the pass (ContainerFromIndex, ContainerFromItem, RealizedContainers, the items panel's
// children) builds the rows asked for there and then; without a UI dispatcher rows are only built so.
//
// A presenter that builds rows itself sets the viewport to 0 rows and uses CreateContainer,
// PrepareContainer, ClearContainer and ReleaseContainer for its own rows.
//
// Scrolling: ScrollIntoView puts the item's row at the top: the scroll viewer's vertical offset
// becomes the item's position times RowHeight (the nominal row height; the first item gives 0). The
// change hook then hears "ScrollIntoView"; LastScrollIntoView() tells the presenter which item.
class ListView : public ItemsControl {
 public:
  static constexpr std::uint32_t AllRows = std::numeric_limits<std::uint32_t>::max();

  ListView();
  ~ListView() override;
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.ListView"; }

  bool IsItemClickEnabled() const { return item_click_enabled_; }
  void IsItemClickEnabled(bool value) { SetField(item_click_enabled_, value, "IsItemClickEnabled"); }
  ListViewSelectionMode SelectionMode() const { return selection_mode_; }
  void SelectionMode(ListViewSelectionMode value) { SetField(selection_mode_, value, "SelectionMode"); }

  foundation::event_token ItemClick(const ItemClickEventHandler& handler) { return item_click_.add(handler); }
  void ItemClick(foundation::event_token token) { item_click_.remove(token); }

  // Scrolls so that item is in view (at the top with Leading). An item that is not in the list does
  // nothing.
  void ScrollIntoView(const foundation::ObjectPtr& item,
                      ScrollIntoViewAlignment alignment = ScrollIntoViewAlignment::Default);
  // The position and alignment of the last ScrollIntoView, if any.
  std::optional<std::pair<std::uint32_t, ScrollIntoViewAlignment>> LastScrollIntoView() const {
    return last_scroll_into_view_;
  }

  double RowHeight() const { return row_height_; }
  void RowHeight(double value) { row_height_ = value; }

  // The list's scroll viewer and items panel (its template parts).
  const ScrollViewerPtr& ScrollHost() const { return scroll_viewer_; }
  const StackPanelPtr& ItemsPanelRoot() const { return items_panel_; }

  // ---- realisation ----
  void SetViewport(std::uint32_t first, std::uint32_t count);
  std::uint32_t ViewportFirst() const { return viewport_first_; }
  std::uint32_t ViewportCount() const { return viewport_count_; }
  // The row of the item at index, when the item is in the viewport (built now if it is still due).
  ListViewItemPtr ContainerFromIndex(std::uint32_t index) const;
  ListViewItemPtr ContainerFromItem(const foundation::ObjectPtr& item) const;
  // The number of rows built so far (by the viewport and by CreateContainer), for tests.
  std::uint64_t ContainersCreated() const { return containers_created_; }
  // The realised rows in item order, then the presenter's rows (the items panel's visual children);
  // the rows still due are built first.
  const std::vector<ListViewItemPtr>& RealizedContainers() const;
  // Builds the rows still due now, as the posted layout pass would.
  void UpdateLayout();

  // ---- the presenter's rows ----
  // A new row built from the item template (the template's connection ids are connected), with no
  // data context yet; it joins the items panel until released.
  ListViewItemPtr CreateContainer();
  // Gives a row the item at index as its data context.
  void PrepareContainer(const ListViewItemPtr& container, std::uint32_t index);
  // Takes the item away from a row (its data context becomes none).
  void ClearContainer(const ListViewItemPtr& container);
  // Drops a row from the items panel.
  void ReleaseContainer(const ListViewItemPtr& container);

  // ---- the platform's side ----
  // A click on the row of the item at index: raises ItemClick with that item when IsItemClickEnabled
  // and the list is enabled; answers whether it did. A handler's failure propagates.
  bool PerformItemClick(std::uint32_t index);

  std::size_t VisualChildrenCount() const override { return 1; }
  UIElementPtr VisualChild(std::size_t index) const override { return index == 0 ? scroll_viewer_ : nullptr; }

 protected:
  void OnItemsChanged(const foundation::VectorChangedEventArgs& e) override;
  void OnItemTemplateChanged() override;

 private:
  bool InViewport(std::uint32_t index) const;
  ListViewItemPtr BuildRow();
  // The row for the item at index, built and given its item.
  ListViewItemPtr BuildRowFor(std::uint32_t index);
  // Leaves a place without a row for the item at index (its row is due) and
  // asks for a layout pass.
  ListViewItemPtr DueRow();
  void ScheduleLayout();
  // Builds the due rows; answers whether it built any.
  bool RealizeDueRows();
  // The row at a place of rows_, built now if it is due.
  const ListViewItemPtr& RowAt(std::size_t place);
  void ResetRows();
  // Drops a row; a viewport row (reuse) is kept as a spare for a later item.
  void ReleaseRow(ListViewItemPtr& row, bool reuse = true);
  void ReleaseFront();
  void ReleaseBack();
  // Keeps the row of an item that left the viewport aside until the pass.
  void Park(ListViewItemPtr& row);
  void ReleaseParked();
  void RowsInserted(std::uint32_t index);
  void RowsRemoved(std::uint32_t index);
  void RowsMoved(std::uint32_t from, std::uint32_t to);
  // One past the last position the rows cover.
  std::uint32_t WindowEnd() const { return viewport_first_ + static_cast<std::uint32_t>(rows_.size()); }

  bool item_click_enabled_ = false;
  ListViewSelectionMode selection_mode_ = ListViewSelectionMode::Single;
  double row_height_ = 48.0;
  std::uint32_t viewport_first_ = 0;
  std::uint32_t viewport_count_ = AllRows;
  std::uint64_t containers_created_ = 0;
  std::optional<std::pair<std::uint32_t, ScrollIntoViewAlignment>> last_scroll_into_view_;
  // The rows of the items at positions viewport_first_ on, one per item of
  // the viewport that the list holds: only the viewport has rows, so a
  // change costs the rows it touches, never a pass over every item. A null
  // entry is a row that is due (built by the layout pass or when read).
  std::deque<ListViewItemPtr> rows_;
  // How many entries of rows_ are due, and whether a layout pass is posted.
  std::size_t due_ = 0;
  bool layout_posted_ = false;
  // The rows set aside since the last pass, by their item.
  std::unordered_multimap<const foundation::Object*, ListViewItemPtr> parked_;
  // How many items the list knows of (its items source's size, change by
  // change).
  std::uint32_t known_size_ = 0;
  // Rows let go of, kept for the next items that need a row (as many as a viewport of rows that
  // all leave at once, at most).
  static constexpr std::size_t kSpareRows = 64;
  std::vector<ListViewItemPtr> spare_rows_;
  // The presenter's own rows.
  std::vector<ListViewItemPtr> presenter_rows_;
  mutable std::vector<ListViewItemPtr> visual_rows_;
  mutable bool visual_rows_dirty_ = true;
  ScrollViewerPtr scroll_viewer_;
  StackPanelPtr items_panel_;
  foundation::Event<const foundation::ObjectPtr&, const ItemClickEventArgs&> item_click_;
};

using ListViewPtr = std::shared_ptr<ListView>;

}  // namespace platform::xaml
