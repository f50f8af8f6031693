#pragma once

#include <memory>

#include "backends/fake/FakeAdvertisingService.h"
#include "backends/fake/FakeFolderPicker.h"
#include "backends/fake/FakeLauncher.h"
#include "backends/fake/FakeStorageService.h"
#include "backends/fake/FakeWorldLog.h"
#include "platform/foundation/ManualDispatcher.h"
#include "platform/foundation/Services.h"

namespace platform::fake {

// A whole fake platform for one test. Construction installs, in a fresh
// ServicesGuard: a ManualDispatcher as the UI dispatcher, the fake storage
// (libraries at FakeStorageService::kPictures, kMusic, kVideos, made empty;
// the local folder; settings and access list in memory), the scripted folder
// picker, the recording launcher and the advertising identifier (empty).
// Destruction drops every pending completion and restores the services that
// were installed before.
//
//   FakeWorld world;
//   world.storage().folder(FakeStorageService::kPictures).add_files(25, 1000);
//   auto op = scan(KnownFolders::PicturesLibrary());
//   world.run();                        // or world.ui().run_one() step by step
//   world.log().page_requests(std::string(FakeStorageService::kPictures));
class FakeWorld {
 public:
  FakeWorld();
  ~FakeWorld();
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;

  foundation::ManualDispatcher& ui() { return *ui_; }
  // Runs the dispatcher until idle; returns how many items ran.
  std::size_t run() { return ui_->run_until_idle(); }

  FakeStorageService& storage() { return *storage_; }
  FakeFolderPicker& picker() { return *picker_; }
  FakeLauncher& launcher() { return *launcher_; }
  FakeAdvertisingService& advertising() { return *advertising_; }
  FakeWorldLog& log() { return *log_; }
  FakeStorageSettings& settings() { return storage_->settings(); }
  FakeStorageAccessList& access_list() { return storage_->access_list(); }

  // Presses the system back button of the current view; answers whether the
  // application handled the request.
  bool press_back();

  // For other fakes to install themselves in the same set.
  foundation::ServicesGuard& services() { return guard_; }

 private:
  foundation::ServicesGuard guard_;
  std::shared_ptr<foundation::ManualDispatcher> ui_;
  std::shared_ptr<FakeWorldLog> log_;
  std::shared_ptr<FakeStorageService> storage_;
  std::shared_ptr<FakeFolderPicker> picker_;
  std::shared_ptr<FakeLauncher> launcher_;
  std::shared_ptr<FakeAdvertisingService> advertising_;
};

}  // namespace platform::fake
