// A page that goes away while its coroutines wait for the platform: each of
// them ends at its next wait, touches nothing of the page and asks the
// platform for nothing more (ASan would see any use of the freed page).

#include <string>

#include "PageFixture.h"

namespace page_test {
namespace {

using platform::fake::FakeWorldCall;

class LifetimeTest : public PageTest {
 protected:
  // Drops the page and lets the world deliver what was under way; answers
  // how many calls the platform saw afterwards.
  std::size_t callsAfterTheEnd() {
    const std::size_t before = world.log().calls().size();
    page.reset();
    world.run();
    return world.log().calls().size() - before;
  }
};

TEST_F(LifetimeTest, APageDroppedMidScanEndsItsScan) {
  auto& data = storage.folder("/data");
  data.add_files(25, 10);
  for (const char* name : {"a", "b", "c"}) data.add_folder(name).add_files(12, 1);
  buildIdle();
  pick("/data");
  // Into the scan: a page of files and a size or two read, more asked for.
  for (int step = 0; step < 5; ++step) ASSERT_TRUE(world.ui().run_one());
  EXPECT_EQ(callsAfterTheEnd(), 0u) << "the scan went on without its page";
}

TEST_F(LifetimeTest, APageDroppedWhileTheHomeViewWaitsEndsItsLibraryScans) {
  storage.folder(std::string(platform::fake::FakeStorageService::kPictures)).add_files(15, 3);
  build();
  ASSERT_TRUE(world.ui().run_one());
  EXPECT_EQ(callsAfterTheEnd(), 0u);
}

TEST_F(LifetimeTest, APageDroppedWhileThePickerIsOpenDoesNotScanThePick) {
  storage.folder("/data").add_files(3, 1);
  buildIdle();
  page->buttonScan->PerformClick();
  ASSERT_EQ(world.picker().waiting(), 1u);
  page.reset();
  world.picker().answer_folder("/data");
  const std::size_t before = world.log().calls().size();
  world.run();
  EXPECT_EQ(world.log().calls().size(), before) << "the pick was scanned without its page";
}

TEST_F(LifetimeTest, APageDroppedWhileADeletionWaitsTouchesNoRowAfterIt) {
  auto& data = storage.folder("/data");
  data.add_file("A", 30);
  data.add_file("B", 20);
  buildIdle();
  pick("/data");
  run();
  for (const char* name : {"A", "B"}) find(visible(), name)->checkboxchecked(true);
  storage.hold_deletions = true;
  page->buttonDelete->PerformClick();
  run();
  page.reset();
  storage.release_deletion(0);
  const std::size_t before = world.log().calls().size();
  world.run();
  EXPECT_EQ(world.log().calls().size(), before) << "the next ticked item was deleted without its page";
}

}  // namespace
}  // namespace page_test
