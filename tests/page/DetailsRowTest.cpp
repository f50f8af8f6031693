// The details panel of a list row, as the page's markup builds it: the
// expand toggle, the thumbnail and the properties texts.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/xaml/BitmapImage.h"
#include "platform/xaml/Button.h"
#include "platform/xaml/CheckBox.h"
#include "platform/xaml/Colors.h"
#include "platform/xaml/Image.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/SolidColorBrush.h"
#include "platform/xaml/StackPanel.h"
#include "platform/xaml/ToggleButton.h"
#include "platform/xaml/VisualTreeHelper.h"

namespace page_test {
namespace {

namespace xaml = platform::xaml;
using platform::fake::FakeWorldCall;
using xaml::Visibility;

// Checks that a realised list row and its item stay in step while the details panel opens and
// closes. A test takes a Row, which searches the row's visual tree and keeps pointers to its
// controls, then clicks the toggle or sets the item's properties and compares both sides. The
// effects of a click on the panel show at once, the thumbnail arrives only after run(), and values
// set directly on the item are checked after end_turn(). A Row describes the container it was
// built from, so it has to be taken while that row is realised.
const std::vector<std::string> kFiveNames = {"detailsvisibility", "detailsbuttoncolor",
                                             "detailsexpandvisibility", "detailssize", "detailsfontsize"};

// Collects matches depth first, a parent before its children and siblings in tree order, with root
// itself included. Callers that index the result rely on this order.
template <class T>
std::vector<std::shared_ptr<T>> all_of(const xaml::DependencyObjectPtr& root) {
  std::vector<std::shared_ptr<T>> out;
  // The cast also accepts classes derived from T, so a search for ToggleButton returns check boxes
  // too.
  if (auto hit = std::dynamic_pointer_cast<T>(root)) out.push_back(hit);
  const auto count = xaml::VisualTreeHelper::GetChildrenCount(root);
  for (std::int32_t i = 0; i < count; ++i) {
    auto below = all_of<T>(xaml::VisualTreeHelper::GetChild(root, i));
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

// The parts of one realised row, found by type and by what is bound.
struct Row {
  explicit Row(const xaml::DependencyObjectPtr& container) {
    for (const auto& toggle : all_of<xaml::ToggleButton>(container)) {
      // A CheckBox is a ToggleButton as well, so it has to be sorted out first or it could be
      // taken for the expand toggle.
      if (std::dynamic_pointer_cast<xaml::CheckBox>(toggle)) {
        ++checkBoxes;
      } else {
        ++detailsToggles;
        // With several matches the last one would stay, which is why the count is kept for a test
        // to assert exactly one.
        expand = toggle;
      }
    }
    // Toggles are not Buttons in this class tree and do not add to this number.
    buttons = all_of<xaml::Button>(container).size();
    for (const auto& image : all_of<xaml::Image>(container)) {
      // The images are told apart by their bindings: the thumbnail binds its Source, the toggle's
      // glyphs bind their Visibility.
      if (image->HasBinding("Source")) thumbnail = image;
      if (image->HasBinding("Visibility")) glyphs.push_back(image);
    }
    // The panel is the thumbnail's direct parent. It stays null without a thumbnail or if that
    // parent is not a StackPanel, so tests assert it before use.
    if (thumbnail)
      panel = std::dynamic_pointer_cast<xaml::StackPanel>(xaml::VisualTreeHelper::GetParent(thumbnail));
    for (const auto& text : all_of<xaml::TextBlock>(container))
      if (text->HasBinding("FontSize")) texts.push_back(text);
  }

  std::size_t checkBoxes = 0, detailsToggles = 0, buttons = 0;
  xaml::ToggleButtonPtr expand;
  xaml::ImagePtr thumbnail;
  std::vector<xaml::ImagePtr> glyphs;  // the toggle's down and up glyphs
  xaml::StackPanelPtr panel;
  std::vector<xaml::TextBlockPtr> texts;  // type description, properties

  // Gives the states in tree order, down glyph first: visible then collapsed for a closed panel,
  // the reverse for an open one.
  std::vector<Visibility> glyphVisibilities() const {
    std::vector<Visibility> out;
    for (const auto& g : glyphs) out.push_back(g->Visibility());
    return out;
  }
};

class DetailsRowTest : public PageTest {
 protected:
  // /data: photo.jpg (with a thumbnail), notes.txt (without one) and Sub.
  void SetUp() override {
    auto& data = storage.folder("/data");
    data.add_file("photo.jpg", 3000).with_thumbnail(thumbnailBytes);
    data.add_file("notes.txt", 2000);
    data.add_folder("Sub").add_file("x", 10);
    buildIdle();
    pick("/data");
    run();
    ASSERT_EQ(visibleNames(), (std::vector<std::string>{"photo.jpg", "notes.txt", "Sub"}));
    // Leaves only the calls that the test causes, which the exact thumbnail request and the zero
    // count below depend on.
    world.log().clear();
  }

  Row rowOf(const std::string& name) {
    auto container = page->vortaView->ContainerFromItem(find(visible(), name));
    // Not an ASSERT, because those need a function that returns void.
    EXPECT_TRUE(container) << "no row for " << name;
    return Row(container);
  }
  // A missing brush, or one that is not a solid colour, gives a default Color instead of a null
  // dereference.
  static xaml::Color colorOf(const xaml::BrushPtr& brush) {
    auto solid = std::dynamic_pointer_cast<xaml::SolidColorBrush>(brush);
    return solid ? solid->color() : xaml::Color{};
  }

  // Members are initialised before SetUp runs, so SetUp can already hand these bytes to the
  // storage.
  const std::vector<std::uint8_t> thumbnailBytes{0x89, 'P', 'N', 'G', 7, 7, 7};
};

TEST_F(DetailsRowTest, ARowKeepsItsConnectedControlsAndStartsCollapsed) {
  const Row row = rowOf("photo.jpg");
  EXPECT_EQ(row.checkBoxes, 1u);
  EXPECT_EQ(row.buttons, 1u);
  // Fatal checks from here on, since the lines below dereference these pointers.
  ASSERT_EQ(row.detailsToggles, 1u);
  ASSERT_TRUE(row.thumbnail);
  ASSERT_TRUE(row.panel);
  ASSERT_EQ(row.texts.size(), 2u);

  EXPECT_EQ(row.expand->IsChecked(), false);
  EXPECT_EQ(row.expand->Visibility(), Visibility::Visible);
  EXPECT_EQ(colorOf(row.expand->Background()), (xaml::Color{0x40, 0x00, 0x88, 0xFF}));
  EXPECT_EQ(row.glyphVisibilities(), (std::vector<Visibility>{Visibility::Visible, Visibility::Collapsed}));
  EXPECT_EQ(row.panel->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(row.thumbnail->Source(), nullptr);
  // The collapsed measures are 50 by 50 with text at 12; expanding changes them to 200 by 200 and
  // 28.
  EXPECT_EQ(row.thumbnail->Width(), 50.0);
  EXPECT_EQ(row.thumbnail->Height(), 50.0);
  for (const auto& text : row.texts) EXPECT_EQ(text->FontSize(), 12.0);
}

TEST_F(DetailsRowTest, TheToggleExpandsTheItemAndThePanelShowsItsThumbnail) {
  const auto item = find(visible(), "photo.jpg");
  const Row row = rowOf("photo.jpg");
  ASSERT_TRUE(row.expand && row.thumbnail && row.panel);
  std::vector<std::string> raised;
  // The handler writes into a local vector, so the token is needed to detach it before the test
  // returns.
  const auto token = item->PropertyChanged(
      [&](platform::foundation::Object*, const auto& e) { raised.push_back(e.PropertyName()); });

  row.expand->PerformClick();
  EXPECT_TRUE(item->detailsexpanded());
  // Compares the order as well as the names. ImgSource is missing because no picture has arrived
  // yet.
  EXPECT_EQ(raised, kFiveNames);
  // The request is made within the click itself, before run().
  EXPECT_EQ(world.log().texts(FakeWorldCall::Kind::GetThumbnail),
            std::vector<std::string>{"GetThumbnail /data/photo.jpg mode=4 size=190 options=4"});
  EXPECT_EQ(item->checkboxchecked(), false) << "the toggle is not the row's tick";
  // The five details properties reach the row at once.
  EXPECT_EQ(row.panel->Visibility(), Visibility::Visible);
  EXPECT_EQ(row.glyphVisibilities(), (std::vector<Visibility>{Visibility::Collapsed, Visibility::Visible}));
  // Only the first component differs from the collapsed colour: 0x00 instead of 0x40.
  EXPECT_EQ(colorOf(row.expand->Background()), (xaml::Color{0x00, 0x00, 0x88, 0xFF}));
  EXPECT_EQ(row.thumbnail->Width(), 200.0);
  EXPECT_EQ(row.thumbnail->Height(), 200.0);
  for (const auto& text : row.texts) EXPECT_EQ(text->FontSize(), 28.0);

  run();
  auto bitmap = item->ImgSource();
  ASSERT_TRUE(bitmap);
  // The row shows the item's own bitmap object, not a copy.
  EXPECT_EQ(row.thumbnail->Source(), bitmap);
  EXPECT_EQ(bitmap->Bytes(), thumbnailBytes);
  // The decode width equals the expanded width of the image, 200.
  EXPECT_EQ(bitmap->DecodePixelWidth(), 200);
  // The stream the thumbnail was read from has been closed by now.
  EXPECT_EQ(storage.open_streams(), 0);

  // A second click collapses it again and clears the picture.
  raised.clear();
  row.expand->PerformClick();
  EXPECT_FALSE(item->detailsexpanded());
  // Collapsing clears the picture first, so ImgSource comes ahead of the five names.
  std::vector<std::string> collapse = {"ImgSource"};
  collapse.insert(collapse.end(), kFiveNames.begin(), kFiveNames.end());
  EXPECT_EQ(raised, collapse);
  EXPECT_EQ(row.thumbnail->Source(), nullptr);
  EXPECT_EQ(row.panel->Visibility(), Visibility::Collapsed);
  EXPECT_EQ(row.thumbnail->Width(), 50.0);
  EXPECT_EQ(row.expand->IsChecked(), false);
  item->PropertyChanged(token);
}

TEST_F(DetailsRowTest, ThePanelTextsAndPictureFollowTheItem) {
  const auto item = find(visible(), "notes.txt");
  const Row row = rowOf("notes.txt");
  ASSERT_TRUE(row.expand && row.thumbnail && row.panel);
  // The texts are indexed below: 0 is the type description, 1 the properties.
  ASSERT_EQ(row.texts.size(), 2u);

  row.expand->PerformClick();
  run();
  EXPECT_TRUE(item->detailsexpanded());
  EXPECT_EQ(row.thumbnail->Source(), nullptr) << "a file without a thumbnail shows no picture";
  EXPECT_EQ(row.panel->Visibility(), Visibility::Visible);

  item->extdescription(std::string("Text document"));
  item->fileproperties(std::string("\nAccessed: 1/2/2024"));
  platform::foundation::end_turn();  // the UI thread is free again
  EXPECT_EQ(row.texts[0]->Text(), "Text document");
  EXPECT_EQ(row.texts[1]->Text(), "\nAccessed: 1/2/2024");

  // An empty bitmap is enough, because only the identity of the object is compared.
  const auto bitmap = std::make_shared<xaml::BitmapImage>();
  item->ImgSource(bitmap);
  platform::foundation::end_turn();  // the UI thread is free again
  EXPECT_EQ(row.thumbnail->Source(), bitmap);
  item->ImgSource(nullptr);
  platform::foundation::end_turn();  // the UI thread is free again
  EXPECT_EQ(row.thumbnail->Source(), nullptr);
}

TEST_F(DetailsRowTest, ARowRealisedLaterShowsTheItemsDetailsState) {
  const auto item = find(visible(), "photo.jpg");
  // Takes the rows away, so the item expands and loads its picture with no row to follow it.
  page->vortaView->SetViewport(0, 0);
  item->detailsexpanded(true);
  run();
  ASSERT_TRUE(item->ImgSource());
  page->vortaView->SetViewport(0, xaml::ListView::AllRows);

  // Taken only after the viewport is back. The new row must read its state from the item, since it
  // saw none of the changes.
  const Row row = rowOf("photo.jpg");
  ASSERT_TRUE(row.expand && row.thumbnail && row.panel);
  EXPECT_EQ(row.expand->IsChecked(), true);
  EXPECT_EQ(row.panel->Visibility(), Visibility::Visible);
  EXPECT_EQ(row.thumbnail->Source(), item->ImgSource());

  // Its toggle collapses the item it shows.
  row.expand->PerformClick();
  // The click reaches the item through the new row's toggle, and its picture is cleared with it.
  EXPECT_FALSE(item->detailsexpanded());
  EXPECT_EQ(item->ImgSource(), nullptr);
  EXPECT_EQ(row.panel->Visibility(), Visibility::Collapsed);
}

TEST_F(DetailsRowTest, AFolderRowOpensAnEmptyPanelWithoutAThumbnailRequest) {
  const auto item = find(visible(), "Sub");
  const Row row = rowOf("Sub");
  ASSERT_TRUE(row.expand && row.panel);
  row.expand->PerformClick();
  run();
  EXPECT_TRUE(item->detailsexpanded());
  EXPECT_EQ(row.panel->Visibility(), Visibility::Visible);
  EXPECT_EQ(row.thumbnail->Source(), nullptr);
  // The log was emptied in SetUp, so zero means that neither the click nor the run asked for a
  // thumbnail.
  EXPECT_EQ(world.log().count(FakeWorldCall::Kind::GetThumbnail), 0u);
}

}  // namespace
}  // namespace page_test
