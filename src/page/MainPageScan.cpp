// The scan engine: the paged, depth-first folder walk, the list order and the
// bar scale.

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

// Rounds down: 1,048,575 bytes give 0 and 1,572,864 give 1. The items' max and localMax are kept
// in this unit, so a size must pass through here before it is compared with them.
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

// In the handler of a failed wait of the scan: a failure of the platform
// returns, and the caller marks what it was reading incomplete while the scan
// goes on; an abandoned operation (or anything that is no failure of the
// platform) goes on up and ends the scan.
void rethrowUnlessReadFailure() {
  try {
    throw;
  } catch (const foundation::OperationAbandoned&) {
    throw;
  } catch (const std::exception&) {
  }
}

}  // namespace

bool MainPage::cancelRequested(const vortaItemPtr& vortaParent) const {
  return scanCanceled || vortaParent->scancancel();
}

foundation::IAsyncAction MainPage::scanFolder(StorageFolderPtr folder, vortaItemPtr vortaParent) {
  if (vortaParent->scanned()) co_return;
  const Lifetime life = lifetime();

  vortaParent->storageFolder = folder;
  vortaParent->path(folder->Path());
  vortaParent->name(folder->Name());
  vortaParent->size(0);
  vortaParent->count(0);
  vortaParent->scanning(true);

  // A folder whose listing fails, or a file whose size cannot be read, leaves
  // the folder incomplete; the scan goes on with what it can read.
  bool incomplete = false;

  // ---- 1. The files, page by page: the next page is asked for before this
  // one's sizes are read.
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
  // Whether the shown list was at its top when an item last joined it; the
  // subfolders go on from what the files left.
  bool bumpToTop = false;

  std::vector<StorageFilePtr> files;
  if (queryResult) {
    try {
      files = co_await queryResult->GetFilesAsync(index, stepSize);
    } catch (...) {
      rethrowUnlessReadFailure();
      incomplete = true;
    }
    if (life.gone()) co_return;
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
      } catch (...) {
        rethrowUnlessReadFailure();
        bytes.reset();
      }
      if (life.gone()) co_return;
      if (!bytes) {
        // The file is skipped: it gets no item and adds nothing.
        if (!vortaParent->scanincomplete()) vortaParent->scanincomplete(true);
        continue;
      }
      addFileItem(file, *bytes, vortaParent, bumpToTop);
    }

    if (!cancelRequested(vortaParent)) {
      if (nextPageFailed) {
        files.clear();
      } else {
        try {
          files = co_await fileTask;
        } catch (...) {
          rethrowUnlessReadFailure();
          nextPageFailed = true;
          files.clear();
        }
        if (life.gone()) co_return;
      }
      if (nextPageFailed) incomplete = true;
    }
    index += stepSize;
    if (cancelRequested(vortaParent)) break;
  }

  if (incomplete && !vortaParent->scanincomplete()) vortaParent->scanincomplete(true);
  incomplete = false;

  if (cancelRequested(vortaParent)) co_return;

  // ---- 2. The subfolders, depth first: each is scanned to its end in turn.
  std::vector<StorageFolderPtr> subfolders;
  try {
    subfolders = co_await folder->GetFoldersAsync();
  } catch (...) {
    rethrowUnlessReadFailure();
    incomplete = true;
  }
  if (life.gone()) co_return;
  if (incomplete && !vortaParent->scanincomplete()) vortaParent->scanincomplete(true);

  for (const StorageFolderPtr& subfolder : subfolders) {
    if (cancelRequested(vortaParent)) continue;
    const vortaItemPtr item = addFolderItem(vortaParent, bumpToTop);
    co_await scanFolder(subfolder, item);
    if (life.gone()) co_return;

    sortTopVorta(vortaParent->Items());
    if (vortaParent == vortaCurrent) {
      sortTopVorta(vortas->Items());
      if (bumpToTop) scrollListViewToTop();
    }
  }

  // ---- 3. The end of the folder.
  endFolder(vortaParent);
}

void MainPage::addFileItem(const StorageFilePtr& file, std::uint64_t bytes, const vortaItemPtr& vortaParent,
                           bool& bumpToTop) {
  auto item = vortaItem::make();
  item->storageFile = file;
  item->parent = vortaParent;
  item->size(bytes);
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

vortaItemPtr MainPage::addFolderItem(const vortaItemPtr& vortaParent, bool& bumpToTop) {
  auto item = vortaItem::make();
  item->Items(std::make_shared<vortaItemList>());
  item->parent = vortaParent;

  if (vortaParent == vortaCurrent) bumpToTop = isListViewScrolledToTop();
  addVortaToTop(item, vortaParent->Items());
  if (bumpToTop) scrollListViewToTop();
  return item;
}

void MainPage::endFolder(const vortaItemPtr& vortaParent) {
  if (vortaCustom) vortaCustom->updateSize();
  resetMax();
  vortaParent->scanning(false);
  vortaParent->scanned(true);
}

// Climbs to the ancestor that is a direct child of the folder on show, because only that one has a
// row to rescale. With A shown and a file in A/B/C, p goes from the file to C to B, and B's size
// is tested. If the chain ends without meeting vortaCurrent, nothing changes.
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

// Depth-first search that starts with e itself and returns the first scroll viewer met, or null
// when the subtree has none.
xaml::ScrollViewerPtr MainPage::GetScrollViewer(const xaml::DependencyObjectPtr& e) {
  if (!e) return nullptr;
  if (auto scrollViewer = std::dynamic_pointer_cast<xaml::ScrollViewer>(e)) return scrollViewer;
  for (std::int32_t c = 0; c < xaml::VisualTreeHelper::GetChildrenCount(e); ++c) {
    if (auto r = GetScrollViewer(xaml::VisualTreeHelper::GetChild(e, c))) return r;
  }
  return nullptr;
}

}  // namespace vorta_scanner_free
