// The application as a user meets it: the real page on the desktop backend
// in a GTK window, driven through the widgets (a row's activation, a check
// button's toggle, a button's click), on a temporary home whose Pictures,
// Music and Videos hold known files.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppHarness.h"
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
#include "platform/system/LocaleEnvironment.h"
#include "platform/system/SystemNavigationManager.h"
#include "platform/xaml/CheckBox.h"
#include "platform/xaml/Frame.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/Page.h"
#include "platform/xaml/SolidColorBrush.h"
#include "platform/xaml/TextBlock.h"
#include "platform/xaml/ToggleButton.h"
#include "platform/xaml/VisualTreeHelper.h"
#include "platform/xaml/WebView.h"
#include "platform/xaml/Window.h"

namespace platform::gnome::testing {
namespace {

namespace fs = std::filesystem;
using vorta_scanner_free::vortaItem;

// A 64-bit constant, so sizes such as 3 * MiB are computed in the same unsigned 64-bit type that
// write_file takes.
constexpr std::uint64_t MiB = 1024 * 1024;

// Writes real bytes, not a sparse file, in blocks of 64 KiB, with the last write cut to what is
// left: 1 MiB takes 16 blocks. A size of 0 skips the loop and leaves an empty file. The parent
// folders are made first because an ofstream does not create them.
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
  // A hidden widget ends the walk here, so labels inside it are left out even when their own
  // visible flag is set. The walk is depth first, a parent before its children, which is why a
  // row's texts come out in reading order.
  if (!gtk_widget_get_visible(widget)) return;
  if (GTK_IS_LABEL(widget)) out.push_back(gtk_label_get_text(GTK_LABEL(widget)));
  for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c))
    collect_labels(c, out);
}

// Searches depth first and tests the root itself before its children. The match is a dynamic cast,
// so a derived element counts too: asking for a ToggleButton may return a CheckBox. Gives nullptr
// when nothing under the root matches.
template <class T>
std::shared_ptr<T> find_element(const xaml::DependencyObjectPtr& root) {
  if (auto hit = std::dynamic_pointer_cast<T>(root)) return hit;
  const auto n = xaml::VisualTreeHelper::GetChildrenCount(root);
  for (std::int32_t i = 0; i < n; ++i)
    if (auto hit = find_element<T>(xaml::VisualTreeHelper::GetChild(root, i))) return hit;
  return nullptr;
}

// A widget's area as drawn inside an ancestor (so with what lies behind it).
struct Area {
  int width = 0;
  int height = 0;
  std::vector<guchar> pixels;  // premultiplied B, G, R, A in memory order (GDK_MEMORY_DEFAULT)
  // Reorders the stored B, G, R bytes to R, G, B and drops alpha. The caller must keep x and y
  // inside the area, as nothing is checked here: with a width of 10, the pixel (3, 2) starts at
  // byte (2 * 10 + 3) * 4 = 92.
  std::array<int, 3> rgb(int x, int y) const {
    const auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[2], p[1], p[0]};
  }
};

// Draws the whole ancestor and cuts the widget's rectangle out of the picture, so a translucent
// widget comes with the colours behind it. The area stays empty, with width and height 0, when the
// widget has no bounds within the ancestor or nothing could be drawn; callers test for that before
// they read pixels.
Area drawn_area(GtkWidget* ancestor, GtkWidget* widget) {
  Area area;
  graphene_rect_t bounds;
  if (!gtk_widget_compute_bounds(widget, ancestor, &bounds)) return area;
  GdkTexture* shot = snapshot_texture(ancestor);
  if (!shot) return area;
  const int full_width = gdk_texture_get_width(shot);
  const int full_height = gdk_texture_get_height(shot);
  // The download uses a stride of exactly four bytes per pixel with no padding, which the row
  // arithmetic below relies on.
  std::vector<guchar> all(static_cast<std::size_t>(full_width) * full_height * 4);
  gdk_texture_download(shot, all.data(), static_cast<gsize>(full_width) * 4);
  g_object_unref(shot);
  // The origin is clamped to the picture first and the size then to what remains, so the copy
  // cannot run past the edge: in a picture 400 wide, a widget at x 380 with width 50 yields x0 380
  // and width 20.
  const int x0 = std::clamp(static_cast<int>(bounds.origin.x), 0, full_width);
  const int y0 = std::clamp(static_cast<int>(bounds.origin.y), 0, full_height);
  area.width = std::clamp(static_cast<int>(bounds.size.width), 0, full_width - x0);
  area.height = std::clamp(static_cast<int>(bounds.size.height), 0, full_height - y0);
  for (int y = 0; y < area.height; ++y) {
    const auto* row = &all[(static_cast<std::size_t>(y0 + y) * full_width + x0) * 4];
    area.pixels.insert(area.pixels.end(), row, row + static_cast<std::size_t>(area.width) * 4);
  }
  return area;
}

// The weights add up to 1, so the result runs from 0 for black to 1 for white. They are applied to
// the stored colour values directly, without undoing gamma, which is enough for the coarse
// thresholds used here.
double luminance(const std::array<int, 3>& c) {
  return (0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]) / 255.0;
}

// How far the drawn text of an area stands out from its background: the
// largest difference in luminance between any pixel and the area's most
// common colour (its background). 0 when nothing shows.
double text_contrast(const Area& area) {
  // Counts exact colours, so the background has to be a flat one to win over the many shades of
  // smoothed text edges.
  std::map<std::array<int, 3>, int> counts;
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) ++counts[area.rgb(x, y)];
  if (counts.empty()) return 0;
  const auto background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                          })->first;
  // The absolute difference treats light text on dark like dark text on light. Black on white
  // gives 1, while a grey of 200 on white gives 1 - 200/255, about 0.22, and would fail the 0.5
  // the theme test asks for.
  double most = 0;
  for (const auto& [colour, n] : counts)
    most = std::max(most, std::fabs(luminance(colour) - luminance(background)));
  return most;
}

// Fixture for the tests that run the whole application. SetUp fills the temporary home, run_app
// starts the application and calls the test's script, and the helpers then look at the live page
// from inside that script. They read what GTK holds (the list's model and its bound rows) rather
// than the page's own collection, so a change the page made but GTK has not received yet is not
// seen; tests therefore pump the main loop until the expected state appears.
class AppTest : public AppHarness {
 protected:
  // A skip raised inside a called function only returns from that function, so IsSkipped is asked
  // after each step; without it the files would be written although no temporary home was set up.
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    // Everything under the home, so that the trash takes the deleted file.
    use_temporary_home("vorta-app-test-");
    if (IsSkipped()) return;
    // The process id keeps the name apart from that of another run, since this file ends up in the
    // trash and is removed from there by name.
    small_name = "small-" + std::to_string(getpid()) + ".png";
    // The sizes fix the order that the tests expect in Pictures: big.jpg with 3 MiB, then trip
    // with 2 + 0.5 = 2.5 MiB, then the small file with 1 MiB.
    write_file(root / "Pictures" / "big.jpg", 3 * MiB);
    write_file(root / "Pictures" / small_name, 1 * MiB);
    write_file(root / "Pictures" / "trip" / "beach.jpg", 2 * MiB);
    write_file(root / "Pictures" / "trip" / "sea.jpg", 512 * 1024);
    write_file(root / "Music" / "song.mp3", 2 * MiB);
    write_file(root / "Videos" / "clip.mp4", 5 * MiB);
  }

  // Takes back what the delete test put into the trash: the file and the .trashinfo record that
  // goes with it. Both names come from trashed, which is empty unless a deletion was seen.
  // Removing a file that is not there is no error for fs::remove.
  void TearDown() override {
    const fs::path trash = fs::path(g_get_user_data_dir()) / "Trash";
    if (!trashed.empty()) {
      fs::remove(trash / "files" / trashed);
      fs::remove(trash / "info" / (trashed + ".trashinfo"));
    }
    AppHarness::TearDown();
  }

  // Runs the application; script runs once it has launched, then the application ends.
  void run_app(const std::string& promotion_base, const std::function<void(GtkApplicationHost&)>& script,
               const std::string& picked = {}) {
    // The data folder lies beside Pictures, Music and Videos, not in one of them, so what is
    // stored there does not change the sizes the tests expect.
    run_application(promotion_base, root / "data", script, picked);
  }

  // Finds the presenter node that belongs to the page's list. The cast is unchecked and relies on
  // the list view being presented by a PresenterListNode. The page must exist, because named()
  // calls into it; that is why the scripts assert page() before anything else.
  PresenterListNode* list_node() {
    return static_cast<PresenterListNode*>(PresenterNode::find(named<xaml::ListView>("vortaView").get()));
  }
  // The items of the GTK list, in order.
  std::vector<std::shared_ptr<vortaItem>> shown_items() {
    // Walks GTK's model by position. An object that is not a vortaItem would appear as a null
    // entry and still count, so the size of the result is the number of rows in the model.
    std::vector<std::shared_ptr<vortaItem>> out;
    auto* model = G_LIST_MODEL(list_node()->model());
    for (guint i = 0; i < g_list_model_get_n_items(model); ++i)
      out.push_back(
          std::dynamic_pointer_cast<vortaItem>(presenter_list_model_object(list_node()->model(), i)));
    return out;
  }
  // The labels of the bound row of an item.
  std::vector<std::string> row_labels(const std::shared_ptr<vortaItem>& item) {
    // Only rows that are bound to a widget at the moment can be found; for another item the result
    // is empty. Callers check the number of labels before they index, with the name expected first
    // and the size second.
    for (const auto& row : list_node()->bound_rows()) {
      if (row.item != item) continue;
      std::vector<std::string> labels;
      collect_labels(widget_of(row.container), labels);
      return labels;
    }
    return {};
  }
  // Gives the GTK widget of the first check box in the item's row, or nullptr when the item has no
  // bound row.
  GtkWidget* row_check(const std::shared_ptr<vortaItem>& item) {
    for (const auto& row : list_node()->bound_rows())
      if (row.item == item) return widget_of(find_element<xaml::CheckBox>(row.container));
    return nullptr;
  }
  // A folder of many files of different sizes (1 KB to about 3 MB, sparse)
  // and a few subfolders of 50 files each.
  static void make_big_folder(const fs::path& folder, int files, int subfolders) {
    // Multiplying by the prime 7919 and taking the remainder shuffles the sizes without repeating
    // one, as long as files is not a multiple of 7919. With 2000 files, file 1 gets remainder 1919
    // and so 1000 + 1919 * 1500 = 2,879,500 bytes, while file 0 gets 1000. Sizes thus jump up and
    // down from one file to the next instead of arriving sorted.
    for (int i = 0; i < files; ++i) {
      const fs::path f = folder / ("f" + std::to_string(i) + ".bin");
      fs::create_directories(f.parent_path());
      // The file is created empty, closed, and then extended by resize_file, which changes its
      // length without writing its content; thousands of files cost little time that way.
      std::ofstream(f).close();
      fs::resize_file(f, 1000 + static_cast<std::uintmax_t>(i * 7919 % files) * 1500);
    }
    for (int d = 0; d < subfolders; ++d) {
      for (int i = 0; i < 50; ++i) {
        const fs::path f = folder / ("d" + std::to_string(d)) / ("g" + std::to_string(i));
        fs::create_directories(f.parent_path());
        std::ofstream(f).close();
        // The sizes grow from 20,000 bytes across the subfolders. Even subfolder 0 totals (1 + 2 +
        // ... + 50) * 20000 = 25,500,000 bytes, more than any single file made above for the
        // counts in use, so the subfolders belong at the top of a list sorted by size.
        fs::resize_file(f, static_cast<std::uintmax_t>(1 + d * 50 + i) * 20000);
      }
    }
  }
  // The scrolled window's vertical adjustment: its value is the scroll position, and upper minus
  // page size is the furthest it can go.
  GtkAdjustment* list_scroll() {
    return gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(list_node()->widget()));
  }
  // The items of the rows within the list's view, top first.
  std::vector<std::shared_ptr<vortaItem>> items_in_view() {
    // Measures each bound row against the scrolled view, because GTK may keep rows bound outside
    // the visible part.
    GtkWidget* view = list_node()->widget();
    const double height = gtk_widget_get_height(view);
    std::vector<std::pair<double, std::shared_ptr<vortaItem>>> found;
    for (const auto& row : list_node()->bound_rows()) {
      graphene_rect_t b;
      if (!gtk_widget_compute_bounds(widget_of(row.container), view, &b)) continue;
      // A row needs more than 2 pixels inside the view to count. In a view 400 high, a row
      // starting at 397 is in and one starting at 398 is out.
      if (b.origin.y + b.size.height > 2 && b.origin.y < height - 2)
        found.emplace_back(b.origin.y, std::dynamic_pointer_cast<vortaItem>(row.item));
    }
    // Sorts by vertical position, so the result does not depend on the order in which bound_rows
    // lists the rows.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<vortaItem>> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
  }
  // The first row in view, or nullptr when no row is in view.
  std::shared_ptr<vortaItem> top_item() {
    const auto shown = items_in_view();
    return shown.empty() ? nullptr : shown.front();
  }

  // The index is a position in the list as it stands now, so it has to be worked out again after
  // each change of folder or deletion. The handlers run during the call, but the new rows need the
  // main loop, so callers pump afterwards.
  void activate_row(std::size_t index) {
    g_signal_emit_by_name(list_node()->list_view(), "activate", static_cast<guint>(index));
  }
  // Emits the button's signal directly, which works on a hidden button as well; where visibility
  // matters, a test has to check it separately.
  void click(const std::string& name) {
    g_signal_emit_by_name(widget_of(named<xaml::UIElement>(name)), "clicked");
  }

  std::string small_name;
  // Name of the file a test has moved to the trash; empty while there is nothing for TearDown to
  // remove.
  std::string trashed;
};

// One long session whose steps build on each other: the deletion leaves two rows in Pictures,
// which decides the index used to enter trip and the total expected back at home.
TEST_F(AppTest, AUserScansStepsInTicksDeletesAndGoesBackHome) {
  // A failed ASSERT in the script only leaves the lambda, and a script that never ran would report
  // no failure at all; the check of ran at the end catches that.
  bool ran = false;
  // Names under .invalid are reserved and never resolve, so no real promotion page can load in
  // this test.
  run_app("https://promo.invalid/v2/", [&](GtkApplicationHost& host) {
    ran = true;
    ASSERT_NE(host.window(), nullptr);
    ASSERT_NE(page(), nullptr) << "the page was not shown";
    ASSERT_NE(list_node(), nullptr);

    // Home: the libraries in order, then the free space, each with its size.
    ASSERT_TRUE(
        pump_until([&] { return scan_done() && shown_items().size() == 4; }, std::chrono::seconds(30)));
    // Gives GTK time to bind and lay out the rows, since the model can be complete before the row
    // widgets are.
    pump_for(std::chrono::milliseconds(300));
    auto home = shown_items();
    ASSERT_EQ(home.size(), 4u);
    EXPECT_EQ(home[0]->name(), std::optional<std::string>("Pictures"));
    EXPECT_EQ(home[1]->name(), std::optional<std::string>("Music"));
    EXPECT_EQ(home[2]->name(), std::optional<std::string>("Videos"));
    // Folder sizes include nested files: 3 + 1 + 2 + 0.5 = 6.5 MiB, the last two from trip.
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
    // The library rows were bound once their scans had given them their
    // folders: bold, black names (the free space stays olive, in normal weight).
    for (std::size_t i = 0; i < home.size(); ++i) {
      std::shared_ptr<xaml::TextBlock> name;
      for (const auto& row : list_node()->bound_rows())
        if (row.item == home[i]) name = find_element<xaml::TextBlock>(row.container);
      ASSERT_NE(name, nullptr) << i;
      // The first three rows are libraries; row 3 is the free space. In the colour values below,
      // the top byte is alpha, so 0xFF000000 is opaque black.
      const bool folder = i < 3;
      EXPECT_EQ(name->FontWeight().Weight, folder ? 700 : 400) << home[i]->nametext();
      auto colour = std::dynamic_pointer_cast<xaml::SolidColorBrush>(name->Foreground());
      ASSERT_NE(colour, nullptr);
      EXPECT_EQ(colour->color().ToUint32(), folder ? 0xFF000000u : 0xFF556B2Fu) << home[i]->nametext();
    }
    GdkTexture* shot = snapshot_texture(GTK_WIDGET(host.gtk_window()));
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(gdk_texture_save_to_png(shot, (artifact_dir() / "app-home.png").c_str()));
    EXPECT_TRUE(looks_drawn(shot));
    g_object_unref(shot);
    EXPECT_FALSE(gtk_widget_get_visible(host.window()->back_button()));

    // A click on the Pictures row opens it: its children, largest first.
    activate_row(0);
    // Three rows, not four: trip counts as one row, with its two files inside.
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
    // Setting the check button emits its toggled signal at once. The next two checks do not pump,
    // so the item and the delete button must follow within that same call; only the caption's
    // label is given time.
    gtk_check_button_set_active(GTK_CHECK_BUTTON(check), TRUE);
    EXPECT_EQ(small->checkboxchecked(), std::optional<bool>(true));
    EXPECT_TRUE(gtk_widget_get_visible(delete_button));
    auto caption = named<xaml::TextBlock>("textblockDelete");
    GtkWidget* caption_label = widget_of(caption);
    ASSERT_NE(caption_label, nullptr);
    EXPECT_TRUE(pump_until([&] { return gtk_label_get_text(GTK_LABEL(caption_label)) == caption->Text(); }));
    EXPECT_FALSE(std::string(gtk_label_get_text(GTK_LABEL(caption_label))).empty());

    // Delete: the file goes to the trash and leaves the list.
    click("buttonDelete");
    const fs::path trash = fs::path(g_get_user_data_dir()) / "Trash" / "files";
    ASSERT_TRUE(pump_until([&] { return !fs::exists(root / "Pictures" / small_name); }));
    // Noted as soon as the file has left Pictures, so that TearDown clears the trash even if a
    // later check fails.
    trashed = small_name;
    EXPECT_TRUE(fs::exists(trash / small_name));
    ASSERT_TRUE(pump_until([&] { return shown_items().size() == 2; }));

    // The open command opens the folder in the file manager.
    click("buttonOpen");
    // The result of the wait is ignored because the comparison below reports more: it shows what
    // was opened, and also fails if the folder was opened twice.
    pump_until([&] { return !launcher->folders.empty(); }, std::chrono::seconds(3));
    EXPECT_EQ(launcher->folders, (std::vector<std::string>{(root / "Pictures").string()}));

    // Into trip, back to Pictures with the header's back button, then home.
    activate_row(1);
    // Both trip and Pictures now have two rows, so the count alone cannot tell whether the view
    // has changed; the first row's name can.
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
    // 5.5 MiB, the earlier 6.5 less the deleted 1 MiB: the home view must reflect the deletion.
    EXPECT_EQ(shown_items()[0]->size(), 3 * MiB + 2 * MiB + 512 * 1024);
    EXPECT_FALSE(gtk_widget_get_visible(host.window()->back_button()));
  });
  EXPECT_TRUE(ran);
}

// The scans these tests watch must last long enough to be watched: an optimised build scans several
// times as fast, so it gets bigger folders.
#ifdef NDEBUG
constexpr int kSpeedUp = 6;
#else
constexpr int kSpeedUp = 1;
#endif
// Neither 1,500 nor the larger count of 9,000 is a multiple of the prime 7919, which keeps the
// file sizes below free of repeats.
constexpr int kFollowedFiles = 1500 * kSpeedUp;
constexpr int kBigFolderFiles = 2000 * kSpeedUp;

TEST_F(AppTest, TheListFollowsTheScanOfThousandsOfFilesRowForRow) {
  // A picked folder of 1,500 files (sparse, sizes all different) and 6 subfolders of 100 files each.
  const fs::path picked = root / "picked";
  fs::create_directories(picked);
  int made = 0;
  for (int i = 0; i < kFollowedFiles; ++i) {
    std::ofstream(picked / ("f" + std::to_string(i) + ".bin")).close();
    // For 1,500 files the sizes run from 1,000 to 1000 + 1499 * 13 = 20,487 bytes; file 1 gets
    // remainder 419 and so 6,447 bytes.
    fs::resize_file(picked / ("f" + std::to_string(i) + ".bin"),
                    1000 + static_cast<std::uintmax_t>(i * 7919 % kFollowedFiles) * 13);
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
        // The list as the page sees it against the list GTK shows, many times while the scan runs
        // (whenever the page's changes have all reached GTK).
        auto same = [&] {
          // While changes are still on their way to GTK the two lists may rightly differ, so such
          // a moment counts as a match. Otherwise the lengths must agree and each position must
          // hold the very same object, not merely an equal one.
          if (presenter_list_model_pending(list_node()->model())) return true;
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
              ++checks;
              // Once a mismatch is found the flag stays false and the costly comparison is no
              // longer made.
              always_same = always_same && same();
              // The scan of the home view is already done when the button is clicked, so scan_done
              // alone could end the wait too early; the row count completes the condition. Each of
              // the 6 subfolders is one row.
              return scan_done() && list->Items().Size() == kFollowedFiles + 6;
            },
            std::chrono::seconds(120)))
            << "scan done: " << scan_done() << ", rows: " << list->Items().Size();
        EXPECT_TRUE(always_same) << "after " << checks << " checks";
        EXPECT_GT(checks, 20) << "compared often enough while the scan ran";
        EXPECT_TRUE(same());
        ASSERT_TRUE(pump_until([&] { return !presenter_list_model_pending(list_node()->model()); }));
        const auto shown = shown_items();
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(kFollowedFiles + 6));
        // The size check below lets equal neighbours pass, so an item inserted twice would go
        // unnoticed; collecting the addresses exposes it.
        std::set<vortaItem*> distinct;
        for (std::size_t i = 0; i < shown.size(); ++i) {
          distinct.insert(shown[i].get());
          if (i > 0) {
            EXPECT_GE(shown[i - 1]->size(), shown[i]->size()) << "row " << i;
          }
        }
        EXPECT_EQ(distinct.size(), shown.size());
        pump_for(std::chrono::milliseconds(200));
        // A reused row must carry the new item everywhere: its position, its item and its data
        // context have to agree with the list.
        for (const auto& row : list_node()->bound_rows()) {
          ASSERT_LT(row.position, shown.size());
          EXPECT_EQ(row.item, shown[row.position]);
          EXPECT_EQ(row.data_context, row.item);
        }
      },
      picked.string());
  EXPECT_EQ(made, kFollowedFiles);
}

TEST_F(AppTest, AListAtItsTopStaysAtItsTopDuringTheWholeScan) {
  const fs::path picked = root / "picked";
  make_big_folder(picked, kBigFolderFiles, 4);
  run_app(
      "https://promo.invalid/v2/",
      [&](GtkApplicationHost&) {
        ASSERT_NE(page(), nullptr);
        ASSERT_TRUE(
            pump_until([&] { return scan_done() && shown_items().size() == 4; }, std::chrono::seconds(30)));
        auto list = named<xaml::ListView>("vortaView");
        click("buttonScan");
        // Waits for the new scan to begin. The home scan has finished, so without this step the
        // sampling loop below could stop at its first look.
        ASSERT_TRUE(pump_until([&] { return !scan_done(); }));
        double highest = 0;
        int samples = 0;
        ASSERT_TRUE(pump_until(
            [&] {
              // The position is sampled only when GTK has received the page's changes, so a
              // passing state in the middle of an update is not judged.
              if (!presenter_list_model_pending(list_node()->model())) {
                highest = std::max(highest, gtk_adjustment_get_value(list_scroll()));
                ++samples;
              }
              return scan_done();
            },
            std::chrono::seconds(240)));
        pump_for(std::chrono::milliseconds(300));
        // Enough samples to show that the position was really watched while the scan ran.
        EXPECT_GT(samples, 50);
        EXPECT_LT(highest, 5.0) << "the list left its top during the scan";
        EXPECT_LT(gtk_adjustment_get_value(list_scroll()), 5.0);
        // The page's own idea of the scroll position has to agree with GTK's.
        EXPECT_LT(list->ScrollHost()->VerticalOffset(), 5.0);
        // The largest item is the first row on screen.
        const auto shown = shown_items();
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(kBigFolderFiles + 4));
        EXPECT_EQ(top_item(), shown[0]);
      },
      picked.string());
}

TEST_F(AppTest, AListTheUserScrolledStaysWhereTheUserLeftIt) {
  const fs::path picked = root / "picked";
  make_big_folder(picked, kBigFolderFiles, 4);
  run_app(
      "https://promo.invalid/v2/",
      [&](GtkApplicationHost& host) {
        ASSERT_NE(page(), nullptr);
        ASSERT_TRUE(
            pump_until([&] { return scan_done() && shown_items().size() == 4; }, std::chrono::seconds(30)));
        auto list = named<xaml::ListView>("vortaView");
        click("buttonScan");
        // Half way through the files, the user scrolls down a good way.
        ASSERT_TRUE(pump_until([&] { return shown_items().size() >= 800 || scan_done(); },
                               std::chrono::seconds(240)));
        GtkAdjustment* v = list_scroll();
        // The user scrolls what the window shows: GTK has laid the rows out by then.
        ASSERT_TRUE(pump_until([&] {
          // More than 4000 pixels of travel leave over 1000 below the position 3000 chosen next,
          // so both distances checked at the end start above their limit of 1000. The scan_done
          // alternative ends the wait early when the scan was too quick, and the assertion that
          // follows reports it.
          return gtk_adjustment_get_upper(v) - gtk_adjustment_get_page_size(v) > 4000 || scan_done();
        }));
        ASSERT_FALSE(scan_done()) << "the scan ended before the user could scroll";
        gtk_adjustment_set_value(v, 3000);
        pump_for(std::chrono::milliseconds(100));
        // The rows in view after the scroll has settled, kept as objects so that they can be
        // recognised later at other positions.
        const auto left_at = items_in_view();
        ASSERT_GT(left_at.size(), 3u);
        double lowest = gtk_adjustment_get_value(v);
        // Starts far above any real distance, so the first sample replaces it.
        double from_bottom = 1e9;
        ASSERT_TRUE(pump_until(
            [&] {
              if (!presenter_list_model_pending(list_node()->model())) {
                lowest = std::min(lowest, gtk_adjustment_get_value(v));
                from_bottom =
                    std::min(from_bottom, gtk_adjustment_get_upper(v) - gtk_adjustment_get_page_size(v) -
                                              gtk_adjustment_get_value(v));
              }
              return scan_done();
            },
            std::chrono::seconds(240)));
        pump_for(std::chrono::milliseconds(300));
        EXPECT_GT(lowest, 1000.0) << "the list went back to its top";
        EXPECT_GT(from_bottom, 1000.0) << "the list went to its bottom";
        EXPECT_GT(list->ScrollHost()->VerticalOffset(), 5.0);
        GdkTexture* shot = snapshot_texture(GTK_WIDGET(host.gtk_window()));
        if (shot) {
          gdk_texture_save_to_png(shot, (artifact_dir() / "app-scrolled.png").c_str());
          g_object_unref(shot);
        }
        // Rows the user looked at are still in view (the scan went on inserting rows around them).
        const auto now = items_in_view();
        std::size_t kept = 0;
        // Each remembered item adds 1 if it is still in view and 0 if not. One survivor is enough,
        // as rows inserted between them may push others out.
        for (const auto& item : left_at) kept += std::count(now.begin(), now.end(), item);
        EXPECT_GT(kept, 0u) << "none of the " << left_at.size() << " rows in view is there any more";
      },
      picked.string());
}

TEST_F(AppTest, ThePromotionLoadsItsLinksGoOutAndAFailedOneHides) {
  // This test needs a real pointer click inside the web view; emitting a signal, as click() does,
  // cannot follow a link.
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
    // Both conditions are needed: the request shows that the page was fetched from the local
    // server, the visibility that the view is on show.
    ASSERT_TRUE(pump_until([&] { return server.requests("/promo/") > 0 && gtk_widget_get_visible(view); },
                           std::chrono::seconds(30)));
    ASSERT_TRUE(pump_until([&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(view)); },
                           std::chrono::seconds(30)));
    pump_for(std::chrono::milliseconds(300));
    // Remembered so that the check after the click can tell that the view did not navigate itself.
    const std::string shown = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view));
    // A link clicked after the load goes to the launcher; the view stays.
    ASSERT_TRUE(real_click(view, 20, 20));
    ASSERT_TRUE(pump_until([&] { return !launcher->links.empty(); }, std::chrono::seconds(15)));
    EXPECT_EQ(launcher->links, (std::vector<std::string>{server.url("/elsewhere")}));
    pump_for(std::chrono::milliseconds(300));
    // The link must only be handed to the launcher; a request here would mean the view had fetched
    // the target as well.
    EXPECT_EQ(server.requests("/elsewhere"), 0);
    EXPECT_EQ(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view)), shown);
    EXPECT_TRUE(gtk_widget_get_visible(view));
    pump_until([&] { return scan_done(); });
  });
}

TEST_F(AppTest, APromotionThatCannotConnectIsHidden) {
  // A port with no listener, so the connection fails without leaving the machine.
  const int port = closed_port();
  run_app("http://127.0.0.1:" + std::to_string(port) + "/promo/", [&](GtkApplicationHost&) {
    ASSERT_NE(page(), nullptr);
    auto web = named<xaml::WebView>("webview");
    ASSERT_NE(web, nullptr);
    // The collapsed state alone could be the one before any load; the request count shows that a
    // navigation was tried first.
    ASSERT_TRUE(pump_until(
        [&] { return web->Visibility() == xaml::Visibility::Collapsed && web->NavigationRequests() > 0; },
        std::chrono::seconds(30)));
    EXPECT_FALSE(gtk_widget_get_visible(widget_of(web)));
    pump_until([&] { return scan_done(); });
  });
}

TEST_F(AppTest, AtTheSmallestWindowSizeTheHomeViewShowsItsFourRows) {
  run_app("https://promo.invalid/v2/", [&](GtkApplicationHost& host) {
    ASSERT_NE(page(), nullptr);
    ASSERT_TRUE(
        pump_until([&] { return scan_done() && shown_items().size() == 4; }, std::chrono::seconds(30)));
    // The window as small as GTK lets it be.
    GtkWindow* window = host.gtk_window();
    // Asks for 1 by 1, and GTK raises that to the smallest size the content allows.
    gtk_window_set_default_size(window, 1, 1);
    int min_height = 0;
    // The -1 asks for the minimum height without fixing a width; the wait below uses it to see
    // when the shrinking has finished.
    gtk_widget_measure(GTK_WIDGET(window), GTK_ORIENTATION_VERTICAL, -1, &min_height, nullptr, nullptr,
                       nullptr);
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_height(GTK_WIDGET(window)) <= min_height + 1; }));
    pump_for(std::chrono::milliseconds(300));
    GdkTexture* shot = snapshot_texture(GTK_WIDGET(window));
    if (shot) {
      gdk_texture_save_to_png(shot, (artifact_dir() / "app-home-smallest.png").c_str());
      g_object_unref(shot);
    }
    GtkWidget* list = widget_of(named<xaml::UIElement>("vortaView"));
    const int shown_height = gtk_widget_get_height(list);
    const auto items = shown_items();
    ASSERT_EQ(items.size(), 4u);
    for (const auto& item : items) {
      bool seen = false;
      for (const auto& row : list_node()->bound_rows()) {
        if (row.item != item) continue;
        graphene_rect_t bounds;
        // Bounds relative to the list: a row lies fully in view when its top is not negative and
        // its bottom is within the list's height, with half a pixel allowed for fractional layout.
        ASSERT_TRUE(gtk_widget_compute_bounds(widget_of(row.container), list, &bounds));
        EXPECT_GE(bounds.origin.y, 0) << item->nametext();
        EXPECT_LE(bounds.origin.y + bounds.size.height, shown_height + 0.5) << item->nametext();
        seen = true;
      }
      EXPECT_TRUE(seen) << item->nametext() << " has no row";
    }
  });
}

TEST_F(AppTest, UnderADecimalCommaLocaleTheTintedControlsKeepTheirColours) {
  // The window's style sheets are read as CSS: a number written with the
  // locale's decimal comma would drop the colour it belongs to.
  g_setenv("LC_ALL", "de_DE.UTF-8", TRUE);
  // The variable is set before Reload and setlocale, as both are there to take up the changed
  // environment. On a machine without the locale, setlocale returns null, and everything is put
  // back before the test is skipped.
  platform::system::LocaleEnvironment::Reload();
  if (!std::setlocale(LC_ALL, "")) {
    g_unsetenv("LC_ALL");
    platform::system::LocaleEnvironment::Reload();
    std::setlocale(LC_ALL, "");
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps.sh makes it)";
  }
  char decimal[16];
  // Shows that C number formatting really writes a comma; otherwise the colour checks would pass
  // without testing anything.
  std::snprintf(decimal, sizeof decimal, "%.1f", 0.5);
  ASSERT_STREQ(decimal, "0,5") << "the locale is not in effect";
  run_app("https://promo.invalid/v2/", [&](GtkApplicationHost& host) {
    ASSERT_NE(page(), nullptr);
    ASSERT_TRUE(
        pump_until([&] { return scan_done() && shown_items().size() == 4; }, std::chrono::seconds(30)));
    pump_for(std::chrono::milliseconds(300));
    GtkWidget* content = host.window()->content()->widget();
    // The scan button's accent background (#1F6FB2), left of its caption.
    const Area scan = drawn_area(content, widget_of(named<xaml::UIElement>("buttonScan")));
    ASSERT_GT(scan.width, 20);
    // A twelfth of the width from the left edge, halfway down: x = 10 for a button 120 wide. The
    // expected channels are 31, 111 and 178, with a tolerance of 3.
    const auto accent = scan.rgb(scan.width / 12, scan.height / 2);
    EXPECT_NEAR(accent[0], 0x1F, 3);
    EXPECT_NEAR(accent[1], 0x6F, 3);
    EXPECT_NEAR(accent[2], 0xB2, 3);
    // A row's details toggle: 0088FF at alpha 64 over the row's white.
    std::shared_ptr<xaml::ToggleButton> toggle;
    for (const auto& row : list_node()->bound_rows()) {
      // Searches the row by hand instead of using find_element, because a CheckBox is a
      // ToggleButton too and could be returned first. The loop stops as soon as a toggle has been
      // found.
      std::function<void(const xaml::DependencyObjectPtr&)> find = [&](const xaml::DependencyObjectPtr& e) {
        if (auto t = std::dynamic_pointer_cast<xaml::ToggleButton>(e);
            t && !std::dynamic_pointer_cast<xaml::CheckBox>(e))
          toggle = t;
        for (std::int32_t i = 0; !toggle && i < xaml::VisualTreeHelper::GetChildrenCount(e); ++i)
          find(xaml::VisualTreeHelper::GetChild(e, i));
      };
      find(row.container);
      if (toggle) break;
    }
    ASSERT_NE(toggle, nullptr);
    const Area tint = drawn_area(content, widget_of(toggle));
    // Also guarantees that the column x = 3 read below exists.
    ASSERT_GT(tint.width, 4);
    const auto corner = tint.rgb(3, tint.height / 2);
    // Alpha 64 of 255 is about 0.251, so white contributes 255 * 0.749 = 191 to each channel. Red
    // adds 0, green 136 * 0.251 = 34 for 225 in all, and blue 64 for 255. A lost tint would leave
    // red at 255.
    EXPECT_NEAR(corner[0], 191, 6);
    EXPECT_NEAR(corner[1], 225, 6);
    EXPECT_NEAR(corner[2], 255, 6);
    GdkTexture* shot = snapshot_texture(GTK_WIDGET(host.gtk_window()));
    if (shot) {
      gdk_texture_save_to_png(shot, (artifact_dir() / "app-home-de_DE.png").c_str());
      g_object_unref(shot);
    }
  });
  // Reached even when a check in the script fails, since that only leaves the lambda; later tests
  // in this process get their former locale back.
  g_unsetenv("LC_ALL");
  platform::system::LocaleEnvironment::Reload();
  std::setlocale(LC_ALL, "");
}

// The application under another GTK theme: the page keeps its own light look,
// so its texts stay readable. The theme is set before GTK starts.
class ThemedAppTest : public AppTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The variable has to be in place before the base SetUp runs, which is where the GUI is
  // prepared.
  void SetUp() override {
    g_setenv("GTK_THEME", GetParam(), TRUE);
    AppTest::SetUp();
  }
  // Unset only after the base has finished its own cleanup, so the theme does not reach tests that
  // run later.
  void TearDown() override {
    AppTest::TearDown();
    g_unsetenv("GTK_THEME");
  }
};

TEST_P(ThemedAppTest, HelpTextFooterAndRowsStandOutFromTheirBackground) {
  run_app("https://promo.invalid/v2/", [&](GtkApplicationHost& host) {
    ASSERT_NE(page(), nullptr);
    ASSERT_TRUE(
        pump_until([&] { return scan_done() && shown_items().size() == 4; }, std::chrono::seconds(30)));
    pump_for(std::chrono::milliseconds(300));
    const std::string theme = GetParam();
    // Only the dark themes can be told apart this way; under a light theme the window's text is
    // dark as usual. The three channels add up to at most 3, so a sum above 1.5 means a colour on
    // the light side.
    if (theme.find("dark") != std::string::npos) {
      // The theme is in effect: its own text colour (the window's) is light.
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      GdkRGBA themed{};
      gtk_style_context_get_color(gtk_widget_get_style_context(GTK_WIDGET(host.gtk_window())), &themed);
      G_GNUC_END_IGNORE_DEPRECATIONS
      ASSERT_GT(themed.red + themed.green + themed.blue, 1.5f)
          << "the theme " << theme << " is not in effect";
    }
    GtkWidget* content = host.window()->content()->widget();
    std::string name = theme;
    // Makes the theme fit for a file name: Adwaita:dark becomes Adwaita-dark.
    std::replace(name.begin(), name.end(), ':', '-');
    // The pictures are for looking at afterwards; a missing one is passed over and does not fail
    // the test.
    auto save = [&](const std::string& what) {
      GdkTexture* shot = snapshot_texture(GTK_WIDGET(host.gtk_window()));
      if (!shot) return;
      gdk_texture_save_to_png(shot, (artifact_dir() / ("app-" + what + "-" + name + ".png")).c_str());
      g_object_unref(shot);
    };
    save("home");
    EXPECT_GT(text_contrast(drawn_area(content, widget_of(named<xaml::UIElement>("textblockScan")))), 0.5);
    for (const auto& item : shown_items()) {
      for (const auto& row : list_node()->bound_rows()) {
        if (row.item != item) continue;
        // A row that is not drawn gives an empty area and a contrast of 0, so it fails here too.
        EXPECT_GT(text_contrast(drawn_area(content, widget_of(row.container))), 0.5) << item->nametext();
      }
    }

    activate_row(0);
    ASSERT_TRUE(pump_until([&] { return shown_items().size() == 3; }));
    // On a loaded machine the folder view may take more than a frame to be
    // laid out: wait until the footer and the list are drawn.
    GtkWidget* footer = widget_of(named<xaml::UIElement>("textFolderName"));
    GtkWidget* list = widget_of(named<xaml::UIElement>("vortaView"));
    // drawn_area returns height 0 until the widget has its place, which makes it usable as the
    // condition to wait for.
    ASSERT_TRUE(pump_until(
        [&] { return drawn_area(content, footer).height > 0 && drawn_area(content, list).height > 40; },
        std::chrono::seconds(10)));
    pump_for(std::chrono::milliseconds(300));
    save("folder");
    // The footer: the folder's path and its total.
    EXPECT_GT(text_contrast(drawn_area(content, footer)), 0.5);
    // The list below its rows is the page's white, not the theme's view colour.
    const Area below = drawn_area(content, list);
    // Keeps the point 10 pixels above the bottom edge inside the area. With only three rows in the
    // folder, that point is expected to lie below the last one.
    ASSERT_GT(below.height, 40);
    EXPECT_GT(luminance(below.rgb(below.width / 2, below.height - 10)), 0.9);
  });
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemedAppTest,
                         ::testing::Values("Adwaita:dark", "HighContrast:dark", "HighContrast"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           // Test names may hold only letters, digits and underscores, so the
                           // colon is removed: HighContrast:dark becomes HighContrastdark, which
                           // still differs from HighContrast.
                           std::erase(n, ':');
                           return n;
                         });

}  // namespace
}  // namespace platform::gnome::testing
