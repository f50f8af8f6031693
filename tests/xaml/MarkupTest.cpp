/*
 * Checks that markup becomes the right objects, and that markup errors say where they are. The
 * main page is loaded into a TestPage, which records each connection of an id with an element, and
 * the tests compare that record with a table of expected types. Other tests load small documents
 * from strings to cover property elements, attached properties, resources, templates and inlines.
 * The table of bad documents expects an exception that names the file, the line and the element.
 * RegisterTestTypes runs before the page or the test models are used in markup.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "TestTypes.h"
#include "platform/foundation/PlatformError.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/foundation/Uri.h"
#include "platform/system/Culture.h"
#include "platform/xaml/AnimationBehavior.h"
#include "platform/xaml/Application.h"
#include "platform/xaml/Border.h"
#include "platform/xaml/Button.h"
#include "platform/xaml/CheckBox.h"
#include "platform/xaml/FontWeights.h"
#include "platform/xaml/Grid.h"
#include "platform/xaml/Image.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/Run.h"
#include "platform/xaml/StackPanel.h"
#include "platform/xaml/TextBlock.h"
#include "platform/xaml/WebView.h"
#include "platform/xaml/XamlParseException.h"
#include "platform/xaml/XamlReader.h"
#include "support/CaseNames.h"

namespace xaml_tests {
namespace {

using namespace platform::xaml;
using ::testing::HasSubstr;

constexpr const char* kHead =
    "<Grid xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
    "      xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n";

// The types of the page's connection table, by id.
bool HasTableType(std::int32_t id, const ObjectPtr& target) {
  // The casts also accept derived types, and a null target fails them all. An id found in none of
  // the sets falls through to false, so an unexpected connection fails the check instead of
  // passing unnoticed.
  static const std::set<int> grids{2, 3, 4, 5, 6, 8, 25};
  static const std::set<int> images{9, 11, 18, 19, 21, 23, 26, 30, 31};
  static const std::set<int> buttons{10, 12, 15, 22, 24, 27, 32};
  static const std::set<int> texts{13, 17, 20, 28, 29, 33};
  if (id == 1) return static_cast<bool>(std::dynamic_pointer_cast<Page>(target));
  if (id == 7) return static_cast<bool>(std::dynamic_pointer_cast<ListView>(target));
  if (id == 14) return static_cast<bool>(std::dynamic_pointer_cast<CheckBox>(target));
  if (id == 16) return static_cast<bool>(std::dynamic_pointer_cast<WebView>(target));
  if (grids.count(id)) return static_cast<bool>(std::dynamic_pointer_cast<Grid>(target));
  if (images.count(id)) return static_cast<bool>(std::dynamic_pointer_cast<Image>(target));
  if (buttons.count(id)) return static_cast<bool>(std::dynamic_pointer_cast<Button>(target));
  if (texts.count(id)) return static_cast<bool>(std::dynamic_pointer_cast<TextBlock>(target));
  return false;
}

class MainPageMarkupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The types have to be registered before the page is loaded, since the markup refers to them
    // by name.
    RegisterTestTypes();
    Application::LoadComponent(page, platform::foundation::Uri("ms-appx:///MainPage.xaml"),
                               ComponentResourceLocation::Application);
    // A later connection with the same id would overwrite the earlier one here, so repeated ids
    // are counted with Counts and not through this map. It is filled once, before there are any
    // rows, and so lacks the ids from the row template.
    for (const auto& [id, target] : page->connections()) byId[id] = target;
  }
  // An id that was never connected throws std::out_of_range from at, while an element of another
  // type gives a null pointer.
  template <class T>
  std::shared_ptr<T> Get(std::int32_t id) {
    return std::dynamic_pointer_cast<T>(byId.at(id));
  }
  // Reads the page's record anew on each call, so connections made by rows built after SetUp are
  // included.
  std::map<std::int32_t, int> Counts() const {
    std::map<std::int32_t, int> counts;
    for (const auto& c : page->connections()) ++counts[c.first];
    return counts;
  }

  std::shared_ptr<TestPage> page = std::make_shared<TestPage>();
  std::map<std::int32_t, ObjectPtr> byId;  // test-held: keeps the elements alive, not the page
};

TEST_F(MainPageMarkupTest, ConnectsEveryIdOnceWithTheTableTypes) {
  std::map<std::int32_t, int> expected;
  // Ids 14 and 15 sit inside the row template. No row exists yet, so the other 31 ids are
  // expected, once each.
  for (int id = 1; id <= 33; ++id)
    if (id != 14 && id != 15) expected[id] = 1;
  EXPECT_EQ(Counts(), expected) << "the template's ids wait for rows";
  for (const auto& [id, target] : page->connections()) EXPECT_TRUE(HasTableType(id, target)) << "id " << id;
  EXPECT_EQ(byId.at(1), page) << "the root is the page itself";
  EXPECT_EQ(page->Content(), byId.at(2));

  auto gridContainer = Get<Grid>(6);
  // The sizes here are lower bounds: the page may gain rows and columns without breaking the test,
  // but it may not lose these.
  EXPECT_GE(gridContainer->ColumnDefinitions().Size(), 3u);
  EXPECT_GE(gridContainer->RowDefinitions().Size(), 4u);
  EXPECT_GE(Get<Grid>(2)->RowDefinitions().Size(), 3u);
  EXPECT_EQ(gridContainer->Name(), "gridContainer");
  EXPECT_EQ(Get<ListView>(7)->Name(), "vortaView");
  EXPECT_TRUE(Get<ListView>(7)->IsItemClickEnabled());
  EXPECT_TRUE(Get<ListView>(7)->HasBinding("ItemsSource"));
  EXPECT_TRUE(AnimationBehavior::IsAnimated(Get<Image>(30)));
  EXPECT_EQ(AnimationBehavior::GetRepeatBehavior(Get<Image>(30)).Type, RepeatBehaviorType::Forever);
  EXPECT_EQ(page->FindName("textblockOpen"), byId.at(33));
}

TEST_F(MainPageMarkupTest, ConnectsTheTemplateIdsForEveryNewRow) {
  auto model = std::make_shared<TestViewModel>();
  // The items are added before the model becomes the data context, so the binding of ItemsSource
  // finds both of them at once.
  model->Items->Append(std::make_shared<TestItem>());
  model->Items->Append(std::make_shared<TestItem>());
  page->DataContext(model);

  auto list = Get<ListView>(7);
  ASSERT_EQ(list->Items().Size(), 2u);
  // The layout builds the rows, and building a row connects its two template ids. The record now
  // holds id 14 twice and id 15 twice.
  list->UpdateLayout();
  EXPECT_EQ(Counts()[14], 2);
  EXPECT_EQ(Counts()[15], 2);

  model->Items->InsertAt(0, std::make_shared<TestItem>());
  list->UpdateLayout();
  // The count goes from 2 to 3 and not to 5, which shows that the two existing rows were kept and
  // only the inserted item got a newly built one.
  EXPECT_EQ(Counts()[14], 3);
  EXPECT_EQ(Counts()[15], 3);
  for (const auto& [id, target] : page->connections()) EXPECT_TRUE(HasTableType(id, target)) << "id " << id;

  // The last check box connected is the new first row's; it is bound both ways to the item's mark.
  std::shared_ptr<CheckBox> box;
  // The record is in order of connection, so overwriting box on each match leaves the latest one.
  // The byId map cannot help, as it was filled before the rows existed.
  for (const auto& [id, target] : page->connections())
    if (id == 14) box = std::dynamic_pointer_cast<CheckBox>(target);
  auto first = model->Items->GetAt(0);
  box->PerformClick();
  EXPECT_EQ(first->checkboxchecked(), true);
  first->checkboxvisibility(Visibility::Collapsed);
  // The click above writes to the item at once, but a change made on the item reaches the element
  // only when the turn ends.
  platform::foundation::end_turn();
  EXPECT_EQ(box->Visibility(), Visibility::Collapsed);
}

TEST_F(MainPageMarkupTest, TakesItsTextsFromTheResourceMap) {
  {
    platform::system::Culture::ScopedOverride german("de-DE");
    // A new page is needed because the fixture's page took its texts in SetUp, before this culture
    // was set. The load has to happen while the override is in scope, because that is when the
    // texts are looked up.
    auto other = std::make_shared<TestPage>();
    Application::LoadComponent(other, platform::foundation::Uri("ms-appx:///MainPage.xaml"));
    auto button = std::dynamic_pointer_cast<Button>(other->FindName("buttonScan"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->ContentText(), "Ordner scannen");
  }
  platform::system::Culture::ScopedOverride english("en-US");
  auto again = std::make_shared<TestPage>();
  Application::LoadComponent(again, platform::foundation::Uri("ms-appx:///MainPage.xaml"));
  EXPECT_EQ(std::dynamic_pointer_cast<Button>(again->FindName("buttonScan"))->ContentText(), "Scan a folder");
  EXPECT_EQ(std::dynamic_pointer_cast<TextBlock>(again->FindName("textblockTagline"))->Text(),
            "Disk space at a glance");
}

TEST(MarkupLoadTest, BuildsPropertyElementsAttachedPropertiesResourcesAndInlines) {
  RegisterTestTypes();
  const std::string markup =
      std::string(kHead) +
      "  <Grid.Resources><SolidColorBrush x:Key=\"Accent\" Color=\"#FF102030\"/></Grid.Resources>\n"
      "  <Grid.RowDefinitions>\n"
      "    <RowDefinition Height=\"Auto\"/><RowDefinition Height=\"2*\"/><RowDefinition Height=\"120\"/>\n"
      "  </Grid.RowDefinitions>\n"
      "  <TextBlock x:Name=\"t\" Grid.Row=\"2\" Grid.ColumnSpan=\"3\" Foreground=\"{StaticResource "
      "Accent}\"\n"
      "             FontWeight=\"SemiBold\" Margin=\"1,2,3,4\">\n"
      "    Hello   <Run FontWeight=\"Bold\">big</Run> world\n"
      "  </TextBlock>\n"
      "  <Border Background=\"LightGray\" BorderThickness=\"2\"><Button Content=\"{}{literal}\"/></Border>\n"
      "</Grid>\n";
  auto grid = std::dynamic_pointer_cast<Grid>(XamlReader::Load(markup, "test.xaml"));
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->RowDefinitions().Size(), 3u);
  EXPECT_TRUE(grid->RowDefinitions().GetAt(0)->Height().IsAuto());
  // "2*" is a share with weight 2, while the plain number 120 is a length in pixels.
  EXPECT_EQ(grid->RowDefinitions().GetAt(1)->Height(), GridLength::Star(2));
  EXPECT_EQ(grid->RowDefinitions().GetAt(2)->Height(), GridLength::Pixels(120));

  auto text = std::dynamic_pointer_cast<TextBlock>(grid->FindName("t"));
  ASSERT_TRUE(text);
  EXPECT_EQ(Grid::GetRow(text), 2);
  EXPECT_EQ(Grid::GetColumnSpan(text), 3);
  // Grid.Column is not set in the markup, so this reads the default of an attached property.
  EXPECT_EQ(Grid::GetColumn(text), 0);
  EXPECT_EQ(text->Margin(), (Thickness{1, 2, 3, 4}));
  EXPECT_EQ(text->FontWeight(), FontWeights::SemiBold());
  EXPECT_EQ(std::dynamic_pointer_cast<SolidColorBrush>(text->Foreground())->color().ToUint32(), 0xFF102030u);
  // White space is folded as the markup is read: the line break and indent before "Hello"
  // disappear, the three spaces after it become one, and the end is trimmed. The three inlines are
  // therefore "Hello ", "big" and " world", and the spaces around the run survive.
  EXPECT_EQ(text->Text(), "Hello big world");
  ASSERT_EQ(text->Inlines().Size(), 3u);
  EXPECT_EQ(std::dynamic_pointer_cast<platform::xaml::Run>(text->Inlines().GetAt(1))->FontWeight(),
            FontWeights::Bold());

  // Index 1, because the property elements for resources and row definitions are not children: the
  // text block is child 0 and the border child 1.
  auto border = std::dynamic_pointer_cast<Border>(grid->Children().GetAt(1));
  ASSERT_TRUE(border);
  EXPECT_EQ(std::dynamic_pointer_cast<SolidColorBrush>(border->Background())->color().ToUint32(),
            0xFFD3D3D3u);
  EXPECT_EQ(border->BorderThickness(), Thickness::Uniform(2));
  // The leading {} marks the rest of the value as plain text, so {literal} is not read as a markup
  // extension.
  EXPECT_EQ(std::dynamic_pointer_cast<Button>(border->Child())->ContentText(), "{literal}");
}

TEST(MarkupLoadTest, TemplatesFromResourcesBuildRowsWithBindingsAndResources) {
  RegisterTestTypes();
  const std::string markup =
      std::string(kHead) +
      "  <Grid.Resources>\n"
      "    <SolidColorBrush x:Key=\"Accent\" Color=\"Red\"/>\n"
      "    <DataTemplate x:Key=\"Row\">\n"
      "      <TextBlock Text=\"{Binding nametext}\" Foreground=\"{StaticResource Accent}\"/>\n"
      "    </DataTemplate>\n"
      "  </Grid.Resources>\n"
      "  <ListView ItemTemplate=\"{StaticResource Row}\" ItemsSource=\"{Binding Items}\"/>\n"
      "</Grid>\n";
  auto grid = std::dynamic_pointer_cast<Grid>(XamlReader::Load(markup, "rows.xaml"));
  ASSERT_TRUE(grid);
  auto model = std::make_shared<TestViewModel>();
  auto item = std::make_shared<TestItem>();
  item->nametext("row text");
  model->Items->Append(item);
  // The context is set on the grid only. The list inherits it, which resolves its Items binding,
  // and its row then gets the item as its own context.
  grid->DataContext(model);
  auto list = std::dynamic_pointer_cast<ListView>(grid->Children().GetAt(0));
  ASSERT_TRUE(list);
  auto row = list->ContainerFromIndex(0);
  ASSERT_TRUE(row);
  // The template's root is the text block itself, so it is the row's content directly, with no
  // grid in between.
  auto text = std::dynamic_pointer_cast<TextBlock>(row->Content());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "row text");
  // The template is built long after the document was read, yet it still finds the brush in the
  // resources of the grid around it.
  EXPECT_EQ(std::dynamic_pointer_cast<SolidColorBrush>(text->Foreground())->color().ToUint32(), 0xFFFF0000u);
}

// One faulty document and the error expected for it. The body follows kHead, so it must bring its
// own closing Grid tag unless the broken structure is the point of the case.
struct BadMarkup {
  const char* name;
  std::string body;  // after the two head lines
  int line;
  const char* element;
  const char* reason;
};

// GoogleTest finds this function by its name and the argument type, and uses it to show the
// parameter of a failing case in readable form.
void PrintTo(const BadMarkup& c, std::ostream* os) {
  *os << c.name << ": line " << c.line << ", element '" << c.element << "', " << c.reason;
}

class MarkupErrorTest : public ::testing::TestWithParam<BadMarkup> {};

TEST_P(MarkupErrorTest, NamesTheFileTheLineAndTheElement) {
  RegisterTestTypes();
  const auto& c = GetParam();
  try {
    XamlReader::Load(std::string(kHead) + c.body, "bad.xaml");
    // Reached only if the load did not throw. FAIL returns from the test without throwing, so the
    // handler below is not entered.
    FAIL() << c.name << ": no error";
  } catch (const XamlParseException& e) {
    EXPECT_EQ(e.File(), "bad.xaml");
    EXPECT_EQ(e.Line(), c.line) << c.name << ": " << e.what();
    EXPECT_EQ(e.Element(), c.element) << c.name << ": " << e.what();
    EXPECT_THAT(e.what(), HasSubstr("bad.xaml:" + std::to_string(c.line) + ":")) << c.name;
    EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupErrorTest,
    ::testing::Values(
        BadMarkup{"malformed", "  <StackPanel>\n    <TextBlock>\n  </StackPanel>\n</Grid>\n", 5, "",
                  "malformed"},
        BadMarkup{"unknown element", "  <StackPanel/>\n  <Frobnicator/>\n</Grid>\n", 4, "Frobnicator",
                  "unknown element"},
        BadMarkup{"unknown property", "\n  <TextBlock Colour=\"Red\"/>\n</Grid>\n", 4, "TextBlock",
                  "unknown property 'Colour'"},
        BadMarkup{"value that does not convert", "  <Image Width=\"wide\"/>\n</Grid>\n", 3, "Image",
                  "'wide'"},
        BadMarkup{"enumeration value", "  <Image Visibility=\"Hidden\"/>\n</Grid>\n", 3, "Image",
                  "Visibility"},
        BadMarkup{"unknown attached property", "  <TextBlock Grid.Rows=\"1\"/>\n</Grid>\n", 3, "TextBlock",
                  "Grid.Rows"},
        BadMarkup{"connection id", "  <Button x:ConnectionId=\"ten\"/>\n</Grid>\n", 3, "Button",
                  "ConnectionId"},
        BadMarkup{"markup extension", "  <TextBlock Text=\"{Frob x}\"/>\n</Grid>\n", 3, "TextBlock",
                  "{Frob}"},
        BadMarkup{"binding setting", "  <TextBlock Text=\"{Binding a, Converter=b}\"/>\n</Grid>\n", 3,
                  "TextBlock", "Converter"},
        BadMarkup{"missing resource", "  <TextBlock Foreground=\"{StaticResource Nope}\"/>\n</Grid>\n", 3,
                  "TextBlock", "Nope"},
        BadMarkup{
            "template content",
            "  <ListView>\n    <ListView.ItemTemplate>\n      <DataTemplate>\n        <Grid>\n"
            "          <Whatsit/>\n        </Grid>\n      </DataTemplate>\n    </ListView.ItemTemplate>\n"
            "  </ListView>\n</Grid>\n",
            7, "Whatsit", "unknown element"},
        BadMarkup{"content of a content-less type", "  <Image><TextBlock/></Image>\n</Grid>\n", 3,
                  "TextBlock", "no content"},
        BadMarkup{"event without handler", "  <Button Click=\"\"/>\n</Grid>\n", 3, "Button",
                  "without a handler"},
        BadMarkup{"attached to the wrong type",
                  "  <TextBlock xmlns:gif=\"using:XamlAnimatedGif\" "
                  "gif:AnimationBehavior.AutoStart=\"True\"/>\n</Grid>\n",
                  3, "TextBlock", "cannot be attached"}),
    test_support::ByName());

TEST(MarkupLoadTest, RefusesADocumentTypeAndEntities) {
  // The document is well-formed XML and its entity is declared, so the refusal must come from the
  // document type and not from a syntax error.
  const std::string markup =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE Grid [<!ENTITY boom \"lots\">]>\n"
      "<Grid xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"><TextBlock "
      "Text=\"&boom;\"/></Grid>";
  try {
    XamlReader::Load(markup, "dtd.xaml");
    FAIL() << "a document type was accepted";
  } catch (const XamlParseException& e) {
    // Only the reason is checked, so the line and element reported for this error are left open.
    EXPECT_THAT(e.what(), HasSubstr("document type"));
  }
}

TEST(MarkupLoadTest, LoadComponentFailsForAMissingFileAndAForeignRoot) {
  RegisterTestTypes();
  auto page = std::make_shared<TestPage>();
  try {
    // The address has the right form but names no file, which must come back as the error code
    // NotFound and not as a parse error.
    Application::LoadComponent(page, platform::foundation::Uri("ms-appx:///NoSuchPage.xaml"));
    FAIL();
  } catch (const platform::foundation::PlatformError& e) {
    EXPECT_EQ(e.code(), platform::foundation::ErrorCode::NotFound);
  }
  // An address that steps upwards with .. fails with the same exception type. Its code is not
  // checked here.
  EXPECT_THROW(Application::LoadComponent(page, platform::foundation::Uri("ms-appx:///../etc/passwd")),
               platform::foundation::PlatformError);
  // The document itself is valid, an empty grid, so the only thing wrong is that its root type
  // does not match the page it is loaded into.
  EXPECT_THROW(XamlReader::LoadInto(page, std::string(kHead) + "</Grid>", "grid.xaml"), XamlParseException)
      << "a page is not a grid";
  // None of the three failed loads may have connected anything, so the page is as untouched as
  // when it was created.
  EXPECT_TRUE(page->connected.empty());
}

}  // namespace
}  // namespace xaml_tests
