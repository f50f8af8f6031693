/*
 * Checks what an item shows on screen, from bar colour and texts to visibilities, and which
 * property names its setters raise. make builds the item with a file, a folder or neither, and its
 * look follows from that. Tests of notifications hand the item to the recorder after building it,
 * so the notes start empty and can be compared in exact order. The fixture fixes resources and
 * culture, because the texts are compared as literals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/Recorder.h"
#include "model/vortaItem.h"
#include "platform/system/Culture.h"
#include "platform/xaml/Colors.h"
#include "support/StorageDoubles.h"
#include "system/ScopedEnv.h"

using namespace vorta_scanner_free;
using namespace test_model;
using platform::system::Culture;
using platform::xaml::Color;
using platform::xaml::Colors;
using platform::xaml::Visibility;

namespace {

// The bar counts whole multiples of this, so a size of MiB - 1 has the colour of an empty bar.
constexpr std::uint64_t MiB = 1048576;

enum class Kind { File, Folder, Pseudo };

// The storage object tells the kinds apart, and only a folder gets a child list. The size is set
// before anyone can subscribe, so building an item leaves no notes.
vortaItemPtr make(Kind kind, std::uint64_t size = 0) {
  auto item = std::make_shared<vortaItem>();
  if (kind == Kind::File) item->storageFile = std::make_shared<test_doubles::File>("f", ".bin");
  if (kind == Kind::Folder) {
    item->storageFolder = std::make_shared<test_doubles::Folder>("d");
    item->Items(std::make_shared<vortaItemList>());
  }
  item->size(size);
  return item;
}

struct Presentation : ::testing::Test {
  test_env::ScopedEnv env{"VORTA_RESOURCE_DIR", test_env::shipped_resource_dir()};
  Culture::ScopedOverride culture{"en-US"};
  Recorder rec;
};

// A colour is interpolated between fixed points. The file of 3 MiB on a scale of 10 lies 0.6 of
// the way from the empty bar (18, 190, 55) to the half point (11, 238, 232), so red is 18 - 0.6 *
// 7 = 13.8, stored as 13. The fraction is not capped at 1: larger sizes run on along the second
// segment until a channel hits the end of its range.
TEST_F(Presentation, BarColourRampsInSinglePrecisionWithTruncation) {
  struct Case {
    Kind kind;
    std::uint64_t size;
    double max;
    Color color;
  } cases[] = {
      {Kind::File, MiB - 1, 10.0, Color::FromArgb(160, 18, 190, 55)},  // under 1 MiB: an empty bar
      {Kind::Folder, MiB - 1, 10.0, Color::FromArgb(160, 251, 255, 8)},
      {Kind::File, 3 * MiB, 10.0, Color::FromArgb(160, 13, 218, 161)},  // 13.8, 218.8, 161.2 truncated
      {Kind::File, 5 * MiB, 10.0, Color::FromArgb(160, 11, 238, 232)},  // half the scale: second segment
      {Kind::Folder, 5 * MiB, 10.0, Color::FromArgb(160, 242, 161, 73)},
      {Kind::File, 10 * MiB, 10.0, Color::FromArgb(160, 32, 92, 217)},  // the full scale
      {Kind::Folder, 10 * MiB, 10.0, Color::FromArgb(160, 244, 84, 84)},
      {Kind::Folder, 20 * MiB, 10.0, Color::FromArgb(160, 248, 0, 106)},  // green clamps at 0
      {Kind::File, 100 * MiB, 10.0, Color::FromArgb(160, 255, 0, 0)},
      {Kind::Folder, 9 * MiB, 9.0, Color::FromArgb(160, 244, 84, 84)},
      {Kind::File, 1, 0.0, Color::FromArgb(160, 18, 190, 55)},  // 0 / 0 in the bar: no undefined value
      {Kind::File, 5 * MiB, 0.0, Color::FromArgb(160, 255, 0, 0)},
      {Kind::File, ~std::uint64_t{0}, 9.0, Color::FromArgb(160, 255, 0, 0)},
      {Kind::Pseudo, 1, 10.0, Colors::LightGreen()},
      {Kind::Pseudo, 0, 10.0, Colors::LightGray()},
      {Kind::Pseudo, 100 * MiB, 10.0, Colors::LightGreen()},
  };
  // The folder of 20 MiB is at twice the scale: green drops by 77 from the half point to the full
  // scale, so by another 154 after it, and 84 - 154 = -70 is stored as 0.
  for (const auto& c : cases) {
    auto item = make(c.kind, c.size);
    item->max(c.max);
    EXPECT_EQ(item->color()->color(), c.color)
        << "kind " << int(c.kind) << " size " << c.size << " max " << c.max;
  }
}

TEST_F(Presentation, EveryColourReadIsANewBrush) {
  auto item = make(Kind::File, 1);
  EXPECT_NE(item->color(), item->color());
  EXPECT_NE(item->textcolor(), item->textcolor());
}

// Values out of range stick to the nearer end. Keeping just the low byte would turn 256 into 0 and
// -1 into 255.
TEST(SafeIntToByte, ClampsToAByte) {
  EXPECT_EQ(vortaItem::safeIntToByte(-1), 0);
  EXPECT_EQ(vortaItem::safeIntToByte(INT32_MIN), 0);
  EXPECT_EQ(vortaItem::safeIntToByte(0), 0);
  EXPECT_EQ(vortaItem::safeIntToByte(128), 128);
  EXPECT_EQ(vortaItem::safeIntToByte(255), 255);
  EXPECT_EQ(vortaItem::safeIntToByte(256), 255);
  EXPECT_EQ(vortaItem::safeIntToByte(INT32_MAX), 255);
}

TEST_F(Presentation, KindDecidesTextColourAndFontWeight) {
  EXPECT_EQ(make(Kind::File)->textcolor()->color(), Colors::Black());
  EXPECT_EQ(make(Kind::Folder)->textcolor()->color(), Colors::Black());
  EXPECT_EQ(make(Kind::Pseudo)->textcolor()->color(), Colors::DarkOliveGreen());
  EXPECT_EQ(make(Kind::File)->fontweight(), "Normal");
  EXPECT_EQ(make(Kind::Folder)->fontweight(), "Bold");
  EXPECT_EQ(make(Kind::Pseudo)->fontweight(), "Normal");
}

TEST_F(Presentation, NameTextAddsTheFileCountOnlyForFolders) {
  auto folder = make(Kind::Folder);
  folder->name("Music");
  EXPECT_EQ(folder->nametext(), "Music (empty)");
  folder->count(1);
  EXPECT_EQ(folder->nametext(), "Music (1 file)");
  folder->count(2);
  EXPECT_EQ(folder->nametext(), "Music (2 files)");
  folder->count(12345);
  EXPECT_EQ(folder->nametext(), "Music (12345 files)") << "no group separator";
  // A negative count reads as empty, like 0, and is still in place when the culture changes below.
  folder->count(-3);
  EXPECT_EQ(folder->nametext(), "Music (empty)");

  auto file = make(Kind::File);
  file->name("song.mp3");
  file->count(5);
  EXPECT_EQ(file->nametext(), "song.mp3");
  auto free_space = make(Kind::Pseudo, 123);
  free_space->name("Free space");
  EXPECT_EQ(free_space->nametext(), "Free space");
  EXPECT_EQ(make(Kind::Pseudo)->nametext(), "") << "no name";

  // The text is built when it is read, so the same folder gives the German word without being set
  // again.
  Culture::ScopedOverride de("de-DE");
  EXPECT_EQ(folder->nametext(), "Music (leer)");
}

// A text that is not found comes out empty, while the brackets, the number and the space do not
// depend on the resources. A count of 1 therefore leaves "(1 )", and the size keeps the space
// before its missing unit.
TEST_F(Presentation, NameTextWithoutResourcesKeepsTheBrackets) {
  test_env::ScopedEnv none("VORTA_RESOURCE_DIR", "/nonexistent/vorta-resources");
  auto folder = make(Kind::Folder);
  folder->name("Videos");
  EXPECT_EQ(folder->nametext(), "Videos ()");
  folder->count(1);
  EXPECT_EQ(folder->nametext(), "Videos (1 )");
  EXPECT_EQ(folder->sizetext(), "0 ");
}

// 1152 / 1024 is 1.125, which rounds up to 1.13.
TEST_F(Presentation, SizeTextIsTheLocalisedSize) {
  auto item = make(Kind::File, 1152);
  EXPECT_EQ(item->sizetext(), "1.13 KB");
  Culture::ScopedOverride de("de-DE");
  EXPECT_EQ(item->sizetext(), "1,13 KB");
}

// The group reads its texts from its list; the members have no parent link here that could push
// anything up. The duplicates are the members less one.
TEST_F(Presentation, GroupTexts) {
  auto group = make(Kind::Folder);
  EXPECT_EQ(group->grouptext(), "0 item");
  EXPECT_EQ(group->groupsize(), "");
  const char* expected[] = {"1 item", "2 items, 1 duplicate", "3 items, 2 duplicates"};
  std::vector<vortaItemPtr> members;
  for (const char* text : expected) {
    auto m = make(Kind::File);
    group->Items()->Append(m);
    members.push_back(m);
    EXPECT_EQ(group->grouptext(), text);
  }
  EXPECT_EQ(group->groupsize(), "") << "nothing checked";
  members[0]->checkboxchecked(true);
  EXPECT_EQ(group->groupsize(), "") << "only a checked member of size 0";
  // Unchecked members do not count, so the text stays empty although the list now holds 3072
  // bytes.
  members[1]->size(2048);
  members[2]->size(1024);
  EXPECT_EQ(group->groupsize(), "");
  members[1]->checkboxchecked(true);
  EXPECT_EQ(group->groupsize(), "Selected: 2.00 KB");
  members[2]->checkboxchecked(std::nullopt);  // no value counts as not checked
  EXPECT_EQ(group->groupsize(), "Selected: 2.00 KB");
  members[2]->checkboxchecked(true);
  EXPECT_EQ(group->groupsize(), "Selected: 3.00 KB");

  // Without a list both texts are empty, whereas an empty list gives "0 item".
  auto file = make(Kind::File);
  EXPECT_EQ(file->grouptext(), "");
  EXPECT_EQ(file->groupsize(), "");
}

TEST_F(Presentation, CheckMarkColoursAndNotifications) {
  auto item = make(Kind::File);
  EXPECT_EQ(item->bordercolor()->color(), Color::FromUint32(0xFFEEEEEE));
  EXPECT_EQ(item->backgroundcolor()->color(), Colors::White());
  rec.watch(item);
  item->checkboxchecked(true);
  EXPECT_EQ(item->bordercolor()->color(), Colors::Blue());
  EXPECT_EQ(item->backgroundcolor()->color(), Color::FromUint32(0xFFDDEEFF));
  item->checkboxchecked(true);  // the same value: raised again
  const std::vector<std::string> four = {"checkboxchecked", "bordercolor", "backgroundcolor", "groupsize"};
  EXPECT_EQ(rec.notes, notes_of(item, four) + notes_of(item, four));
  item->checkboxchecked(std::nullopt);
  EXPECT_EQ(item->bordercolor()->color(), Color::FromUint32(0xFFEEEEEE));
}

// The member is linked by parent2 but is not in the group's list, so the group's note comes by
// that link alone. The member's live flag decides for both: with the group paused both raise, with
// the member paused neither does.
TEST_F(Presentation, CheckMarkTellsTheGroupParentUnderItsOwnGate) {
  auto group = make(Kind::Folder);
  auto member = make(Kind::File);
  member->parent2 = group;
  rec.watch_all(group, member);
  group->live(false);  // the group's own gate is not consulted
  rec.clear();
  member->checkboxchecked(true);
  EXPECT_EQ(rec.notes, notes_of(member, {"checkboxchecked", "bordercolor", "backgroundcolor", "groupsize"}) +
                           notes_of(group, {"groupsize"}));
  rec.clear();
  member->live(false);
  member->checkboxchecked(false);
  EXPECT_TRUE(rec.notes.empty());
}

// These setters do not compare with the old value, so Collapsed set twice raises twice. A paused
// item still stores what it is given, an absent value included.
TEST_F(Presentation, PresentationSettersAndTheirNames) {
  auto item = make(Kind::File);
  rec.watch(item);
  item->checkboxvisibility(Visibility::Collapsed);
  item->checkboxvisibility(Visibility::Collapsed);
  item->extdescription("JPEG image");
  item->exttext(".x");  // raises nothing, live or not
  item->fileproperties("props");
  EXPECT_EQ(rec.notes,
            notes_of(item, {"checkboxvisibility", "checkboxvisibility", "extdescription", "fileproperties"}));
  EXPECT_EQ(item->checkboxvisibility(), Visibility::Collapsed);
  EXPECT_EQ(item->extdescription(), "JPEG image");
  EXPECT_EQ(item->exttext(), ".x");
  EXPECT_EQ(item->fileproperties(), "props");
  rec.clear();
  item->live(false);
  item->extdescription("");
  item->fileproperties(std::nullopt);
  EXPECT_TRUE(rec.notes.empty());
  EXPECT_EQ(item->extdescription(), "");
  EXPECT_FALSE(item->fileproperties());
}

TEST_F(Presentation, DetailsFollowTheExpandedFlag) {
  auto item = make(Kind::File);
  EXPECT_EQ(item->buttonvisibility(), Visibility::Collapsed);
  EXPECT_EQ(item->detailsvisibility(), Visibility::Collapsed);
  EXPECT_EQ(item->detailsexpandvisibility(), Visibility::Visible);
  EXPECT_EQ(item->detailssize(), 50);
  EXPECT_EQ(item->detailsfontsize(), 12);
  EXPECT_EQ(item->detailsbuttoncolor()->color(), Color::FromUint32(0x400088FF));
  rec.watch(item);
  item->detailsexpanded(true);
  item->detailsexpanded(true);
  // These are the values derived from the flag; the flag's own name is not raised.
  const std::vector<std::string> five = {"detailsvisibility", "detailsbuttoncolor", "detailsexpandvisibility",
                                         "detailssize", "detailsfontsize"};
  EXPECT_EQ(rec.notes, notes_of(item, five) + notes_of(item, five));
  EXPECT_EQ(item->detailsvisibility(), Visibility::Visible);
  EXPECT_EQ(item->detailsexpandvisibility(), Visibility::Collapsed);
  EXPECT_EQ(item->detailssize(), 200);
  EXPECT_EQ(item->detailsfontsize(), 28);
  // Only the alpha byte differs from the collapsed state, 0 instead of 0x40, which makes the
  // button fully transparent.
  EXPECT_EQ(item->detailsbuttoncolor()->color(), Color::FromUint32(0x000088FF));
  EXPECT_EQ(item->buttonvisibility(), Visibility::Collapsed);
}

TEST_F(Presentation, ResumingNotificationsNamesTheBarAndTextColours) {
  auto item = make(Kind::Folder, 7);
  rec.watch(item);
  // The item is live from construction, so the call itself raises the names and not a change of
  // the flag.
  item->live(true);
  EXPECT_EQ(rec.names(), kNineNames);
}

}  // namespace
