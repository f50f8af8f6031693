// The size bar of a list row, as the page's markup builds it: a bar filled
// by the item's whole mebibytes against the list's scale, in the item's
// colour.

#include <memory>
#include <string>

#include "PageFixture.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/ProgressBar.h"
#include "platform/xaml/SolidColorBrush.h"
#include "platform/xaml/VisualTreeHelper.h"

namespace page_test {
namespace {

namespace xaml = platform::xaml;

constexpr std::uint64_t MiB = 1024 * 1024;

xaml::ProgressBarPtr bar_in(const xaml::DependencyObjectPtr& root) {
  if (auto bar = std::dynamic_pointer_cast<xaml::ProgressBar>(root)) return bar;
  for (std::int32_t i = 0; i < xaml::VisualTreeHelper::GetChildrenCount(root); ++i)
    if (auto bar = bar_in(xaml::VisualTreeHelper::GetChild(root, i))) return bar;
  return nullptr;
}

std::uint32_t argb(const xaml::BrushPtr& brush) {
  auto solid = std::dynamic_pointer_cast<xaml::SolidColorBrush>(brush);
  return solid ? solid->color().ToUint32() : 0;
}

class SizeBarTest : public PageTest {
 protected:
  xaml::ProgressBarPtr barOf(const std::string& name) {
    auto container = page->vortaView->ContainerFromItem(find(visible(), name));
    EXPECT_TRUE(container) << "no row for " << name;
    return container ? bar_in(container) : nullptr;
  }
};

TEST_F(SizeBarTest, EachBarShowsItsItemsMebibytesAgainstTheScaleInTheItemsColour) {
  auto& data = storage.folder("/data");
  data.add_file("big.iso", 20 * MiB);
  data.add_file("song.mp3", 5 * MiB + 1000);
  data.add_file("note.txt", MiB - 1);
  data.add_folder("Sub").add_file("x", 3 * MiB);
  buildIdle();
  pick("/data");
  run();
  ASSERT_EQ(visibleNames(), (std::vector<std::string>{"big.iso", "song.mp3", "Sub", "note.txt"}));
  // The scale is the largest item's whole mebibytes.
  struct Case {
    std::string name;
    double value;
    double fraction;
  };
  for (const Case& c : {Case{"big.iso", 20, 1.0}, Case{"song.mp3", 5, 0.25}, Case{"Sub", 3, 0.15},
                        Case{"note.txt", 0, 0.0}}) {
    SCOPED_TRACE(c.name);
    const auto item = find(visible(), c.name);
    const auto bar = barOf(c.name);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Minimum(), 0.0);
    EXPECT_EQ(bar->Maximum(), 20.0);
    EXPECT_EQ(bar->Value(), c.value);
    EXPECT_DOUBLE_EQ(bar->FilledFraction(), c.fraction);
    // The colour is the item's as last notified (a new scale alone raises no colour change).
    EXPECT_EQ(argb(bar->Foreground()) >> 24, 0xA0u);
  }
  // A file under 1 MiB: an empty bar in the ramp's first colour.
  EXPECT_EQ(argb(barOf("note.txt")->Foreground()), 0xA012BE37u);
}

TEST_F(SizeBarTest, ABarFollowsItsItemsSizeAndANewScale) {
  auto& data = storage.folder("/data");
  data.add_file("a.bin", 4 * MiB);
  buildIdle();
  pick("/data");
  run();
  const auto item = find(visible(), "a.bin");
  const auto bar = barOf("a.bin");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->Maximum(), 9.0);
  EXPECT_EQ(bar->Value(), 4.0);
  item->max(40.0);
  platform::foundation::end_turn();  // the UI thread is free again
  EXPECT_EQ(bar->Maximum(), 40.0);
  EXPECT_DOUBLE_EQ(bar->FilledFraction(), 0.1);
  item->size(8 * MiB);
  platform::foundation::end_turn();  // the UI thread is free again
  EXPECT_EQ(bar->Value(), 8.0);
  EXPECT_EQ(argb(bar->Foreground()), argb(item->color()));
}

}  // namespace
}  // namespace page_test
