// The grid's track sizing on its own (no display needed).

#include <gtest/gtest.h>

#include <vector>

#include "backends/gnome/PresenterGridSizing.h"
#include "support/CaseNames.h"

namespace platform::gnome {
namespace {

using xaml::GridLength;
using Track = PresenterGridSizing::Track;
using Child = PresenterGridSizing::Child;

// One row of the arrange table: the tracks and children go in with the space to share, and the
// sizes must come out in track order. Members are filled by position in the cases below, so their
// order here matters.
struct ArrangeCase {
  const char* name;
  // A track is its length, then an optional minimum and maximum: {Star, 0, 10} may not grow past
  // 10, and {Star, 70} may not shrink below 70.
  std::vector<Track> tracks;
  // A child gives its first track, its span, its minimum size and its natural size, so {1, 1, 10,
  // 30} sits in the second track, needs 10 and would like 30.
  std::vector<Child> children;
  int available;
  // Holds one size even when tracks is empty, since the grid then acts as a single star track.
  std::vector<int> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ArrangeCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ArrangeCase& c, std::ostream* os) {
  *os << c.name;
}

class GridArrange : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(GridArrange, GivesEachTrackItsSize) {
  const auto& c = GetParam();
  // Whole vectors are compared, so a wrong number of tracks fails as well as a wrong size.
  EXPECT_EQ(PresenterGridSizing::arrange(c.tracks, c.children, c.available), c.expected) << c.name;
}

// In the first case the pixel track takes 40 and the auto track its child's natural 30, which
// leaves 200 - 40 - 30 = 130 for the star. In the last, the track edges fall at 33.3, 66.7 and
// 100; rounded to 33, 67 and 100, they give 33, 34 and 33, which still add up to 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridArrange,
    ::testing::Values(
        ArrangeCase{"pixel, auto and star share the space",
                    {{GridLength::Pixels(40)}, {GridLength::Auto()}, {GridLength::Star()}},
                    {{1, 1, 10, 30}},
                    200,
                    {40, 30, 130}},
        ArrangeCase{
            "stars split by weight", {{GridLength::Star(1)}, {GridLength::Star(3)}}, {}, 100, {25, 75}},
        ArrangeCase{"an auto track without content is empty",
                    {{GridLength::Auto()}, {GridLength::Star()}},
                    {},
                    50,
                    {0, 50}},
        ArrangeCase{"a pixel track of 0 takes nothing, whatever its content",
                    {{GridLength::Pixels(0)}, {GridLength::Star()}},
                    {{0, 1, 80, 90}},
                    100,
                    {0, 100}},
        ArrangeCase{"a span over two autos widens both",
                    {{GridLength::Auto()}, {GridLength::Auto()}, {GridLength::Star()}},
                    {{0, 2, 0, 60}},
                    100,
                    {30, 30, 40}},
        ArrangeCase{"a span that the tracks already cover adds nothing",
                    {{GridLength::Pixels(50)}, {GridLength::Auto()}},
                    {{0, 2, 0, 40}},
                    100,
                    {50, 0}},
        ArrangeCase{"the widest auto child sets the track",
                    {{GridLength::Auto()}, {GridLength::Star()}},
                    {{0, 1, 0, 20}, {0, 1, 0, 35}, {1, 1, 0, 500}},
                    100,
                    {35, 65}},
        ArrangeCase{"a star held at its maximum leaves the rest to the others",
                    {{GridLength::Star(), 0, 10}, {GridLength::Star()}},
                    {},
                    100,
                    {10, 90}},
        ArrangeCase{"a star held at its minimum",
                    {{GridLength::Star(), 70}, {GridLength::Star()}},
                    {},
                    100,
                    {70, 30}},
        ArrangeCase{"short space: auto tracks give way down to their minimum",
                    {{GridLength::Auto()}, {GridLength::Auto()}},
                    {{0, 1, 10, 50}, {1, 1, 10, 50}},
                    60,
                    {30, 30}},
        ArrangeCase{"no definitions: one star track", {}, {{0, 1, 5, 5}}, 80, {80}},
        ArrangeCase{"a cell past the last track is the last one",
                    {{GridLength::Auto()}, {GridLength::Auto()}},
                    {{7, 3, 0, 25}},
                    100,
                    {0, 25}},
        ArrangeCase{"fractions are rounded so that the sizes add up",
                    {{GridLength::Star()}, {GridLength::Star()}, {GridLength::Star()}},
                    {},
                    100,
                    {33, 34, 33}}),
    test_support::ByName());

TEST(GridMeasure, StarsAreSizedByContentInProportion) {
  // Star weights 1 and 2, content 30 in the first: the second needs 60 to keep the ratio.
  const std::vector<Track> tracks{{GridLength::Star(1)}, {GridLength::Star(2)}};
  const auto r = PresenterGridSizing::measure(tracks, {{0, 1, 10, 30}});
  EXPECT_EQ(r.natural, 90);
  // The same ratio holds for the minimum: 10 in the first star asks for 20 in the second.
  EXPECT_EQ(r.minimum, 30);
}

TEST(GridMeasure, PixelTracksCountTheirLengthAndAutosTheirContent) {
  const std::vector<Track> tracks{{GridLength::Pixels(100)}, {GridLength::Auto()}, {GridLength::Pixels(0)}};
  // The second child wants 400 but sits in the pixel track of 0, so it must not show up in either
  // sum.
  const auto r = PresenterGridSizing::measure(tracks, {{1, 1, 12, 20}, {2, 1, 400, 400}});
  // 100 + 12 + 0, with the auto track at its child's minimum; the natural size takes the child's
  // 20 instead.
  EXPECT_EQ(r.minimum, 112);
  EXPECT_EQ(r.natural, 120);
}

TEST(GridExtent, CoversTheSpannedTracks) {
  const std::vector<int> sizes{10, 20, 30, 40};
  // The pair is offset and length: track 0 puts the start at 10, and tracks 1 and 2 cover 20 + 30.
  EXPECT_EQ(PresenterGridSizing::extent(sizes, 1, 2), std::make_pair(10, 50));
  EXPECT_EQ(PresenterGridSizing::extent(sizes, 0, 4), std::make_pair(0, 100));
  // The last track starts after 10 + 20 + 30, and the span ends exactly at the grid's edge.
  EXPECT_EQ(PresenterGridSizing::extent(sizes, 3, 1), std::make_pair(60, 40));
}

}  // namespace
}  // namespace platform::gnome
