// The folder picker: GTK's file chooser in folder mode, from the root.

#include <gtk/gtk.h>

#include <filesystem>

#include "GuiFixture.h"
#include "backends/gnome/GtkFolderPicker.h"
#include "platform/storage/FolderPicker.h"

namespace platform::gnome::testing {
namespace {

// A folder that only knows its path.
class PathFolder final : public storage::StorageFolder {
 public:
  explicit PathFolder(std::string path) : path_(std::move(path)) {}
  std::string Path() const override { return path_; }
  std::string Name() const override { return std::filesystem::path(path_).filename(); }
  std::string DisplayName() const override { return Name(); }
  // The picker tests read only the path, so the rest of the interface answers with null, an empty
  // list or an action that is already complete.
  storage::StorageItemContentPropertiesPtr Properties() override { return nullptr; }
  storage::StorageFileQueryResultPtr CreateFileQueryWithOptions(const storage::QueryOptions&) override {
    return nullptr;
  }
  foundation::IAsyncOperation<std::vector<storage::StorageFolderPtr>> GetFoldersAsync() override {
    return foundation::completed_operation(std::vector<storage::StorageFolderPtr>{});
  }
  foundation::IAsyncAction DeleteAsync(storage::StorageDeleteOption) override {
    return foundation::completed_action();
  }

 private:
  std::string path_;
};

// The picker is registered as the service that FolderPicker turns to and is also kept here, so a
// test can reach the open chooser and answer it in the user's place.
class FolderPickerTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    // The first callback turns the chosen path into a folder object, which is how a PathFolder
    // comes back from pick().
    picker = std::make_shared<GtkFolderPicker>(
        [](const std::string& path) { return std::make_shared<PathFolder>(path); }, [] { return nullptr; });
    services_.set<storage::IFolderPickerService>(picker);
    folder = std::filesystem::temp_directory_path() / ("picker-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    picker.reset();
    if (!folder.empty()) std::filesystem::remove_all(folder);
    GuiTest::TearDown();
  }

  // The FolderPicker is gone once this returns, while the operation stays pending until the
  // chooser gets its response.
  foundation::IAsyncOperation<storage::StorageFolderPtr> pick() {
    storage::FolderPicker p;
    p.SuggestedStartLocation(storage::PickerLocationId::ComputerFolder);
    p.FileTypeFilter().push_back("*");
    return p.PickSingleFolderAsync();
  }

  // Null unless exactly one chooser is open, so the assertions on it also catch a second one.
  GtkFileChooserNative* chooser() {
    auto open = picker->open_choosers();
    return open.size() == 1 ? open.front() : nullptr;
  }

  std::shared_ptr<GtkFolderPicker> picker;
  std::filesystem::path folder;
};

// GTK marks its file chooser interface as deprecated; the tests use it directly, so the warnings
// are silenced down to the matching end macro.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

TEST_F(FolderPickerTest, StartsAtTheRootInFolderModeAndGivesTheChosenFolder) {
  auto op = pick();
  ASSERT_NE(chooser(), nullptr);
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser())), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  pump_for(std::chrono::milliseconds(200));
  GFile* start = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser()));
  ASSERT_NE(start, nullptr);
  // The path is a new string and the folder a new reference, so both are released here.
  char* start_path = g_file_get_path(start);
  EXPECT_STREQ(start_path, "/");
  g_free(start_path);
  g_object_unref(start);
  EXPECT_FALSE(op.done());

  // The user goes into the folder and chooses it (with nothing selected
  // inside, the chooser answers the folder it shows). The chooser may still
  // be loading its start folder: go there until it shows the folder.
  auto answers = [&] {
    GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser()));
    char* path = file ? g_file_get_path(file) : nullptr;
    // A file without a local path gives null, which is tested before the comparison.
    const bool there = path && folder == path;
    g_free(path);
    if (file) g_object_unref(file);
    return there;
  };
  GFile* chosen = g_file_new_for_path(folder.c_str());
  // At most 20 tries of 100 ms each, about two seconds in all; the assertion after the loop
  // decides whether it worked.
  for (int attempt = 0; attempt < 20 && !answers(); ++attempt) {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser()), chosen, nullptr);
    pump_for(std::chrono::milliseconds(100));
  }
  g_object_unref(chosen);
  ASSERT_TRUE(answers());
  g_signal_emit_by_name(chooser(), "response", GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pump_until([&] { return op.done(); }));
  ASSERT_NE(op.get(), nullptr);
  EXPECT_EQ(op.get()->Path(), folder.string());
  // An answered chooser must leave the list, or chooser() would find two at the next pick.
  EXPECT_TRUE(picker->open_choosers().empty());
}

TEST_F(FolderPickerTest, ClosingThePickerGivesNoFolder) {
  auto op = pick();
  ASSERT_NE(chooser(), nullptr);
  g_signal_emit_by_name(chooser(), "response", GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(pump_until([&] { return op.done(); }));
  // Cancelling completes the operation normally with a null folder; it is not reported as a
  // failure.
  EXPECT_EQ(op.get(), nullptr);
}

TEST_F(FolderPickerTest, APickerStillOpenWhenTheServiceGoesIsAbandoned) {
  auto op = pick();
  ASSERT_NE(chooser(), nullptr);
  // The service registry and the fixture each hold the picker, so both must let go before it is
  // destroyed. The status is read straight afterwards, without running the main loop.
  services_.set<storage::IFolderPickerService>(nullptr);
  picker.reset();
  EXPECT_EQ(op.Status(), foundation::AsyncStatus::Abandoned);
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace
}  // namespace platform::gnome::testing
