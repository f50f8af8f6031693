// The scan engine: the paged, depth-first folder walk, the list order and the
// bar scale.

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "page/MainPage.h"
#include "platform/xaml/VisualTreeHelper.h"

namespace vorta_scanner_free {

namespace foundation = platform::foundation;
namespace storage = platform::storage;
namespace xaml = platform::xaml;

namespace {

constexpr std::uint32_t kStepSize = 10;
constexpr std::uint64_t kResetMaxFloor = 10'000'000;

double wholeMebibytes(std::uint64_t bytes) {
  return static_cast<double>(bytes >> 20);
}

// The size a property map holds under "System.Size"; none when the map, the
// entry or its value is missing or is not an unsigned 64-bit integer.
std::optional<std::uint64_t> sizeOf(const foundation::PropertyMapPtr& map) {
  if (!map) return std::nullopt;
  auto entry = map->find("System.Size");
  if (entry == map->end()) return std::nullopt;
  if (const auto* bytes = std::get_if<std::uint64_t>(&entry->second)) return *bytes;
  return std::nullopt;
}

}  // namespace

bool MainPage::cancelRequested(const vortaItemPtr& vortaParent) const {
  return scanCanceled || vortaParent->scancancel();
}

foundation::IAsyncAction MainPage::scanFolder(StorageFolderPtr folder, vortaItemPtr vortaParent) {
  if (vortaParent->scanned()) co_return;

  vortaParent->storageFolder = folder;
  vortaParent->path(folder->Path());
  vortaParent->name(folder->Name());
  vortaParent->size(0);
  vortaParent->count(0);
  vortaParent->scanning(true);

  // A folder whose listing fails, or a file whose size cannot be read, leaves
  // the folder incomplete; the scan goes on with what it can read.
  bool incomplete = false;

  storage::StorageFileQueryResultPtr queryResult;
  try {
    std::vector<std::string> filter{"*"};
    std::vector<std::string> prefetch{"System.Size"};
    storage::QueryOptions options(storage::CommonFileQuery::DefaultQuery, std::move(filter));
    options.IndexerOption_(storage::IndexerOption::UseIndexerWhenAvailable);
    options.SetPropertyPrefetch(storage::PropertyPrefetchOptions::BasicProperties, std::move(prefetch));
    queryResult = folder->CreateFileQueryWithOptions(options);
  } catch (const std::exception&) {
    incomplete = true;
  }

  std::uint32_t index = 0;
  const std::uint32_t stepSize = kStepSize;
  bool bumpToTop = false;

  std::vector<StorageFilePtr> files;
  if (queryResult) {
    try {
      files = co_await queryResult->GetFilesAsync(index, stepSize);
    } catch (const foundation::OperationAbandoned&) {
      throw;
    } catch (const std::exception&) {
      incomplete = true;
    }
    index += stepSize;
  }

  while (!files.empty()) {
    // The next page is asked for before this one is worked through.
    IAsyncOperation<std::vector<StorageFilePtr>> fileTask;
    bool nextPageFailed = false;
    try {
      fileTask = queryResult->GetFilesAsync(index, stepSize);
    } catch (const std::exception&) {
      nextPageFailed = true;
    }

    for (const StorageFilePtr& file : files) {
      if (cancelRequested(vortaParent)) continue;

      std::optional<std::uint64_t> bytes;
      try {
        auto properties = file->Properties();
        if (properties) {
          std::vector<std::string> names{"System.Size"};
          bytes = sizeOf(co_await properties->RetrievePropertiesAsync(std::move(names)));
        }
      } catch (const foundation::OperationAbandoned&) {
        throw;
      } catch (const std::exception&) {
        bytes.reset();
      }
      if (!bytes) {
        // The file is skipped: it gets no item and adds nothing.
        if (!vortaParent->scanincomplete()) vortaParent->scanincomplete(true);
        continue;
      }

      auto item = std::make_shared<vortaItem>();
      item->storageFile = file;
      item->parent = vortaParent;
      item->size(*bytes);
      if (wholeMebibytes(item->size()) > item->max()) invalidateMax(item);
      item->name(file->Name());
      vortaParent->count(vortaParent->count() + 1);

      if (vortaParent == vortaCurrent) bumpToTop = isListViewScrolledToTop();
      addVortaToTop(item, vortaParent->Items());
      sortTopVorta(vortaParent->Items());
      if (vortaParent == vortaCurrent) {
        sortTopVorta(vortas->Items());
        if (bumpToTop) scrollListViewToTop();
      }
    }

    if (!cancelRequested(vortaParent)) {
      if (nextPageFailed) {
        files.clear();
      } else {
        try {
          files = co_await fileTask;
        } catch (const foundation::OperationAbandoned&) {
          throw;
        } catch (const std::exception&) {
          nextPageFailed = true;
          files.clear();
        }
      }
      if (nextPageFailed) incomplete = true;
    }
    index += stepSize;
    if (cancelRequested(vortaParent)) break;
  }

  if (incomplete && !vortaParent->scanincomplete()) vortaParent->scanincomplete(true);
  incomplete = false;

  if (cancelRequested(vortaParent)) co_return;

  std::vector<StorageFolderPtr> subfolders;
  try {
    subfolders = co_await folder->GetFoldersAsync();
  } catch (const foundation::OperationAbandoned&) {
    throw;
  } catch (const std::exception&) {
    incomplete = true;
  }
  if (incomplete && !vortaParent->scanincomplete()) vortaParent->scanincomplete(true);

  for (const StorageFolderPtr& subfolder : subfolders) {
    if (cancelRequested(vortaParent)) continue;

    auto item = std::make_shared<vortaItem>();
    item->Items(std::make_shared<vortaItemList>());
    item->parent = vortaParent;

    if (vortaParent == vortaCurrent) bumpToTop = isListViewScrolledToTop();
    addVortaToTop(item, vortaParent->Items());
    if (bumpToTop) scrollListViewToTop();

    co_await scanFolder(subfolder, item);

    sortTopVorta(vortaParent->Items());
    if (vortaParent == vortaCurrent) {
      sortTopVorta(vortas->Items());
      if (bumpToTop) scrollListViewToTop();
    }
  }

  if (vortaCustom) vortaCustom->updateSize();
  resetMax();
  vortaParent->scanning(false);
  vortaParent->scanned(true);
}

// Each list carries a note that it is in non-increasing size order from its
// second position on, valid for the list's revision and the items' order
// epoch it was taken at. While it holds, sortTopVorta finds the head's place
// by binary search, which is where the walk from the front stops; without
// it, the list is checked once (and walked as it is when it is not in
// order). The note assumes the shown list holds the current folder's
// children in their list's order whenever the scan sorts it, as the view
// switch fills it.
namespace {

bool noteHolds(const vortaItemList& list) {
  const auto& note = list.UserNote();
  return note.valid && note.revision == list.Revision() && note.stamp == vortaItem::orderEpoch();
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
  setNote(*list, ordered, epoch);
  if (scaled) {
    scaledRevision = list->Revision();
    unscaled.push_back(item);
  }
}

void MainPage::addVortaToTop(const vortaItemPtr& item, const vortaItemListPtr& list) {
  insertAtFront(list, item);
  auto parent = item->parent.lock();
  if (parent && parent == vortaCurrent) insertAtFront(vortas->Items(), item);
}

void MainPage::sortTopVorta(const vortaItemListPtr& list) {
  const std::uint32_t n = list->Size();
  if (n < 2) return;
  const std::uint64_t epoch = vortaItem::orderEpoch();
  const vortaItemPtr head = list->GetAt(0);
  bool ordered = noteHolds(*list);
  if (!ordered) {
    ordered = true;
    for (std::uint32_t i = 2; i < n && ordered; ++i)
      ordered = list->GetAt(i - 1)->size() >= list->GetAt(i)->size();
  }
  std::uint32_t i = 1;
  if (ordered) {
    const std::uint64_t headSize = head->size();
    i = list->PartitionPoint(1, [&](const vortaItemPtr& item) { return headSize <= item->size(); });
  } else {
    while (i < list->Size() && head->size() <= list->GetAt(i)->size()) ++i;
  }
  const bool scaled = list == vortas->Items() && scaledRevision == list->Revision();
  if (i == list->Size()) {
    list->RemoveAt(0);
    list->Append(head);
  } else if (i > 1) {
    list->Move(0, i - 1);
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

void MainPage::invalidateMax(const vortaItemPtr& item) {
  vortaItemPtr p = item;
  while (p) {
    vortaItemPtr parent = p->parent.lock();
    if (parent == vortaCurrent) {
      if (wholeMebibytes(p->size()) > localMax) resetMax();
      return;
    }
    p = std::move(parent);
  }
}

bool MainPage::isListViewScrolledToTop() {
  auto scrollViewer = GetScrollViewer(vortaView);
  // A list without a scroll viewer cannot be scrolled: it counts as not at
  // its top, so nothing asks it to scroll.
  if (!scrollViewer) return false;
  return scrollViewer->VerticalOffset() < 5.0;
}

void MainPage::scrollListViewToTop() {
  const auto& items = vortaView->Items();
  if (items.Size() >= 1) vortaView->ScrollIntoView(items.GetAt(0), xaml::ScrollIntoViewAlignment::Leading);
}

xaml::ScrollViewerPtr MainPage::GetScrollViewer(const xaml::DependencyObjectPtr& e) {
  if (!e) return nullptr;
  if (auto scrollViewer = std::dynamic_pointer_cast<xaml::ScrollViewer>(e)) return scrollViewer;
  for (std::int32_t c = 0; c < xaml::VisualTreeHelper::GetChildrenCount(e); ++c) {
    if (auto r = GetScrollViewer(xaml::VisualTreeHelper::GetChild(e, c))) return r;
  }
  return nullptr;
}

}  // namespace vorta_scanner_free
