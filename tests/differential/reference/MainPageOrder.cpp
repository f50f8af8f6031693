// The reference for the differential test: the list order and the bar scale
// as they were before they took their shortcuts (sortTopVorta walking from
// the front, resetMax passing over the whole shown list). The reference copy
// of the page is built with this file in place of src/page/MainPageOrder.cpp.

#include "page/MainPage.h"

namespace vorta_scanner_free {

namespace {

constexpr std::uint64_t kResetMaxFloor = 10'000'000;

double wholeMebibytes(std::uint64_t bytes) {
  return static_cast<double>(bytes >> 20);
}

}  // namespace

void MainPage::addVortaToTop(const vortaItemPtr& item, const vortaItemListPtr& list) {
  list->InsertAt(0, item);
  auto parent = item->parent.lock();
  if (parent && parent == vortaCurrent) vortas->Items()->InsertAt(0, item);
}

void MainPage::sortTopVorta(const vortaItemListPtr& list) {
  if (list->Size() < 2) return;
  const vortaItemPtr head = list->GetAt(0);
  std::uint32_t i = 1;
  while (i < list->Size() && head->size() <= list->GetAt(i)->size()) ++i;
  if (i == list->Size()) {
    list->RemoveAt(0);
    list->Append(head);
  } else if (i > 1) {
    list->Move(0, i - 1);
  }
}

void MainPage::resetMax() {
  const auto& visible = vortas->Items();
  std::uint64_t m = kResetMaxFloor;
  for (std::uint32_t i = 0; i < visible->Size(); ++i) {
    const std::uint64_t size = visible->GetAt(i)->size();
    if (size > m) m = size;
  }
  localMax = wholeMebibytes(m);
  for (std::uint32_t i = 0; i < visible->Size(); ++i) visible->GetAt(i)->max(localMax);
}

}  // namespace vorta_scanner_free
