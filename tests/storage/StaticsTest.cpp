/*
 * Exercises the static entry points for storage, launching, advertising and back navigation
 * against a fake world that plays the platform. A test scripts the fake's answers or switches,
 * calls the static, lets world.run() deliver completions, and then reads back the result and what
 * the world recorded. Fixture tests get a new world each, so scripts, settings and logs do not
 * carry over. The tests outside the fixture arrange their own surroundings: no services at all,
 * two worlds in succession, or a call from a second thread.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/fake/FakeWorld.h"
#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Services.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/FolderPicker.h"
#include "platform/storage/KnownFolders.h"
#include "platform/storage/StorageApplicationPermissions.h"
#include "platform/system/AdvertisingManager.h"
#include "platform/system/Launcher.h"
#include "platform/system/SystemNavigationManager.h"

using namespace platform::foundation;
using namespace platform::storage;
using namespace platform::system;
using platform::fake::FakeStorageService;
using platform::fake::FakeWorld;
using Kind = platform::fake::FakeWorldCall::Kind;

namespace {

// Drives one operation to its end. It must still be pending on entry, a single world.run() must
// finish it, and get() then returns the value or throws the stored failure. A pick that still
// waits for its answer would fail the second check, so answer it first.
template <class T>
T result_of(FakeWorld& world, IAsyncOperation<T> op) {
  EXPECT_FALSE(op.done()) << "completions are delivered through the dispatcher";
  world.run();
  EXPECT_TRUE(op.done());
  return op.get();
}

// Turns only a PlatformError into its code; another exception type passes through to the caller.
// If f returns normally the test is marked as failed, and the Fail returned afterwards just
// satisfies the signature.
ErrorCode code_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.code();
  }
  ADD_FAILURE() << "no platform error";
  return ErrorCode::Fail;
}

// GoogleTest builds a new fixture object for each test, so the world exists before the body starts
// and is destroyed after it ends.
struct StaticsTest : ::testing::Test {
  FakeWorld world;
};

}  // namespace

TEST(StaticsWithoutServices, NeedTheirServiceExceptTheAdvertisingId) {
  ServicesGuard empty;
  EXPECT_THROW(KnownFolders::PicturesLibrary(), std::logic_error);
  EXPECT_THROW(ApplicationData::Current(), std::logic_error);
  EXPECT_THROW(StorageApplicationPermissions::FutureAccessList(), std::logic_error);
  EXPECT_THROW(Launcher::LaunchUriAsync(Uri("https://example.com/")), std::logic_error);
  FolderPicker picker;
  // An empty filter is refused on its own account, so a valid one is set here to leave the absent
  // service as the reason for the throw.
  picker.FileTypeFilter().push_back("*");
  EXPECT_THROW(picker.PickSingleFolderAsync(), std::logic_error);
  EXPECT_EQ(AdvertisingManager::AdvertisingId(), "") << "empty on this platform";
}

TEST_F(StaticsTest, KnownFoldersAreTheWorldsLibraries) {
  EXPECT_EQ(KnownFolders::PicturesLibrary()->Path(), FakeStorageService::kPictures);
  EXPECT_EQ(KnownFolders::MusicLibrary()->Path(), FakeStorageService::kMusic);
  EXPECT_EQ(KnownFolders::VideosLibrary()->Path(), FakeStorageService::kVideos);
  // Compares the returned handles themselves, so asking twice must give equal handles and not just
  // equal paths.
  EXPECT_EQ(KnownFolders::PicturesLibrary(), KnownFolders::PicturesLibrary());

  // MusicLibrary was already looked up above, so this also shows that the first lookup does not
  // fix the path for later ones.
  world.storage().known_folder_path(KnownFolderId::MusicLibrary, "/mnt/music");
  EXPECT_EQ(KnownFolders::MusicLibrary()->Path(), "/mnt/music");

  // A library whose folder is gone is an empty library.
  world.storage().folder(FakeStorageService::kVideos).add_files(3);
  // The files are added before the node is removed. The empty page therefore comes from the
  // removal, not from a library that never held anything.
  world.storage().node(FakeStorageService::kVideos).remove();
  auto videos = KnownFolders::VideosLibrary();
  auto page =
      result_of(world, videos->CreateFileQueryWithOptions(QueryOptions(CommonFileQuery::DefaultQuery, {"*"}))
                           ->GetFilesAsync(0, 10));
  EXPECT_TRUE(page.empty());
}

TEST_F(StaticsTest, FolderPickerAnswersFromItsScript) {
  // Queued answers are used in order: the first pick gets the folder, the second is closed and
  // yields null.
  world.picker().push_folder("/picked");
  world.picker().push_closed();
  // Builds a new picker with the same settings on each call, which is why the three log texts
  // checked at the end are identical.
  auto pick = [] {
    FolderPicker picker;
    picker.SuggestedStartLocation(PickerLocationId::ComputerFolder);
    picker.FileTypeFilter().push_back("*");
    return picker.PickSingleFolderAsync();  // the picker object goes away at once
  };
  auto first = result_of(world, pick());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Path(), "/picked");
  EXPECT_EQ(result_of(world, pick()), nullptr) << "closed without a choice";

  // No answer queued: the pick waits until the test answers.
  auto waiting = pick();
  // Running the dispatcher must not finish an unanswered pick; it stays counted in waiting().
  world.run();
  EXPECT_FALSE(waiting.done());
  EXPECT_EQ(world.picker().waiting(), 1u);
  // The answer only schedules the completion: result_of still expects a pending operation on entry
  // and finishes it with its own run.
  world.picker().answer_folder("/later");
  EXPECT_EQ(result_of(world, std::move(waiting))->Path(), "/later");
  // The one waiting pick has been answered, so a further answer has nobody to go to and throws.
  EXPECT_THROW(world.picker().answer_closed(), std::logic_error);

  EXPECT_EQ(world.log().texts(Kind::PickFolder),
            std::vector<std::string>(3, "PickFolder start=ComputerFolder filter=*"));
  ASSERT_EQ(world.picker().requests().size(), 3u);
  EXPECT_EQ(world.picker().requests()[0].SuggestedStartLocation, PickerLocationId::ComputerFolder);
}

TEST_F(StaticsTest, FolderPickerRefusesABadFilterAtTheCall) {
  FolderPicker picker;
  // Both refusals are thrown by the call itself, not delivered through an operation: no filter
  // gives InvalidOperation, an extension without its leading dot gives InvalidArgument.
  EXPECT_EQ(code_of([&] { picker.PickSingleFolderAsync(); }), ErrorCode::InvalidOperation);
  picker.FileTypeFilter().push_back("jpg");
  EXPECT_EQ(code_of([&] { picker.PickSingleFolderAsync(); }), ErrorCode::InvalidArgument);
  // Assignment replaces the rejected "jpg"; appending would leave it in the list and the pick
  // would be refused again.
  picker.FileTypeFilter() = {".jpg", "*"};
  EXPECT_NO_THROW(picker.PickSingleFolderAsync());
  EXPECT_EQ(world.log().count(Kind::PickFolder), 1u) << "refused picks never reach the system";
}

TEST_F(StaticsTest, FutureAccessListAddsOrReplaces) {
  auto a = world.storage().storage_folder(world.storage().folder("/a").shared_from_this());
  auto b = world.storage().storage_folder(world.storage().folder("/b").shared_from_this());
  // Both writes use the same token, so the second must overwrite: one entry remains, and it is b.
  StorageApplicationPermissions::FutureAccessList()->AddOrReplace("PickedFolderToken", a);
  StorageApplicationPermissions::FutureAccessList()->AddOrReplace("PickedFolderToken", b);
  ASSERT_EQ(world.access_list().entries.size(), 1u);
  EXPECT_EQ(world.access_list().entries.at("PickedFolderToken"), b);

  // Failure is switched on once b is stored, and the refused write offers a, so a write that
  // changed the entry before failing would show.
  world.access_list().fail_writes = true;
  EXPECT_EQ(code_of([&] {
              StorageApplicationPermissions::FutureAccessList()->AddOrReplace("PickedFolderToken", a);
            }),
            ErrorCode::AccessDenied);
  EXPECT_EQ(world.access_list().entries.at("PickedFolderToken"), b) << "a failed write keeps the old entry";
}

TEST_F(StaticsTest, LocalSettingsAndLocalFolder) {
  auto values = ApplicationData::Current()->LocalSettings()->Values();
  EXPECT_FALSE(values->HasKey("rated"));
  EXPECT_EQ(code_of([&] { values->Lookup("rated"); }), ErrorCode::NotFound);
  // Insert reports whether the key already existed, not whether the value changed: the same text
  // inserted twice gives false, then true.
  EXPECT_FALSE(values->Insert("TS_PACKAGENAME", "reriziduvirav")) << "a new key";
  EXPECT_TRUE(values->Insert("TS_PACKAGENAME", "reriziduvirav")) << "a replaced key";
  EXPECT_EQ(std::get<std::string>(values->Lookup("TS_PACKAGENAME")), "reriziduvirav")
      << "a text literal is kept as a text, not a bool";
  values->Insert("rated", std::string());
  // Another look through the static sees the same container.
  EXPECT_TRUE(ApplicationData::Current()->LocalSettings()->Values()->HasKey("rated"));
  // Two keys remain after three inserts, because the repeated one counts once.
  EXPECT_EQ(values->Size(), 2u);
  values->Remove("rated");
  // Removing an absent key is accepted silently, unlike Lookup, which throws NotFound.
  values->Remove("never-there");
  EXPECT_FALSE(world.settings().HasKey("rated"));

  world.settings().fail_writes = true;
  EXPECT_EQ(code_of([&] { values->Insert("x", 1); }), ErrorCode::AccessDenied);
  EXPECT_FALSE(values->HasKey("x"));

  EXPECT_EQ(ApplicationData::Current()->LocalFolder()->Path(), FakeStorageService::kLocalFolder);
}

TEST_F(StaticsTest, LauncherRecordsLaunchesWithTheirResults) {
  // The first two launches consume these results in order. Later ones run unscripted: the file:
  // URI yields false, the store URI and the folder yield true.
  world.launcher().push_result(false);
  world.launcher().push_failure(ErrorCode::NotSupported);
  EXPECT_FALSE(result_of(world, Launcher::LaunchUriAsync(Uri("HTTPS://Example.com/a?b={waid}"))));
  // The call succeeds and the scripted failure stays in the operation until get() throws it, after
  // the run.
  auto failing = Launcher::LaunchUriAsync(Uri("mailto:a@b.c"));
  world.run();
  EXPECT_EQ(code_of([&] { failing.get(); }), ErrorCode::NotSupported);
  EXPECT_FALSE(result_of(world, Launcher::LaunchUriAsync(Uri("file:///etc/passwd")))) << "file: is refused";
  EXPECT_TRUE(result_of(world, Launcher::LaunchUriAsync(Uri("ms-windows-store:pdp/?productid=X"))));
  auto folder = world.storage().storage_folder(world.storage().folder("/p").shared_from_this());
  EXPECT_TRUE(result_of(world, Launcher::LaunchFolderAsync(folder)));
  // A null folder is refused at the call, so it leaves no record: the list below has five targets,
  // not six.
  EXPECT_EQ(code_of([] { Launcher::LaunchFolderAsync(nullptr); }), ErrorCode::InvalidArgument);

  EXPECT_EQ(world.launcher().targets(),
            (std::vector<std::string>{"https://example.com/a?b=%7Bwaid%7D", "mailto:a@b.c",
                                      "file:///etc/passwd", "ms-windows-store:pdp/?productid=X", "/p"}));
  const auto& launches = world.launcher().launches();
  EXPECT_EQ(launches[0].result, false);
  // A launch that failed has no boolean result, which keeps it distinct from one that answered
  // false.
  EXPECT_EQ(launches[1].result, std::nullopt);
  EXPECT_EQ(launches[2].result, false);
  EXPECT_TRUE(launches[4].folder);
}

TEST_F(StaticsTest, AdvertisingIdentifier) {
  EXPECT_EQ(AdvertisingManager::AdvertisingId(), "");
  world.advertising().id = "ad-1";
  EXPECT_EQ(AdvertisingManager::AdvertisingId(), "ad-1");
  // The id is still set, so this shows that the failure takes precedence over a stored value.
  world.advertising().fail = true;
  EXPECT_EQ(code_of([] { AdvertisingManager::AdvertisingId(); }), ErrorCode::AccessDenied);
  // The failed read is logged too: two successes and one failure make three.
  EXPECT_EQ(world.log().count(Kind::AdvertisingId), 3u);
}

TEST_F(StaticsTest, SystemBackRequests) {
  auto nav = SystemNavigationManager::GetForCurrentView();
  EXPECT_EQ(nav, SystemNavigationManager::GetForCurrentView()) << "one manager per view";
  EXPECT_FALSE(world.press_back()) << "nobody subscribed: not handled";

  std::vector<std::string> calls;
  Object* seen_sender = nullptr;
  // Subscribing returns a token; the overload of the same name that takes the token unsubscribes.
  auto first = nav->BackRequested([&](Object* sender, BackRequestedEventArgs& e) {
    seen_sender = sender;
    calls.push_back(e.Handled() ? "first saw handled" : "first");
  });
  auto second = nav->BackRequested([&](Object*, BackRequestedEventArgs& e) {
    calls.push_back("second");
    e.Handled(true);
  });
  EXPECT_TRUE(world.press_back());
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(seen_sender, nav.get());

  // With the second handler gone nothing sets Handled. Had the arguments been reused, the first
  // handler would record "first saw handled" and press_back would return true.
  nav->BackRequested(second);
  calls.clear();
  EXPECT_FALSE(world.press_back()) << "fresh arguments for every request";
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  nav->BackRequested(first);
  calls.clear();
  world.press_back();
  EXPECT_TRUE(calls.empty());

  std::vector<AppViewBackButtonVisibility> changes;
  nav->AppViewBackButtonVisibilityChanged([&](AppViewBackButtonVisibility v) { changes.push_back(v); });
  EXPECT_EQ(nav->AppViewBackButtonVisibility(), AppViewBackButtonVisibility::Collapsed);
  nav->AppViewBackButtonVisibility(AppViewBackButtonVisibility::Visible);
  // Setting the current value again raises no change, so three assignments produce two
  // notifications.
  nav->AppViewBackButtonVisibility(AppViewBackButtonVisibility::Visible);
  nav->AppViewBackButtonVisibility(AppViewBackButtonVisibility::Collapsed);
  EXPECT_EQ(changes, (std::vector<AppViewBackButtonVisibility>{AppViewBackButtonVisibility::Visible,
                                                               AppViewBackButtonVisibility::Collapsed}));
}

TEST(SystemNavigationManagerPerWorld, EachWorldHasItsOwnManager) {
  // Held beyond its world on purpose: while the old manager is alive its address cannot be reused,
  // so the inequality below is meaningful. Its handler would mark a request as handled, so the
  // false from press_back shows that the new world does not reach it.
  std::shared_ptr<SystemNavigationManager> first;
  {
    FakeWorld world;
    first = SystemNavigationManager::GetForCurrentView();
    first->BackRequested([](Object*, BackRequestedEventArgs& e) { e.Handled(true); });
  }
  FakeWorld world;
  EXPECT_NE(SystemNavigationManager::GetForCurrentView(), first);
  EXPECT_FALSE(world.press_back());
}

TEST(SystemNavigationManagerThread, IsOnlyForTheUiThread) {
  FakeWorld world;
  // Starts with a code other than the expected one, so a call that does not throw fails the check.
  ErrorCode code = ErrorCode::Fail;
  // Joined at once, so code is written before it is read. The catch sits inside the thread because
  // an exception leaving a thread function ends the process.
  std::thread([&] {
    try {
      SystemNavigationManager::GetForCurrentView();
    } catch (const PlatformError& e) {
      code = e.code();
    }
  }).join();
  EXPECT_EQ(code, ErrorCode::InvalidOperation);
}
