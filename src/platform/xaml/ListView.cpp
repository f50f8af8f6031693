/*
 * Keeps one slot per item in rows_ and builds a row only for slots inside the viewport; the other
 * slots are null. List changes shift the slots first, then RealizeViewport builds and releases
 * rows to fit. A presenter can also create containers of its own, which live in presenter_rows_
 * outside the item slots. Both kinds are children of the items panel, which shows them through
 * RealizedContainers, so code that alters either list must set visual_rows_dirty_.
 */
#include "platform/xaml/ListView.h"

#include <algorithm>
#include <stdexcept>

namespace platform::xaml {

namespace {

// The items panel of a list: its visual children are the list's rows.
class ListViewRowsPanel final : public StackPanel {
 public:
  explicit ListViewRowsPanel(const ListView& list) : list_(&list) {}
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.ItemsStackPanel"; }
  std::size_t VisualChildrenCount() const override { return list_ ? list_->RealizedContainers().size() : 0; }
  // The index counts built rows, not items.
  UIElementPtr VisualChild(std::size_t index) const override {
    if (!list_) return nullptr;
    const auto& rows = list_->RealizedContainers();
    return index < rows.size() ? rows[index] : nullptr;
  }
  // The list is going away (someone may still hold the panel).
  void Detach() { list_ = nullptr; }

 private:
  const ListView* list_;
};

}  // namespace

ListView::ListView()
    : scroll_viewer_(std::make_shared<xaml::ScrollViewer>()),
      items_panel_(std::make_shared<ListViewRowsPanel>(*this)) {
  scroll_viewer_->Content(std::static_pointer_cast<foundation::Object>(items_panel_));
  UIElement::AttachChild(*this, *scroll_viewer_);
}

ListView::~ListView() {
  for (auto& row : rows_)
    if (row) UIElement::OrphanChild(*items_panel_, *row);
  for (auto& row : presenter_rows_) UIElement::OrphanChild(*items_panel_, *row);
  UIElement::OrphanChild(*this, *scroll_viewer_);
  // Comes last; from here on a panel still held elsewhere reports no children.
  static_cast<ListViewRowsPanel&>(*items_panel_).Detach();
}

// Rebuilt only when dirty. Slots {null, A, null, B} with presenter row P give {A, B, P}.
const std::vector<ListViewItemPtr>& ListView::RealizedContainers() const {
  if (visual_rows_dirty_) {
    visual_rows_.clear();
    for (const auto& row : rows_)
      if (row) visual_rows_.push_back(row);
    visual_rows_.insert(visual_rows_.end(), presenter_rows_.begin(), presenter_rows_.end());
    visual_rows_dirty_ = false;
  }
  return visual_rows_;
}

bool ListView::InViewport(std::uint32_t index) const {
  if (index < viewport_first_) return false;
  // Subtracting avoids the overflow that first + count could have. With first 3 and count 4, index
  // 6 gives 3 < 4 and is inside, while index 7 gives 4 < 4 and is outside.
  return index - viewport_first_ < viewport_count_;
}

// The caller stores the row and sets its data context. Without a template the row gets no content
// here.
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

// Empties the caller's slot but leaves it in place; erasing it is up to the caller.
void ListView::ReleaseRow(ListViewItemPtr& row) {
  if (!row) return;
  UIElement::OrphanChild(*items_panel_, *row);
  row->DetachBindings();
  row.reset();
  visual_rows_dirty_ = true;
}

void ListView::RealizeViewport() {
  const auto size = static_cast<std::uint32_t>(rows_.size());
  bool changed = false;
  for (std::uint32_t i = 0; i < size; ++i) {
    if (InViewport(i)) {
      if (!rows_[i]) {
        auto row = BuildRow();
        rows_[i] = row;
        visual_rows_dirty_ = true;
        changed = true;
        row->DataContext(Items().GetAt(i));
      }
    } else if (rows_[i]) {
      ReleaseRow(rows_[i]);
      changed = true;
    }
  }
  // One notification covers the whole pass, and none is sent when no row was built or released.
  if (changed) items_panel_->NotifyPresenter("Children");
}

void ListView::ResetRows() {
  for (auto& row : rows_) ReleaseRow(row);
  rows_.assign(Items().Size(), nullptr);
  visual_rows_dirty_ = true;
  // Sent here because RealizeViewport stays silent when the viewport holds no items, and the old
  // rows are gone either way.
  items_panel_->NotifyPresenter("Children");
  RealizeViewport();
}

void ListView::OnItemsChanged(const foundation::VectorChangedEventArgs& e) {
  using foundation::CollectionChange;
  switch (e.CollectionChange) {
    case CollectionChange::Reset:
      ResetRows();
      return;
    case CollectionChange::ItemInserted:
      if (e.Index > rows_.size()) break;
      // The new slot starts empty. With viewport 0 to 2, inserting at 1 turns {A, B, C} into {A,
      // null, B, C}; RealizeViewport then fills slot 1 and releases C, now at 3.
      rows_.insert(rows_.begin() + e.Index, nullptr);
      visual_rows_dirty_ = true;
      RealizeViewport();
      return;
    case CollectionChange::ItemRemoved:
      if (e.Index >= rows_.size()) break;
      ReleaseRow(rows_[e.Index]);
      rows_.erase(rows_.begin() + e.Index);
      visual_rows_dirty_ = true;
      items_panel_->NotifyPresenter("Children");
      RealizeViewport();
      return;
    case CollectionChange::ItemMoved: {
      if (e.OldIndex >= rows_.size() || e.Index >= rows_.size()) break;
      ListViewItemPtr moving = std::move(rows_[e.OldIndex]);
      rows_.erase(rows_.begin() + e.OldIndex);
      // Index is the position after the removal: moving 0 to 2 in {A, B, C} gives {B, C}, then {B,
      // C, A}.
      rows_.insert(rows_.begin() + e.Index, std::move(moving));
      visual_rows_dirty_ = true;
      items_panel_->NotifyPresenter("Children");
      RealizeViewport();
      return;
    }
    case CollectionChange::ItemChanged:
      if (e.Index >= rows_.size()) break;
      // The built row is reused with the new item. An empty slot needs nothing, as it reads the
      // item when it is built.
      if (rows_[e.Index]) rows_[e.Index]->DataContext(Items().GetAt(e.Index));
      return;
  }
  // A change that does not fit what the list knows: build the rows again.
  ResetRows();
}

void ListView::OnItemTemplateChanged() {
  ResetRows();
}

void ListView::SetViewport(std::uint32_t first, std::uint32_t count) {
  if (first == viewport_first_ && count == viewport_count_) return;
  viewport_first_ = first;
  viewport_count_ = count;
  RealizeViewport();
}

// Null means either past the end or outside the viewport.
ListViewItemPtr ListView::ContainerFromIndex(std::uint32_t index) const {
  return index < rows_.size() ? rows_[index] : nullptr;
}

ListViewItemPtr ListView::ContainerFromItem(const foundation::ObjectPtr& item) const {
  std::uint32_t index = 0;
  if (!Items().IndexOf(item, index)) return nullptr;
  return ContainerFromIndex(index);
}

// The row has no item until PrepareContainer is called, and it stays in the panel until
// ReleaseContainer.
ListViewItemPtr ListView::CreateContainer() {
  auto row = BuildRow();
  presenter_rows_.push_back(row);
  visual_rows_dirty_ = true;
  items_panel_->NotifyPresenter("Children");
  return row;
}

void ListView::PrepareContainer(const ListViewItemPtr& container, std::uint32_t index) {
  if (!container) throw std::invalid_argument("ListView: null container");
  // GetAt throws past the end, before the container is touched.
  container->DataContext(Items().GetAt(index));
}

void ListView::ClearContainer(const ListViewItemPtr& container) {
  if (container) container->DataContext(nullptr);
}

void ListView::ReleaseContainer(const ListViewItemPtr& container) {
  // Viewport rows are not in this list, so passing one, or null, changes nothing.
  auto it = std::find(presenter_rows_.begin(), presenter_rows_.end(), container);
  if (it == presenter_rows_.end()) return;
  ListViewItemPtr row = std::move(*it);
  presenter_rows_.erase(it);
  ReleaseRow(row);
  items_panel_->NotifyPresenter("Children");
}

void ListView::ScrollIntoView(const foundation::ObjectPtr& item, ScrollIntoViewAlignment alignment) {
  std::uint32_t index = 0;
  if (!Items().IndexOf(item, index)) return;
  last_scroll_into_view_ = std::make_pair(index, alignment);
  const double top = index * row_height_;
  const double offset = scroll_viewer_->VerticalOffset();
  const double viewport = scroll_viewer_->ViewportHeight();
  // Every row is taken to be row_height_ tall. At height 40, item 5 spans 200 to 240; with offset
  // 100 and viewport 120 the view ends at 220, so the row is not fully visible and the offset
  // becomes 200.
  const bool visible = top >= offset && top + row_height_ <= offset + viewport;
  if (alignment == ScrollIntoViewAlignment::Leading || !visible) scroll_viewer_->SetVerticalOffset(top);
  NotifyPresenter("ScrollIntoView");
}

bool ListView::PerformItemClick(std::uint32_t index) {
  // Fetched before the enabled check, so a bad index throws even when clicks are off.
  auto item = Items().GetAt(index);
  if (!item_click_enabled_ || !IsEnabled()) return false;
  // Also keeps the list alive while the handlers run, if it is owned by a shared_ptr.
  foundation::ObjectPtr self = weak_from_this().lock();
  item_click_(self, ItemClickEventArgs(item));
  return true;
}

}  // namespace platform::xaml
