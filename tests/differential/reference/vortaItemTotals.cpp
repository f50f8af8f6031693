// The reference for the differential test: the item's setters and
// recomputations as they were before the recomputations took their
// shortcuts (the setters climbing every ancestor, updateSize walking the
// whole subtree, updateParentSize re-adding every sibling). The reference
// copy of the page is built with this file in place of
// src/model/vortaItemTotals.cpp.

#include "model/vortaItem.h"

namespace vorta_scanner_free {

vortaItem::~vortaItem() = default;

// The gate (vortaItem.cpp) reads the count of subscribers that these keep.
platform::foundation::event_token vortaItem::PropertyChanged(
    const platform::foundation::PropertyChangedEventHandler& handler) {
  const auto token = _propertyChanged.add(handler);
  _subscribers.fetch_add(1);
  return token;
}

void vortaItem::PropertyChanged(platform::foundation::event_token token) {
  if (_propertyChanged.remove(token)) _subscribers.fetch_sub(1);
}

void vortaItem::Items(vortaItemListPtr items) {
  _items = std::move(items);
}

void vortaItem::live(bool value) {
  _live = value;
  if (value) raiseNine();
}

void vortaItem::size(std::uint64_t value) {
  const std::uint64_t old = _size;
  if (old == value) return;
  if (auto p = parent.lock()) p->size(p->_size - old + value);  // modulo 2^64
  _size = value;
  raiseSize();
}

void vortaItem::count(std::int32_t value) {
  const std::int32_t old = _count;
  if (old == value) return;
  if (auto p = parent.lock()) {
    // 32-bit two's complement, wrapping on overflow.
    const auto next = static_cast<std::uint32_t>(p->_count) - static_cast<std::uint32_t>(old) +
                      static_cast<std::uint32_t>(value);
    p->count(static_cast<std::int32_t>(next));
  }
  _count = value;
  raise("count");
  raise("nametext");
  raise("grouptext");
}

void vortaItem::scanning(bool value) {
  _scanning = value;
  if (auto p = parent.lock()) p->scanning(value);
  raise("scanning");
  raise("buttonvisibility");
}

void vortaItem::scanincomplete(bool value) {
  _scanincomplete = value;
  if (auto p = parent.lock()) p->scanincomplete(value);
  raise("scanincomplete");
}

void vortaItem::raiseSize() {
  raise("size");
  raise("displaysize");
  raise("sizetext");
  raise("color");
  if (_live && displaysize() > _max) raise("maxinvalidated");
}

void vortaItem::updateSize() {
  const vortaItemListPtr items = _items;
  if (!items || items->empty()) return;
  _live = false;
  size(0);
  for (std::uint32_t i = 0; i < items->Size(); ++i) {
    const vortaItemPtr child = items->GetAt(i);
    if (!child) continue;
    child->updateSize();
    size(child->_size + _size);
  }
  live(true);
}

void vortaItem::updateParentSize() {
  const vortaItemPtr p = parent.lock();
  if (!p) return;
  _live = false;
  p->size(0);
  if (const vortaItemListPtr siblings = p->_items) {
    for (std::uint32_t i = 0; i < siblings->Size(); ++i) {
      const vortaItemPtr sibling = siblings->GetAt(i);
      if (sibling) p->size(p->_size + sibling->_size);
    }
  }
  p->updateParentSize();
  live(true);
}

}  // namespace vorta_scanner_free
