// The home-list filling with the library scans, the busy indicators and the
// cancel command.

#include "page/MainPage.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/KnownFolders.h"
#include "util/Utils.h"

namespace vorta_scanner_free {

namespace foundation = platform::foundation;
namespace storage = platform::storage;
namespace xaml = platform::xaml;

void MainPage::startTask() {
  ++runningDrivers;
  buttonCancel->Visibility(xaml::Visibility::Visible);
  imageSpinner->Visibility(xaml::Visibility::Visible);
  imageStop->Visibility(xaml::Visibility::Visible);
}

void MainPage::stopTask() {
  scanCanceled = false;
  if (runningDrivers > 0) --runningDrivers;
  try {
    buttonCancel->Visibility(xaml::Visibility::Collapsed);
    imageSpinner->Visibility(xaml::Visibility::Collapsed);
    imageStop->Visibility(xaml::Visibility::Collapsed);
  } catch (...) {
    wakeDriverWaiters();
    throw;
  }
  wakeDriverWaiters();
}

foundation::IAsyncAction MainPage::driversStopped() {
  auto [operation, completer] = foundation::make_async<void>();
  driverWaiters.push_back(std::move(completer));
  return std::move(operation);
}

void MainPage::wakeDriverWaiters() {
  if (runningDrivers > 0 || driverWaiters.empty()) return;
  auto waiters = std::move(driverWaiters);
  driverWaiters.clear();
  for (auto& waiter : waiters) waiter.complete();
}

void MainPage::buttonCancel_Click(const ObjectPtr&, const xaml::RoutedEventArgs&) {
  scanCanceled = true;
  buttonCancel->Visibility(xaml::Visibility::Collapsed);
}

void MainPage::addToHomeList(const vortaItemPtr& item, std::optional<std::uint32_t> position) {
  const auto& visible = vortas->Items();
  std::uint32_t at = 0;
  // Fillings that overlap may offer the same item twice, and the list may be
  // shorter than the fixed position: an item is listed once, at the end when
  // its position lies beyond it.
  if (visible->IndexOf(item, at)) return;
  if (!position || *position >= visible->Size()) {
    visible->Append(item);
  } else {
    visible->InsertAt(*position, item);
  }
}

foundation::IAsyncAction MainPage::addDefaultFolders() {
  const Lifetime life = lifetime();
  try {
    if (vortaCustom) addToHomeList(vortaCustom, std::nullopt);

    const std::uint64_t freeSpace =
        co_await Utils::GetFreeSpace(storage::ApplicationData::Current()->LocalFolder());
    if (life.gone()) co_return;
    vortaFree->size(freeSpace);
    if (!vortaCurrent) addToHomeList(vortaFree, std::nullopt);

    if (vortaPictures->storageFolder) {
      if (!vortaCurrent) {
        addToHomeList(vortaPictures, 0);
        if (vortaMusic->storageFolder) addToHomeList(vortaMusic, 1);
        if (vortaVideos->storageFolder) addToHomeList(vortaVideos, 2);
      }
      co_return;
    }

    startTask();
    try {
      if (!vortaCurrent) addToHomeList(vortaPictures, 0);
      co_await scanFolder(storage::KnownFolders::PicturesLibrary(), vortaPictures);
      if (life.gone()) co_return;
      if (!scanCanceled) {
        if (!vortaCurrent) addToHomeList(vortaMusic, 1);
        co_await scanFolder(storage::KnownFolders::MusicLibrary(), vortaMusic);
        if (life.gone()) co_return;
        if (!scanCanceled) {
          if (!vortaCurrent) addToHomeList(vortaVideos, 2);
          co_await scanFolder(storage::KnownFolders::VideosLibrary(), vortaVideos);
        }
      }
    } catch (...) {
      // A failed library scan ends the library scans; the controls still go.
    }
    if (life.gone()) co_return;
    stopTask();
  } catch (...) {
    // The filling never fails: whatever went wrong leaves the rest out.
  }
}

}  // namespace vorta_scanner_free
