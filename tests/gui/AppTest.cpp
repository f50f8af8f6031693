// The application as a user meets it: the real page on the desktop backend
// in a GTK window, driven through the widgets (a row's activation, a check
// button's toggle, a button's click), on a temporary home whose Pictures,
// Music and Videos hold known files.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "LoopbackServer.h"
#include "RealInput.h"
#include "app/Program.h"
#include "backends/gnome/GnomeBackend.h"
#include "backends/gnome/GnomeStorageFolder.h"
#include "backends/gnome/GtkApplicationHost.h"
#include "backends/gnome/PresenterDesktop.h"
#include "backends/gnome/PresenterListNode.h"
#include "backends/gnome/PresenterNode.h"
#include "model/vortaItem.h"
#include "platform/storage/IFolderPickerService.h"
#include "platform/system/AppSettings.h"
#include "platform/system/ILauncherService.h"
#include "platform/system/SystemNavigationManager.h"
#include "platform/xaml/CheckBox.h"
#include "platform/xaml/Frame.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/Page.h"
#include "platform/xaml/TextBlock.h"
#include "platform/xaml/VisualTreeHelper.h"
#include "platform/xaml/WebView.h"
#include "platform/xaml/Window.h"

namespace platform::gnome::testing {
namespace {

namespace fs = std::filesystem;
using vorta_scanner_free::vortaItem;

constexpr std::uint64_t MiB = 1024 * 1024;

// Records what the application opens outside itself.
class RecordingLauncher final : public system::ILauncherService {
 public:
  foundation::IAsyncOperation<bool> launch_uri(const foundation::Uri& uri) override {
    links.push_back(uri.AbsoluteUri());
    return foundation::completed_operation(true);
  }
  foundation::IAsyncOperation<bool> launch_folder(const storage::StorageFolderPtr& folder) override {
    folders.push_back(folder->Path());
    return foundation::completed_operation(true);
  }
  std::vector<std::string> links, folders;
};

// A picker whose user always chooses the same folder.
class FixedPicker final : public storage::IFolderPickerService {
 public:
  explicit FixedPicker(storage::StorageFolderPtr folder) : folder_(std::move(folder)) {}
  foundation::IAsyncOperation<storage::StorageFolderPtr> pick_single_folder(
      const storage::FolderPickerOptions&) override {
    return foundation::completed_operation(folder_);
  }

 private:
  storage::StorageFolderPtr folder_;
};

void write_file(const fs::path& path, std::uint64_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  const std::string block(64 * 1024, 'x');
  for (std::uint64_t left = size; left > 0;) {
    const auto n = std::min<std::uint64_t>(left, block.size());
    out.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}

// The visible texts of the labels under a widget, in order.
void collect_labels(GtkWidget* widget, std::vector<std::string>& out) {
  if (!gtk_widget_get_visible(widget)) return;
  if (GTK_IS_LABEL(widget)) out.push_back(gtk_label_get_text(GTK_LABEL(widget)));
  for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c))
    collect_labels(c, out);
}

template <class T>
std::shared_ptr<T> find_element(const xaml::DependencyObjectPtr& root) {
  if (auto hit = std::dynamic_pointer_cast<T>(root)) return hit;
  const auto n = xaml::VisualTreeHelper::GetChildrenCount(root);
  for (std::int32_t i = 0; i < n; ++i)
    if (auto hit = find_element<T>(xaml::VisualTreeHelper::GetChild(root, i))) return hit;
  return nullptr;
}

class AppTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    // Everything under the home, so that the trash takes the deleted file:
    // only a temporary one (scripts/test.sh makes it), never the user's.
    const fs::path home = fs::weakly_canonical(g_get_home_dir());
    const fs::path temp = fs::weakly_canonical(fs::temp_directory_path());
    const auto rel = home.lexically_relative(temp);
    if (rel.empty() || *rel.begin() == "..")
      GTEST_SKIP() << "needs a temporary HOME under " << temp << " (scripts/test.sh sets one)";
    root = fs::path(g_get_home_dir()) / ("vorta-app-test-" + std::to_string(getpid()));
    fs::remove_all(root);
    small_name = "small-" + std::to_string(getpid()) + ".png";
    write_file(root / "Pictures" / "big.jpg", 3 * MiB);
    write_file(root / "Pictures" / small_name, 1 * MiB);
    write_file(root / "Pictures" / "trip" / "beach.jpg", 2 * MiB);
    write_file(root / "Pictures" / "trip" / "sea.jpg", 512 * 1024);
    write_file(root / "Music" / "song.mp3", 2 * MiB);
    write_file(root / "Videos" / "clip.mp4", 5 * MiB);
  }

  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
    const fs::path trash = fs::path(g_get_user_data_dir()) / "Trash";
    if (!trashed.empty()) {
      fs::remove(trash / "files" / trashed);
      fs::remove(trash / "info" / (trashed + ".trashinfo"));
    }
    GuiTest::TearDown();
  }

  // Runs the application; script runs once it has launched, then the application ends.
  void run_app(const std::string& promotion_base, const std::function<void(GtkApplicationHost&)>& script,
               const std::string& picked = {}) {
    GnomeBackendOptions options;
    options.dispatcher = dispatcher_;
    options.locations.pictures = (root / "Pictures").string();
    options.locations.music = (root / "Music").string();
    options.locations.videos = (root / "Videos").string();
    options.locations.local_folder = (root / "data").string();
    auto backend = install_gnome_backend(services_, options);
    launcher = std::make_shared<RecordingLauncher>();
    services_.set<system::ILauncherService>(launcher);
    auto settings = system::AppSettings::Current();
    auto values = std::make_shared<system::AppSettings>(*settings);
    values->MergeText("promotion_base = " + promotion_base +
                      "\nconfiguration_base = http://config.invalid/v2/\n");
    services_.set<system::AppSettings>(values);
    auto host = PresenterDesktop::install(services_, backend);
    if (!picked.empty()) {
      services_.set<storage::IFolderPickerService>(
          std::make_shared<FixedPicker>(GnomeStorageFolder::for_path(backend.context, picked)));
    }
    host->on_launched([&](GtkApplicationHost& h) {
      script(h);
      h.quit();
    });
    vorta_scanner_free::Program::Main(0, nullptr);
  }

  std::shared_ptr<xaml::Page> page() {
    auto frame = std::dynamic_pointer_cast<xaml::Frame>(xaml::Window::Current()->Content());
    return frame ? std::dynamic_pointer_cast<xaml::Page>(frame->Content()) : nullptr;
  }
  template <class T>
  std::shared_ptr<T> named(const std::string& name) {
    return std::dynamic_pointer_cast<T>(page()->FindName(name));
  }
  GtkWidget* widget_of(const std::shared_ptr<xaml::UIElement>& element) {
    auto* node = element ? PresenterNode::find(element.get()) : nullptr;
    return node ? node->widget() : nullptr;
  }
  PresenterListNode* list_node() {
    return static_cast<PresenterListNode*>(PresenterNode::find(named<xaml::ListView>("vortaView").get()));
  }
  // The items of the GTK list, in order.
  std::vector<std::shared_ptr<vortaItem>> shown_items() {
    std::vector<std::shared_ptr<vortaItem>> out;
    auto* model = G_LIST_MODEL(list_node()->model());
    for (guint i = 0; i < g_list_model_get_n_items(model); ++i)
      out.push_back(
          std::dynamic_pointer_cast<vortaItem>(presenter_list_model_object(list_node()->model(), i)));
    return out;
  }
  // The labels of the bound row of an item.
  std::vector<std::string> row_labels(const std::shared_ptr<vortaItem>& item) {
    for (const auto& row : list_node()->bound_rows()) {
      if (row.item != item) continue;
      std::vector<std::string> labels;
      collect_labels(widget_of(row.container), labels);
      return labels;
    }
    return {};
  }
  GtkWidget* row_check(const std::shared_ptr<vortaItem>& item) {
    for (const auto& row : list_node()->bound_rows())
      if (row.item == item) return widget_of(find_element<xaml::CheckBox>(row.container));
    return nullptr;
  }
  bool scan_done() {
    auto cancel = named<xaml::UIElement>("buttonCancel");
    return cancel && cancel->Visibility() == xaml::Visibility::Collapsed;
  }
  void activate_row(std::size_t index) {
    g_signal_emit_by_name(list_node()->list_view(), "activate", static_cast<guint>(index));
  }
  void click(const std::string& name) {
    g_signal_emit_by_name(widget_of(named<xaml::UIElement>(name)), "clicked");
  }

  fs::path root;
  std::string small_name;
  std::string trashed;
  std::shared_ptr<RecordingLauncher> launcher;
};

TEST_F(AppTest, AUserScansStepsInTicksDeletesAndGoesBackHome) {
  bool ran = false;
  run_app("https://promo.invalid/v2/", [&](GtkApplicationHost& host) {
    ran = true;
    ASSERT_NE(host.window(), nullptr);
    ASSERT_NE(page(), nullptr) << "the page was not shown";
    ASSERT_NE(list_node(), nullptr);

    // Home: the libraries in order, then the free space, each with its size.
    ASSERT_TRUE(
        pump_until([&] { return scan_done() && shown_items().size() == 4; }, std::chrono::seconds(30)));
    pump_for(std::chrono::milliseconds(300));
    auto home = shown_items();
    ASSERT_EQ(home.size(), 4u);
    EXPECT_EQ(home[0]->name(), std::optional<std::string>("Pictures"));
    EXPECT_EQ(home[1]->name(), std::optional<std::string>("Music"));
    EXPECT_EQ(home[2]->name(), std::optional<std::string>("Videos"));
    EXPECT_EQ(home[0]->size(), 3 * MiB + 1 * MiB + 2 * MiB + 512 * 1024);
    EXPECT_EQ(home[1]->size(), 2 * MiB);
    EXPECT_EQ(home[2]->size(), 5 * MiB);
    for (const auto& item : home) {
      const auto labels = row_labels(item);
      ASSERT_GE(labels.size(), 2u) << item->nametext();
      EXPECT_EQ(labels[0], item->nametext());
      EXPECT_EQ(labels[1], item->sizetext());
      EXPECT_FALSE(labels[1].empty());
    }
    GdkTexture* shot = snapshot_texture(GTK_WIDGET(host.gtk_window()));
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(gdk_texture_save_to_png(shot, (artifact_dir() / "app-home.png").c_str()));
    EXPECT_TRUE(looks_drawn(shot));
    g_object_unref(shot);
    EXPECT_FALSE(gtk_widget_get_visible(host.window()->back_button()));

    // A click on the Pictures row opens it: its children, largest first.
    activate_row(0);
    ASSERT_TRUE(pump_until([&] { return shown_items().size() == 3; }));
    pump_for(std::chrono::milliseconds(200));
    auto pictures = shown_items();
    EXPECT_EQ(pictures[0]->name(), std::optional<std::string>("big.jpg"));
    EXPECT_EQ(pictures[1]->name(), std::optional<std::string>("trip"));
    EXPECT_EQ(pictures[2]->name(), std::optional<std::string>(small_name));
    EXPECT_GE(pictures[0]->size(), pictures[1]->size());
    EXPECT_GE(pictures[1]->size(), pictures[2]->size());
    EXPECT_TRUE(gtk_widget_get_visible(host.window()->back_button()));
    GdkTexture* folder_shot = snapshot_texture(GTK_WIDGET(host.gtk_window()));
    if (folder_shot) {
      gdk_texture_save_to_png(folder_shot, (artifact_dir() / "app-folder.png").c_str());
      g_object_unref(folder_shot);
    }

    // Ticking the small file shows the delete command and its caption.
    auto small = pictures[2];
    GtkWidget* check = row_check(small);
    ASSERT_NE(check, nullptr);
    GtkWidget* delete_button = widget_of(named<xaml::UIElement>("buttonDelete"));
    EXPECT_FALSE(gtk_widget_get_visible(delete_button));
    gtk_check_button_set_active(GTK_CHECK_BUTTON(check), TRUE);
    EXPECT_EQ(small->checkboxchecked(), std::optional<bool>(true));
    EXPECT_TRUE(gtk_widget_get_visible(delete_button));
    auto caption = named<xaml::TextBlock>("textblockDelete");
    GtkWidget* caption_label = widget_of(caption);
    ASSERT_NE(caption_label, nullptr);
    EXPECT_FALSE(std::string(gtk_label_get_text(GTK_LABEL(caption_label))).empty());
    EXPECT_EQ(gtk_label_get_text(GTK_LABEL(caption_label)), caption->Text());

    // Delete: the file goes to the trash and leaves the list.
    click("buttonDelete");
    const fs::path trash = fs::path(g_get_user_data_dir()) / "Trash" / "files";
    ASSERT_TRUE(pump_until([&] { return !fs::exists(root / "Pictures" / small_name); }));
    trashed = small_name;
    EXPECT_TRUE(fs::exists(trash / small_name));
    ASSERT_TRUE(pump_until([&] { return shown_items().size() == 2; }));

    // The open command opens the folder in the file manager.
    click("buttonOpen");
    pump_until([&] { return !launcher->folders.empty(); }, std::chrono::seconds(3));
    EXPECT_EQ(launcher->folders, (std::vector<std::string>{(root / "Pictures").string()}));

    // Into trip, back to Pictures with the header's back button, then home.
    activate_row(1);
    ASSERT_TRUE(pump_until([&] {
      auto shown = shown_items();
      return shown.size() == 2 && shown[0]->name() == std::optional<std::string>("beach.jpg");
    }));
    g_signal_emit_by_name(host.window()->back_button(), "clicked");
    ASSERT_TRUE(pump_until([&] {
      auto shown = shown_items();
      return shown.size() == 2 && shown[0]->name() == std::optional<std::string>("big.jpg");
    }));
    click("buttonHome");
    ASSERT_TRUE(pump_until([&] { return shown_items().size() == 4; }));
    EXPECT_EQ(shown_items()[0]->name(), std::optional<std::string>("Pictures"));
    EXPECT_EQ(shown_items()[0]->size(), 3 * MiB + 2 * MiB + 512 * 1024);
    EXPECT_FALSE(gtk_widget_get_visible(host.window()->back_button()));
  });
  EXPECT_TRUE(ran);
}

TEST_F(AppTest, TheListFollowsTheScanOfThousandsOfFilesRowForRow) {
  // A picked folder of 1,500 files (sparse, sizes all different) and 6 subfolders of 100 files each.
  const fs::path picked = root / "picked";
  fs::create_directories(picked);
  int made = 0;
  for (int i = 0; i < 1500; ++i) {
    std::ofstream(picked / ("f" + std::to_string(i) + ".bin")).close();
    fs::resize_file(picked / ("f" + std::to_string(i) + ".bin"),
                    1000 + static_cast<std::uintmax_t>(i * 7919 % 1500) * 13);
    ++made;
  }
  for (int d = 0; d < 6; ++d) {
    for (int i = 0; i < 100; ++i) {
      const fs::path f = picked / ("d" + std::to_string(d)) / ("g" + std::to_string(i));
      fs::create_directories(f.parent_path());
      std::ofstream(f).close();
      fs::resize_file(f, static_cast<std::uintmax_t>(1 + d * 100 + i) * 1000);
    }
  }
  run_app(
      "https://promo.invalid/v2/",
      [&](GtkApplicationHost&) {
        ASSERT_NE(page(), nullptr);
        ASSERT_TRUE(
            pump_until([&] { return scan_done() && shown_items().size() == 4; }, std::chrono::seconds(30)));
        auto list = named<xaml::ListView>("vortaView");
        // The list as the page sees it against the list GTK shows, many times while the scan runs.
        auto same = [&] {
          const auto shown = shown_items();
          if (shown.size() != list->Items().Size()) return false;
          for (std::uint32_t i = 0; i < shown.size(); ++i)
            if (shown[i] != list->Items().GetAt(i)) return false;
          return true;
        };
        click("buttonScan");
        int checks = 0;
        bool always_same = true;
        ASSERT_TRUE(pump_until(
            [&] {
              if (++checks % 20 == 0) always_same = always_same && same();
              return scan_done() && list->Items().Size() == 1506;
            },
            std::chrono::seconds(120)))
            << "scan done: " << scan_done() << ", rows: " << list->Items().Size();
        EXPECT_TRUE(always_same) << "after " << checks << " checks";
        EXPECT_GT(checks, 200);
        EXPECT_TRUE(same());
        const auto shown = shown_items();
        ASSERT_EQ(shown.size(), 1506u);
        std::set<vortaItem*> distinct;
        for (std::size_t i = 0; i < shown.size(); ++i) {
          distinct.insert(shown[i].get());
          if (i > 0) {
            EXPECT_GE(shown[i - 1]->size(), shown[i]->size()) << "row " << i;
          }
        }
        EXPECT_EQ(distinct.size(), shown.size());
        pump_for(std::chrono::milliseconds(200));
        for (const auto& row : list_node()->bound_rows()) {
          ASSERT_LT(row.position, shown.size());
          EXPECT_EQ(row.item, shown[row.position]);
          EXPECT_EQ(row.data_context, row.item);
        }
      },
      picked.string());
  EXPECT_EQ(made, 1500);
}

TEST_F(AppTest, ThePromotionLoadsItsLinksGoOutAndAFailedOneHides) {
  if (!real_input_available()) GTEST_SKIP() << "the display takes no test input";
  LoopbackServer server;
  // The promotion page, its link in the box (0, 0)-(100, 40) for the user's click.
  server.add_page("/promo/",
                  "<!doctype html><html><body style='margin:0;background:#fc3'><a id='out' href='" +
                      server.url("/elsewhere") +
                      "' style='display:block;width:100px;height:40px'>more</a></body></html>");
  std::shared_ptr<xaml::WebView> web;
  run_app(server.url("/promo/"), [&](GtkApplicationHost&) {
    ASSERT_NE(page(), nullptr);
    web = named<xaml::WebView>("webview");
    ASSERT_NE(web, nullptr);
    GtkWidget* view = widget_of(web);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pump_until([&] { return server.requests("/promo/") > 0 && gtk_widget_get_visible(view); },
                           std::chrono::seconds(30)));
    ASSERT_TRUE(pump_until([&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(view)); },
                           std::chrono::seconds(30)));
    pump_for(std::chrono::milliseconds(300));
    const std::string shown = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view));
    // A link clicked after the load goes to the launcher; the view stays.
    ASSERT_TRUE(real_click(view, 20, 20));
    ASSERT_TRUE(pump_until([&] { return !launcher->links.empty(); }, std::chrono::seconds(15)));
    EXPECT_EQ(launcher->links, (std::vector<std::string>{server.url("/elsewhere")}));
    pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(server.requests("/elsewhere"), 0);
    EXPECT_EQ(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view)), shown);
    EXPECT_TRUE(gtk_widget_get_visible(view));
    pump_until([&] { return scan_done(); });
  });
}

TEST_F(AppTest, APromotionThatCannotConnectIsHidden) {
  const int port = closed_port();
  run_app("http://127.0.0.1:" + std::to_string(port) + "/promo/", [&](GtkApplicationHost&) {
    ASSERT_NE(page(), nullptr);
    auto web = named<xaml::WebView>("webview");
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(pump_until(
        [&] { return web->Visibility() == xaml::Visibility::Collapsed && web->NavigationRequests() > 0; },
        std::chrono::seconds(30)));
    EXPECT_FALSE(gtk_widget_get_visible(widget_of(web)));
    pump_until([&] { return scan_done(); });
  });
}

}  // namespace
}  // namespace platform::gnome::testing
