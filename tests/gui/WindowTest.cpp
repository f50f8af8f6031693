// The window: its content, the system back button, Loaded, a screenshot of a
// hand-built page, and an animated picture.

#include <gtk/gtk.h>

#include <fstream>
#include <vector>

#include "GuiFixture.h"
#include "backends/gnome/PresenterAnimation.h"
#include "backends/gnome/PresenterImageNode.h"
#include "backends/gnome/PresenterWindow.h"
#include "platform/system/ResourceLoader.h"
#include "platform/system/SystemNavigationManager.h"
#include "platform/xaml/AnimationBehavior.h"
#include "platform/xaml/BitmapImage.h"
#include "platform/xaml/Border.h"
#include "platform/xaml/Grid.h"
#include "platform/xaml/Page.h"
#include "platform/xaml/TextBlock.h"

namespace platform::gnome::testing {
namespace {

using system::AppViewBackButtonVisibility;
using system::SystemNavigationManager;

// A GIF of 2x2 pixels with two frames (black, then white), 20 ms each,
// looping for ever. Each pixel's code follows a clear code, so the code
// size stays at 3 bits.
std::vector<std::uint8_t> two_frame_gif() {
  std::vector<std::uint8_t> gif = {'G',  'I', 'F', '8', '9', 'a', 2,   0,   2,  0,
                                   0x80, 0,   0,   0,   0,   0,   255, 255, 255};  // two colours
  const std::uint8_t loop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                               'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
  gif.insert(gif.end(), std::begin(loop), std::end(loop));
  for (int colour = 0; colour < 2; ++colour) {
    const std::uint8_t control[] = {0x21, 0xF9, 4, 0x04, 2, 0, 0, 0};
    gif.insert(gif.end(), std::begin(control), std::end(control));
    const std::uint8_t image[] = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0};
    gif.insert(gif.end(), std::begin(image), std::end(image));
    std::vector<int> codes;
    // Four pixels give eight codes, and the end code makes nine: 27 bits, which fill three bytes
    // and leave three bits over.
    for (int p = 0; p < 4; ++p) {
      codes.push_back(4);  // clear
      codes.push_back(colour);
    }
    codes.push_back(5);  // end
    std::vector<std::uint8_t> data;
    unsigned bits = 0, count = 0;
    for (int c : codes) {
      // Codes are packed from the lowest bit up and may cross a byte's edge. For colour 1 the
      // first three codes 4, 1, 4 give 4 + 8 + 256 = 268: the byte 0x0C goes out, and one set bit
      // stays for the next byte.
      bits |= static_cast<unsigned>(c) << count;
      count += 3;
      while (count >= 8) {
        data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        bits >>= 8;
        count -= 8;
      }
    }
    // The last three bits are the end code, which would be lost without this; the byte's upper
    // bits stay zero.
    if (count) data.push_back(static_cast<std::uint8_t>(bits));
    // A minimum size of 2 makes codes start at 3 bits, with 4 as clear and 5 as end. The literals
    // above and the step of 3 in the packer must change along with it.
    gif.push_back(2);  // minimum code size
    // The length of a data block is one byte, so this holds up to 255 bytes; here it is 4.
    gif.push_back(static_cast<std::uint8_t>(data.size()));
    gif.insert(gif.end(), data.begin(), data.end());
    // An empty block ends the frame's data.
    gif.push_back(0);
  }
  gif.push_back(0x3B);
  return gif;
}

// The presenter is a member and not a local so that TearDown can release it before the base cleans
// up, also when a failed ASSERT leaves the test early.
class WindowTest : public GuiTest {
 protected:
  void TearDown() override {
    presenter.reset();
    GuiTest::TearDown();
  }
  std::unique_ptr<PresenterWindow> presenter;
};

TEST_F(WindowTest, BackButtonFollowsTheViewAndRaisesBackRequests) {
  auto navigation = SystemNavigationManager::GetForCurrentView();
  int requests = 0;
  navigation->BackRequested([&](foundation::Object*, system::BackRequestedEventArgs& e) {
    ++requests;
    // Marks the request as taken; request_back() is expected to return true for it below.
    e.Handled(true);
  });
  presenter = std::make_unique<PresenterWindow>(xaml::Window::Current(), nullptr);
  EXPECT_FALSE(gtk_widget_get_visible(presenter->back_button()));
  // The checks follow each change without pumping, so the button has to follow the view's property
  // within the setter call.
  navigation->AppViewBackButtonVisibility(AppViewBackButtonVisibility::Visible);
  EXPECT_TRUE(gtk_widget_get_visible(presenter->back_button()));
  // Emitting the signal runs its handlers before it returns, so this needs neither a pointer nor a
  // shown window, and the count can be read at once.
  g_signal_emit_by_name(presenter->back_button(), "clicked");
  EXPECT_EQ(requests, 1);
  // The second way in: the window's own back request must raise the same event as the button,
  // which takes the count from 1 to 2.
  EXPECT_TRUE(presenter->request_back());
  EXPECT_EQ(requests, 2);
  navigation->AppViewBackButtonVisibility(AppViewBackButtonVisibility::Collapsed);
  EXPECT_FALSE(gtk_widget_get_visible(presenter->back_button()));
}

TEST_F(WindowTest, ShowsAPageRaisesLoadedOnceAndDrawsIt) {
  auto page = std::make_shared<xaml::Page>();
  auto grid = std::make_shared<xaml::Grid>();
  grid->Background(std::make_shared<xaml::SolidColorBrush>(xaml::Color::FromArgb(255, 240, 244, 250)));
  // The first row is as high as the title, which sets no row and so lands in row 0; the second
  // takes the rest and holds the bar.
  for (auto h : {xaml::GridLength::Auto(), xaml::GridLength::Star()}) {
    auto r = std::make_shared<xaml::RowDefinition>();
    r->Height(h);
    grid->RowDefinitions().Append(r);
  }
  auto title = std::make_shared<xaml::TextBlock>();
  title->Text("Disk space at a glance");
  title->FontSize(28);
  grid->Children().Append(title);
  auto bar = std::make_shared<xaml::Border>();
  bar->Background(std::make_shared<xaml::SolidColorBrush>(xaml::Color::FromArgb(255, 31, 111, 178)));
  bar->Height(40);
  bar->CornerRadius(6);
  bar->Margin({20, 20, 20, 20});
  xaml::Grid::SetRow(bar, 1);
  grid->Children().Append(bar);
  page->Content(grid);
  int loaded = 0;
  // Attached before the window is activated, so that the first Loaded is counted.
  page->Loaded([&](const foundation::ObjectPtr&, const xaml::RoutedEventArgs&) { ++loaded; });

  auto window = xaml::Window::Current();
  window->Content(page);
  presenter = std::make_unique<PresenterWindow>(window, nullptr);
  gtk_window_set_default_size(presenter->window(), 500, 300);
  window->Activate();
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(presenter->window())); }));
  // Being mapped does not mean that a frame has been drawn. The extra time also lets a second
  // Loaded, if one were raised, show in the count.
  pump_for(std::chrono::milliseconds(200));
  EXPECT_EQ(loaded, 1);
  ASSERT_NE(presenter->content(), nullptr);
  EXPECT_EQ(presenter->content()->element(), page);

  GdkTexture* shot = snapshot_texture(GTK_WIDGET(presenter->window()));
  ASSERT_NE(shot, nullptr);
  const auto path = artifact_dir() / "hand-built-page.png";
  // Written before the picture is judged, so the file is there to look at when looks_drawn()
  // fails.
  EXPECT_TRUE(gdk_texture_save_to_png(shot, path.c_str()));
  EXPECT_TRUE(looks_drawn(shot));
  // The test owns the texture. Since the ASSERT on null only EXPECTs have followed, and those do
  // not return early, so this line is reached.
  g_object_unref(shot);

  // Another content replaces the page.
  auto other = std::make_shared<xaml::TextBlock>();
  other->Text("other");
  window->Content(other);
  // No pumping in between: the presenter has to swap its content within the call that sets it.
  EXPECT_EQ(presenter->content()->element(), other);
}

TEST_F(WindowTest, AnAnimatedPicturePlaysOnlyWhileShown) {
  // The process id keeps test processes that run at the same time from writing each other's file.
  const auto file =
      std::filesystem::temp_directory_path() / ("presenter-" + std::to_string(getpid()) + ".gif");
  {
    const auto bytes = two_frame_gif();
    // The inner scope closes the stream, so the bytes are in the file before the image is pointed
    // at it.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto image = std::make_shared<xaml::Image>();
  image->Width(24);
  image->Height(24);
  // The path is absolute and brings its own leading slash, so the address gets the three slashes
  // of a file URI.
  xaml::AnimationBehavior::SetSourceUri(image, foundation::Uri("file://" + file.string()));
  auto node = make_presenter_node(image);
  auto* picture = GTK_PICTURE(node->widget());
  show_in_window(node->widget(), 100, 100);
  ASSERT_TRUE(pump_until([&] { return gtk_picture_get_paintable(picture) != nullptr; }));
  // An unchecked cast: it relies on make_presenter_node() building this node type for an Image.
  auto* image_node = static_cast<PresenterImageNode*>(node.get());
  // An ASSERT, because the next line casts the paintable to the animation type and the calls after
  // it use the result.
  ASSERT_TRUE(image_node->animated());
  auto* animation = PRESENTER_ANIMATION(gtk_picture_get_paintable(picture));
  EXPECT_TRUE(presenter_animation_playing(animation));
  const guint before = presenter_animation_frames_shown(animation);
  pump_for(std::chrono::milliseconds(300));
  // At 20 ms a frame, 300 ms have room for about 15 frames; asking for 3 leaves slack for a slow
  // machine. As the file has only two frames, 3 more also show that it loops.
  EXPECT_GE(presenter_animation_frames_shown(animation), before + 3);

  image->Visibility(xaml::Visibility::Collapsed);
  EXPECT_FALSE(presenter_animation_playing(animation));
  // Read after the collapse, so that frames shown up to then do not count against it. 200 ms would
  // have room for about ten more.
  const guint stopped = presenter_animation_frames_shown(animation);
  pump_for(std::chrono::milliseconds(200));
  EXPECT_EQ(presenter_animation_frames_shown(animation), stopped);
  // The node goes first, so nothing shows the picture any more when its file is removed.
  node.reset();
  std::filesystem::remove(file);
}

TEST_F(WindowTest, PicturesComeFromTheResourcesAndFromBytes) {
  auto image = std::make_shared<xaml::Image>();
  image->Source(std::make_shared<xaml::BitmapImage>(foundation::Uri("ms-appx:///Assets/logo-large.svg")));
  image->Width(48);
  image->Height(48);
  auto node = make_presenter_node(image);
  auto* picture = GTK_PICTURE(node->widget());
  show_in_window(node->widget(), 100, 100);
  ASSERT_TRUE(pump_until([&] { return gtk_picture_get_paintable(picture) != nullptr; }));
  // The picture is expected to be decoded at the width the element asks for, not at the size the
  // drawing states.
  EXPECT_EQ(gdk_paintable_get_intrinsic_width(gtk_picture_get_paintable(picture)), 48);
  {
    // Another image of the same resource at the same size shows the same
    // decoded picture at once; at another size it is decoded for that size.
    auto same = std::make_shared<xaml::Image>();
    same->Source(std::make_shared<xaml::BitmapImage>(foundation::Uri("ms-appx:///Assets/logo-large.svg")));
    same->Width(48);
    same->Height(48);
    auto same_node = make_presenter_node(same);
    // Compares the pointers, with no pumping since the node was made: a second decode, even of an
    // equal picture, would fail here.
    EXPECT_EQ(gtk_picture_get_paintable(GTK_PICTURE(same_node->widget())),
              gtk_picture_get_paintable(picture));
    auto larger = std::make_shared<xaml::Image>();
    larger->Source(std::make_shared<xaml::BitmapImage>(foundation::Uri("ms-appx:///Assets/logo-large.svg")));
    larger->Width(96);
    larger->Height(96);
    auto larger_node = make_presenter_node(larger);
    auto* larger_picture = GTK_PICTURE(larger_node->widget());
    // No picture of this size exists yet, so unlike the one above this may take some turns of the
    // main loop.
    ASSERT_TRUE(pump_until([&] { return gtk_picture_get_paintable(larger_picture) != nullptr; }));
    EXPECT_EQ(gdk_paintable_get_intrinsic_width(gtk_picture_get_paintable(larger_picture)), 96);
  }
  // A missing picture shows nothing (not the one before).
  image->Source(std::make_shared<xaml::BitmapImage>(foundation::Uri("ms-appx:///Assets/missing.svg")));
  // The result is not checked here, as the next line gives the verdict; a picture that stays costs
  // at most three seconds.
  pump_until([&] { return gtk_picture_get_paintable(picture) == nullptr; }, std::chrono::seconds(3));
  EXPECT_EQ(gtk_picture_get_paintable(picture), nullptr);
  // An address that would leave the resources is none of theirs.
  EXPECT_FALSE(PresenterImageNode::local_path(foundation::Uri("ms-appx:///%2E%2E/etc/passwd")).has_value());
  // Escapes are decoded on the way to a path: %20 becomes a space here, and %2E%2E above becomes
  // "..", so the check for leaving the directory has to see the decoded form.
  EXPECT_EQ(PresenterImageNode::local_path(foundation::Uri("ms-appx:///Assets/a%20b.png")),
            system::ResourceLoader::ResourceDirectory() / "Assets/a b.png");
  // Only addresses with a local file behind them give a path; a web address gives an empty
  // optional.
  EXPECT_FALSE(PresenterImageNode::local_path(foundation::Uri("https://example.com/a.png")).has_value());
}

}  // namespace
}  // namespace platform::gnome::testing
