#include "backends/fake/FakeWorld.h"

#include "platform/foundation/Dispatcher.h"
#include "platform/storage/IFolderPickerService.h"
#include "platform/storage/IStorageService.h"
#include "platform/system/IAdvertisingService.h"
#include "platform/system/ILauncherService.h"
#include "platform/system/SystemNavigationManager.h"

namespace platform::fake {

FakeWorld::FakeWorld()
    : ui_(std::make_shared<foundation::ManualDispatcher>()),
      log_(std::make_shared<FakeWorldLog>()),
      storage_(std::make_shared<FakeStorageService>(ui_, log_)),
      picker_(std::make_shared<FakeFolderPicker>(storage_)),
      launcher_(std::make_shared<FakeLauncher>(ui_, log_)),
      advertising_(std::make_shared<FakeAdvertisingService>(log_)) {
  guard_.set<foundation::IDispatcher>(ui_);
  guard_.set<storage::IStorageService>(storage_);
  guard_.set<storage::IFolderPickerService>(picker_);
  guard_.set<system::ILauncherService>(launcher_);
  guard_.set<system::IAdvertisingService>(advertising_);
}

FakeWorld::~FakeWorld() {
  // Pending completions are dropped first, while every service is still in
  // place: the coroutines that waited for them are destroyed, not resumed.
  ui_->clear();
}

bool FakeWorld::press_back() {
  return system::SystemNavigationManager::GetForCurrentView()->RaiseBackRequested();
}

}  // namespace platform::fake
