/*
 * Keeps a window of row containers in step with a changing item list. A list or viewport change
 * does not build rows itself: a position that needs one gets a null entry in rows_, counted in
 * due_, and a layout is posted. The row is built when that layout runs, or sooner if it is read.
 * Rows pushed out of the window by list changes wait in parked_ under their item, so that a due
 * position can take them back; released rows may serve other items through spare_rows_. The number
 * of null entries in rows_ must match due_, and known_size_ must follow the list change by change.
 */
#include "platform/xaml/ListView.h"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/Dispatcher.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/TurnEnd.h"

namespace platform::xaml {

namespace {

// The items panel of a list: its visual children are the list's rows.
class ListViewRowsPanel final : public StackPanel {
 public:
  explicit ListViewRowsPanel(const ListView& list) : list_(&list) {}
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.ItemsStackPanel"; }
  // Asking for the count can build due rows, so a walk over the children meets finished rows.
  // After Detach the panel reports no children.
  std::size_t VisualChildrenCount() const override { return list_ ? list_->RealizedContainers().size() : 0; }
  UIElementPtr VisualChild(std::size_t index) const override {
    if (!list_) return nullptr;
    const auto& rows = list_->RealizedContainers();
    return index < rows.size() ? rows[index] : nullptr;
  }
  // The list is going away (someone may still hold the panel).
  void Detach() { list_ = nullptr; }

 private:
  // A plain pointer, since the list owns the panel: a shared one would make the two keep each
  // other alive.
  const ListView* list_;
};

}  // namespace

ListView::ListView()
    : scroll_viewer_(std::make_shared<xaml::ScrollViewer>()),
      items_panel_(std::make_shared<ListViewRowsPanel>(*this)) {
  scroll_viewer_->Content(std::static_pointer_cast<foundation::Object>(items_panel_));
  UIElement::AttachChild(*this, *scroll_viewer_);
}

// Rows, panel and scroll viewer are shared and may outlive the list, so their links are cut here
// by hand. Null entries in rows_ are due rows that were not built.
ListView::~ListView() {
  for (auto& row : rows_)
    if (row) UIElement::OrphanChild(*items_panel_, *row);
  for (auto& [item, row] : parked_) UIElement::OrphanChild(*items_panel_, *row);
  for (auto& row : presenter_rows_) UIElement::OrphanChild(*items_panel_, *row);
  UIElement::OrphanChild(*this, *scroll_viewer_);
  static_cast<ListViewRowsPanel&>(*items_panel_).Detach();
}

// Parked rows also trigger the work, because they are still attached to the panel but belong to no
// position. The result is a cached copy, the window's rows followed by the presenter's own, copied
// again after visual_rows_dirty_ is set; whoever changes rows_ or presenter_rows_ must set that
// flag.
const std::vector<ListViewItemPtr>& ListView::RealizedContainers() const {
  // The list is never made const; reading its rows builds the due ones.
  if (due_ > 0 || !parked_.empty()) const_cast<ListView*>(this)->RealizeDueRows();
  if (visual_rows_dirty_) {
    visual_rows_.assign(rows_.begin(), rows_.end());
    visual_rows_.insert(visual_rows_.end(), presenter_rows_.begin(), presenter_rows_.end());
    visual_rows_dirty_ = false;
  }
  return visual_rows_;
}

// Subtracting after the first test avoids the overflow that first + count could have: with first 5
// and the largest 32-bit count, the sum would wrap to 4 and shut out position 5.
bool ListView::InViewport(std::uint32_t index) const {
  if (index < viewport_first_) return false;
  return index - viewport_first_ < viewport_count_;
}

ListViewItemPtr ListView::BuildRow() {
  auto row = std::make_shared<ListViewItem>();
  if (ItemTemplate()) {
    if (auto content = ItemTemplate()->LoadContent())
      row->Content(std::static_pointer_cast<foundation::Object>(content));
  }
  UIElement::AttachChild(*items_panel_, *row);
  ++containers_created_;
  return row;
}

// Takes a spare row before building a new one. ReleaseRow detached the spare's bindings but left
// its data context, which is why the same item may turn up on it again.
ListViewItemPtr ListView::BuildRowFor(std::uint32_t index) {
  auto item = Items().GetAt(index);
  if (!spare_rows_.empty()) {
    // A row let go of earlier takes the item: its elements, and the page's handlers on them, stay.
    auto row = std::move(spare_rows_.back());
    spare_rows_.pop_back();
    UIElement::AttachChild(*items_panel_, *row);
    visual_rows_dirty_ = true;
    if (row->DataContext() == item)
      row->InheritedDataContextChanged();  // the same item again: its bindings follow it again
    else
      row->DataContext(std::move(item));
    return row;
  }
  auto row = BuildRow();
  visual_rows_dirty_ = true;
  row->DataContext(std::move(item));
  return row;
}

// Returns the null entry that stands for a row still to be built. The caller must put it into
// rows_, or due_ no longer matches the null entries there.
ListViewItemPtr ListView::DueRow() {
  ++due_;
  visual_rows_dirty_ = true;
  ScheduleLayout();
  return nullptr;
}

// Posts one layout however many changes ask for it. Without a dispatcher, or while no shared
// pointer owns the list, nothing is posted and due rows wait until they are read.
void ListView::ScheduleLayout() {
  if (layout_posted_) return;
  auto dispatcher = foundation::Services::find<foundation::IDispatcher>();
  if (!dispatcher) return;
  std::weak_ptr<foundation::Object> weak = weak_from_this();
  if (weak.expired()) return;
  layout_posted_ = true;
  dispatcher->post([weak] {
    auto list = std::static_pointer_cast<ListView>(weak.lock());
    if (!list) return;
    // Cleared before the layout, so that a change made while rows are being built can post another
    // one.
    list->layout_posted_ = false;
    list->UpdateLayout();
  });
}

void ListView::UpdateLayout() {
  if (RealizeDueRows()) items_panel_->NotifyPresenter("Children");
}

// Due rows are built before the parked ones are released, which gives a due position the chance to
// reclaim its item's row. The loop ends early once due_ reaches zero.
bool ListView::RealizeDueRows() {
  const bool built = due_ > 0;
  for (std::size_t place = 0; place < rows_.size() && due_ > 0; ++place) RowAt(place);
  ReleaseParked();
  return built;
}

// Fills a due place on first use. With viewport_first_ 10, place 3 stands for item 13; if that
// item's row is parked it returns with its elements and bindings untouched, otherwise a spare or
// new row is used.
const ListViewItemPtr& ListView::RowAt(std::size_t place) {
  auto& row = rows_[place];
  if (!row) {
    const std::uint32_t index = viewport_first_ + static_cast<std::uint32_t>(place);
    auto item = Items().GetAt(index);
    auto kept = parked_.find(item.get());
    if (kept != parked_.end()) {
      row = std::move(kept->second);
      parked_.erase(kept);
      visual_rows_dirty_ = true;
    } else {
      row = BuildRowFor(index);
    }
    --due_;
  }
  return row;
}

// Leaves row null in each case. When row is an entry of rows_, the caller must remove that entry
// afterwards, since the null left behind is not counted in due_.
void ListView::ReleaseRow(ListViewItemPtr& row, bool reuse) {
  if (!row) {
    // A due row goes before it was built.
    --due_;
    visual_rows_dirty_ = true;
    return;
  }
  UIElement::OrphanChild(*items_panel_, *row);
  row->DetachBindings();
  if (reuse && spare_rows_.size() < kSpareRows)
    spare_rows_.push_back(std::move(row));
  else
    row.reset();
  visual_rows_dirty_ = true;
}

void ListView::ReleaseFront() {
  Park(rows_.front());
  rows_.pop_front();
}

void ListView::ReleaseBack() {
  Park(rows_.back());
  rows_.pop_back();
}

// Sets a row aside without detaching it or its bindings, because a later change in the same turn
// may bring its item back. The posted layout releases it if nothing has claimed it. A due entry
// has nothing to keep, so it just lowers due_.
void ListView::Park(ListViewItemPtr& row) {
  if (!row) {
    ReleaseRow(row);
    return;
  }
  // Read before the row is moved away; the item's address is the key that RowAt looks up.
  const auto* item = row->DataContext().get();
  parked_.emplace(item, std::move(row));
  visual_rows_dirty_ = true;
  ScheduleLayout();
}

void ListView::ReleaseParked() {
  // The map is emptied first, so that code run by releasing a row does not find rows that are
  // already on their way out.
  auto parked = std::move(parked_);
  parked_.clear();
  for (auto& [item, row] : parked) ReleaseRow(row);
}

// Rows are released from last to first. Spares are taken from the back, so with nothing parked and
// room for all of them, the old first row is the first to be reused.
void ListView::ResetRows() {
  while (!rows_.empty()) {
    ReleaseRow(rows_.back());
    rows_.pop_back();
  }
  ReleaseParked();
  visual_rows_dirty_ = true;
  items_panel_->NotifyPresenter("Children");
  known_size_ = Items().Size();
  bool changed = false;
  // Stops at the end of the list or of the viewport: with 5 items, first 3 and count 10, positions
  // 3 and 4 become due.
  for (std::uint32_t i = viewport_first_; i < known_size_ && InViewport(i); ++i) {
    rows_.push_back(DueRow());
    changed = true;
  }
  if (changed) items_panel_->NotifyPresenter("Children");
}

// In the three changes below, rows are built and released in the order of
// their positions, the item's row staying with its item while it is in the
// viewport.

void ListView::RowsInserted(std::uint32_t index) {
  ++known_size_;
  if (viewport_count_ == 0) return;
  const std::uint32_t first = viewport_first_;
  const std::uint32_t end = WindowEnd();
  bool changed = true;
  if (index <= first) {
    // The item now at the first position is new to the viewport.
    if (first < known_size_) {
      // With first 10, an insert at 4 pushes the item from 9 to 10, so the window gains a row in
      // front and, if it was full, loses its last.
      rows_.push_front(DueRow());
    } else {
      changed = false;
    }
  } else if (index < end) {
    rows_.insert(rows_.begin() + (index - first), DueRow());
  } else if (index == end && rows_.size() < viewport_count_) {
    // An item appended right behind the last row gets one only while the viewport still has room.
    rows_.push_back(DueRow());
  } else {
    changed = false;
  }
  if (rows_.size() > viewport_count_) ReleaseBack();
  if (changed) items_panel_->NotifyPresenter("Children");
}

// The end is taken from the window before the removal. With rows 10 to 14 and 20 items, removing
// 12 moves 13 and 14 up and makes position 14 due; with 15 items nothing follows, as 14 < 14
// fails, and the window shrinks by one.
void ListView::RowsRemoved(std::uint32_t index) {
  --known_size_;
  items_panel_->NotifyPresenter("Children");
  const std::uint32_t first = viewport_first_;
  const std::uint32_t end = WindowEnd();
  if (rows_.empty() || index >= end) return;
  if (index < first) {
    // The removed item lay before the window, so the first row's item has slipped out to position
    // first - 1.
    ReleaseFront();
  } else {
    ReleaseRow(rows_[index - first]);
    rows_.erase(rows_.begin() + (index - first));
  }
  // The item after the viewport's last row moves up into it.
  if (end - 1 < known_size_) rows_.push_back(DueRow());
  items_panel_->NotifyPresenter("Children");
}

// The target index counts after the item has been taken out: moving 0 to 2 in A B C D gives B C A
// D. A move that crosses the window's edge drops one row and makes one due, so the number of rows
// stays the same.
void ListView::RowsMoved(std::uint32_t from, std::uint32_t to) {
  items_panel_->NotifyPresenter("Children");
  const std::uint32_t first = viewport_first_;
  const std::uint32_t end = WindowEnd();
  const auto in = [&](std::uint32_t i) { return i >= first && i < end; };
  bool changed = true;
  if (in(from) && in(to)) {
    // A due entry moves along as null, and due_ stays right without being touched.
    ListViewItemPtr moving = std::move(rows_[from - first]);
    rows_.erase(rows_.begin() + (from - first));
    rows_.insert(rows_.begin() + (to - first), std::move(moving));
    visual_rows_dirty_ = true;
    changed = false;
  } else if (in(from)) {
    ListViewItemPtr moving = std::move(rows_[from - first]);
    rows_.erase(rows_.begin() + (from - first));
    if (to > from) {
      rows_.push_back(DueRow());
      Park(moving);
    } else {
      Park(moving);
      rows_.push_front(DueRow());
    }
  } else if (in(to)) {
    if (from < first) {
      // With rows 10 to 14, moving 3 to 12 shifts items 10 to 12 down by one: the row of 10
      // leaves, those of 11 and 12 take its place and the next, and the moved item becomes due at
      // 12.
      ReleaseFront();
      rows_.insert(rows_.begin() + (to - first), DueRow());
    } else {
      rows_.insert(rows_.begin() + (to - first), DueRow());
      ReleaseBack();
    }
  } else if (!rows_.empty() && from < first && to >= end) {
    // The item jumps over the whole window, which shifts by one. The test for empty rows_ matters,
    // as there would be no front row to release.
    ReleaseFront();
    rows_.push_back(DueRow());
  } else if (!rows_.empty() && from >= end && to < first) {
    rows_.push_front(DueRow());
    ReleaseBack();
  } else {
    changed = false;
  }
  if (changed) items_panel_->NotifyPresenter("Children");
}

// Indexes are checked against known_size_, the size before this change. An insert may equal it, as
// an append does; the other changes must lie below it.
void ListView::OnItemsChanged(const foundation::VectorChangedEventArgs& e) {
  using foundation::CollectionChange;
  switch (e.CollectionChange) {
    case CollectionChange::Reset:
      ResetRows();
      return;
    case CollectionChange::ItemInserted:
      if (e.Index > known_size_) break;
      RowsInserted(e.Index);
      return;
    case CollectionChange::ItemRemoved:
      if (e.Index >= known_size_ || known_size_ == 0) break;
      RowsRemoved(e.Index);
      return;
    case CollectionChange::ItemMoved:
      if (e.OldIndex >= known_size_ || e.Index >= known_size_) break;
      RowsMoved(e.OldIndex, e.Index);
      return;
    case CollectionChange::ItemChanged:
      if (e.Index >= known_size_) break;
      // A due row takes its item when it is built.
      if (e.Index >= viewport_first_ && e.Index < WindowEnd()) {
        if (const auto& row = rows_[e.Index - viewport_first_]) row->DataContext(Items().GetAt(e.Index));
      }
      return;
  }
  // A change that does not fit what the list knows: build the rows again.
  ResetRows();
}

void ListView::OnItemTemplateChanged() {
  spare_rows_.clear();
  ResetRows();
  spare_rows_.clear();  // rows of the old template
}

// With rows 0 to 4, a viewport of first 3 and count 5 releases 0 to 2, keeps 3 and 4 and makes 5
// to 7 due. Rows that leave are released at once instead of parked, so the due ones can reuse them
// as spares.
void ListView::SetViewport(std::uint32_t first, std::uint32_t count) {
  if (first == viewport_first_ && count == viewport_count_) return;
  const std::uint32_t old_first = viewport_first_;
  std::deque<ListViewItemPtr> old = std::move(rows_);
  rows_.clear();
  viewport_first_ = first;
  viewport_count_ = count;
  const std::uint32_t old_end = old_first + static_cast<std::uint32_t>(old.size());
  std::uint32_t new_end = first;
  while (new_end < known_size_ && InViewport(new_end)) ++new_end;
  // Positions in order: keep the rows in both, release the old ones, build
  // the new ones.
  bool changed = false;
  const std::uint32_t lo = std::min(old_first, first);
  const std::uint32_t hi = std::max(old_end, new_end);
  for (std::uint32_t i = lo; i < hi; ++i) {
    const bool was = i >= old_first && i < old_end;
    const bool is = i >= first && i < new_end;
    if (was && is) {
      // Due entries are carried over as null and remain counted in due_.
      rows_.push_back(std::move(old[i - old_first]));
    } else if (was) {
      ReleaseRow(old[i - old_first]);
      changed = true;
    } else if (is) {
      rows_.push_back(DueRow());
      changed = true;
    }
  }
  visual_rows_dirty_ = true;
  if (changed) items_panel_->NotifyPresenter("Children");
}

ListViewItemPtr ListView::ContainerFromIndex(std::uint32_t index) const {
  if (index < viewport_first_ || index >= WindowEnd()) return nullptr;
  // The list is never made const; reading a due row builds it.
  return const_cast<ListView*>(this)->RowAt(index - viewport_first_);
}

// Null means either that the item is not in the list or that it lies outside the viewport.
ListViewItemPtr ListView::ContainerFromItem(const foundation::ObjectPtr& item) const {
  std::uint32_t index = 0;
  if (!Items().IndexOf(item, index)) return nullptr;
  return ContainerFromIndex(index);
}

// Makes a row that the caller manages, apart from the viewport window. It has no item until
// PrepareContainer, and list changes do not update it, so it must be prepared again when its
// position gets another item.
ListViewItemPtr ListView::CreateContainer() {
  auto row = BuildRow();
  presenter_rows_.push_back(row);
  visual_rows_dirty_ = true;
  items_panel_->NotifyPresenter("Children");
  return row;
}

void ListView::PrepareContainer(const ListViewItemPtr& container, std::uint32_t index) {
  if (!container) throw std::invalid_argument("ListView: null container");
  container->DataContext(Items().GetAt(index));
}

void ListView::ClearContainer(const ListViewItemPtr& container) {
  if (container) container->DataContext(nullptr);
}

void ListView::ReleaseContainer(const ListViewItemPtr& container) {
  auto it = std::find(presenter_rows_.begin(), presenter_rows_.end(), container);
  if (it == presenter_rows_.end()) return;
  ListViewItemPtr row = std::move(*it);
  presenter_rows_.erase(it);
  // Passing false drops the row instead of keeping it as a spare.
  ReleaseRow(row, false);
  items_panel_->NotifyPresenter("Children");
}

// Positions are computed from one height for all rows. With height 40, index 10 spans 400 to 440:
// at offset 200 and viewport 300 it is fully visible and stays put unless Leading is asked for,
// while at offset 0 the view scrolls to 400. A partly visible row counts as not visible.
void ListView::ScrollIntoView(const foundation::ObjectPtr& item, ScrollIntoViewAlignment alignment) {
  std::uint32_t index = 0;
  if (!Items().IndexOf(item, index)) return;
  last_scroll_into_view_ = std::make_pair(index, alignment);
  const double top = index * row_height_;
  const double offset = scroll_viewer_->VerticalOffset();
  const double viewport = scroll_viewer_->ViewportHeight();
  const bool visible = top >= offset && top + row_height_ <= offset + viewport;
  if (alignment == ScrollIntoViewAlignment::Leading || !visible) scroll_viewer_->SetVerticalOffset(top);
  NotifyPresenter("ScrollIntoView");
}

// The item is fetched first, so a bad index throws even when clicks are disabled. The result tells
// whether the click was raised, not whether a handler was there.
bool ListView::PerformItemClick(std::uint32_t index) {
  auto item = Items().GetAt(index);
  if (!item_click_enabled_ || !IsEnabled()) return false;
  foundation::ObjectPtr self = weak_from_this().lock();
  foundation::TurnScope turn;  // as a button's click
  item_click_(self, ItemClickEventArgs(item));
  return true;
}

}  // namespace platform::xaml
