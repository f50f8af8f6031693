// The list order and the bar scale of the scan: the insertion of a new item
// at the front of its lists, its move to its place, and the rescale.

#include <algorithm>

#include "page/MainPage.h"

namespace vorta_scanner_free {

namespace {

constexpr std::uint64_t kResetMaxFloor = 10'000'000;

double wholeMebibytes(std::uint64_t bytes) {
  return static_cast<double>(bytes >> 20);
}

}  // namespace

// Each list carries a note that it is in non-increasing size order from its
// second position on, valid for the list's revision and the items' order
// epoch it was taken at. While it holds, sortTopVorta finds the head's place
// by binary search, which is where the walk from the front stops; without
// it, the list is checked once (and walked as it is when it is not in
// order). While the note holds, each item from the second position on also
// carries its size as its key in the list, so the search reads the list's
// own storage, not the items: the check writes every key, and each
// operation here writes the key of an item it moves behind the front. The note assumes the shown list holds
// the current folder's children in their list's order whenever the scan sorts it, as the view switch fills
// it.
namespace {

bool noteHolds(const vortaItemList& list) {
  const auto& note = list.UserNote();
  return note.valid && note.revision == list.Revision() && note.stamp == vortaItem::orderEpoch();
}

// Stores the size of the item at index as its key (the list may have been
// changed by those who heard of the last change).
void keepSize(vortaItemList& list, std::uint32_t index) {
  if (index < list.Size()) list.SetKeyAt(index, list.GetAt(index)->size());
}

void setNote(const vortaItemList& list, bool ordered, std::uint64_t epoch) {
  list.UserNote() = vortaItemList::Note{list.Revision(), epoch, ordered, false};
}

}  // namespace

void MainPage::insertAtFront(const vortaItemListPtr& list, const vortaItemPtr& item) {
  const std::uint64_t epoch = vortaItem::orderEpoch();
  const std::uint32_t n = list->Size();
  const bool ordered = n <= 1 || (noteHolds(*list) && list->GetAt(0)->size() >= list->GetAt(1)->size());
  const bool scaled = list == vortas->Items() && scaledRevision == list->Revision();
  list->InsertAt(0, item);
  // The former head may have grown at the front without a change of epoch.
  if (n >= 1) keepSize(*list, 1);
  setNote(*list, ordered, epoch);
  if (scaled) {
    scaledRevision = list->Revision();
    unscaled.push_back(item);
  }
}

void MainPage::addVortaToTop(const vortaItemPtr& item, const vortaItemListPtr& list) {
  insertAtFront(list, item);
  const vortaItem* parent = item->parent.peek();
  if (parent && parent == vortaCurrent.get()) insertAtFront(vortas->Items(), item);
}

void MainPage::sortTopVorta(const vortaItemListPtr& list) {
  const std::uint32_t n = list->Size();
  if (n < 2) return;
  const std::uint64_t epoch = vortaItem::orderEpoch();
  // Read only until the list changes.
  const vortaItem& head = *list->GetAt(0);
  bool ordered = noteHolds(*list);
  if (!ordered) {
    ordered = true;
    std::uint64_t previous = 0;
    for (std::uint32_t i = 1; i < n && ordered; ++i) {
      const std::uint64_t size = list->GetAt(i)->size();
      list->SetKeyAt(i, size);
      ordered = i == 1 || previous >= size;
      previous = size;
    }
  }
  std::uint32_t i = 1;
  if (ordered) {
    const std::uint64_t headSize = head.size();
    i = list->PartitionPointOfKeys(1, [&](std::uint64_t size) { return headSize <= size; });
  } else {
    while (i < list->Size() && head.size() <= list->GetAt(i)->size()) ++i;
  }
  const bool scaled = list == vortas->Items() && scaledRevision == list->Revision();
  if (i == list->Size()) {
    vortaItemPtr moving = list->GetAt(0);
    list->RemoveAt(0);
    list->Append(std::move(moving));
    keepSize(*list, n - 1);
  } else if (i > 1) {
    list->Move(0, i - 1);
    keepSize(*list, i - 1);
  }
  // Placed in a list in order, the head leaves it in order from the front.
  setNote(*list, ordered, epoch);
  if (scaled) scaledRevision = list->Revision();
}

void MainPage::resetMax() {
  const auto& visible = vortas->Items();
  const std::uint32_t n = visible->Size();
  std::uint64_t m = kResetMaxFloor;
  if (noteHolds(*visible)) {
    // In order from the second item on: the largest is the first or second.
    for (std::uint32_t i = 0; i < n && i < 2; ++i) m = std::max(m, visible->GetAt(i)->size());
  } else {
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint64_t size = visible->GetAt(i)->size();
      if (size > m) m = size;
    }
  }
  localMax = wholeMebibytes(m);
  if (scaledRevision == visible->Revision() && scaledMax == localMax) {
    // Every other item holds this scale already (only this operation sets
    // it), so only the new ones can change.
    for (const auto& item : unscaled) item->max(localMax);
  } else {
    for (std::uint32_t i = 0; i < n; ++i) visible->GetAt(i)->max(localMax);
  }
  unscaled.clear();
  scaledRevision = visible->Revision();
  scaledMax = localMax;
}

}  // namespace vorta_scanner_free
