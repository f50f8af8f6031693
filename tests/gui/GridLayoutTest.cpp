// The presenter grid on a small hand-built grid: pixel, auto and star tracks,
// margins, spans, collapsed children, and changes through the elements.

#include <gtk/gtk.h>

#include "GuiFixture.h"
#include "backends/gnome/PresenterGridLayout.h"
#include "backends/gnome/PresenterNode.h"
#include "platform/xaml/Border.h"
#include "platform/xaml/Grid.h"

namespace platform::gnome::testing {
namespace {

using xaml::GridLength;

// Compared as a whole, so one failed expectation shows position and size together.
struct Box {
  int x, y, width, height;
  friend bool operator==(const Box&, const Box&) = default;
};

// Lets the test framework print a box as, for example, (105,5 40x20) in place of raw bytes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.x << "," << b.y << " " << b.width << "x" << b.height << ")";
}

// The grid has three columns (100, auto, star) and four rows (auto, 1 star, 3 stars, 0). A test
// calls layout() and then reads the track sizes or the children's bounds; after a change it has to
// call layout() again before it reads either.
class GridLayoutTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    grid = std::make_shared<xaml::Grid>();
    for (auto w : {GridLength::Pixels(100), GridLength::Auto(), GridLength::Star()}) {
      auto c = std::make_shared<xaml::ColumnDefinition>();
      c->Width(w);
      grid->ColumnDefinitions().Append(c);
    }
    for (auto h : {GridLength::Auto(), GridLength::Star(1), GridLength::Star(3), GridLength::Pixels(0)}) {
      auto r = std::make_shared<xaml::RowDefinition>();
      r->Height(h);
      grid->RowDefinitions().Append(r);
    }
    sized = add(0, 1);
    sized->Width(40);
    sized->Height(20);
    sized->Margin({5, 5, 5, 5});
    filling = add(1, 2);
    spanning = add(2, 0);
    xaml::Grid::SetColumnSpan(spanning, 3);
    // Shares the auto cell with the sized child, so if its 300 x 300 were counted while collapsed,
    // both tracks would grow visibly.
    hidden = add(0, 1);
    hidden->Width(300);
    hidden->Height(300);
    hidden->Visibility(xaml::Visibility::Collapsed);
    // Sits in the pixel row of height 0, which leaves it no area at first.
    squeezed = add(3, 0);
    squeezed->Width(30);
    squeezed->Height(30);
    // Made last, from a grid that is already filled; whatever a test changes later has to reach
    // the widgets through the node.
    node = make_presenter_node(grid);
  }

  std::shared_ptr<xaml::Border> add(int row, int column) {
    auto b = std::make_shared<xaml::Border>();
    xaml::Grid::SetRow(b, row);
    xaml::Grid::SetColumn(b, column);
    grid->Children().Append(b);
    return b;
  }

  // GTK wants a widget measured before it is allocated a size. The height is measured for the
  // given width, and the results are dropped because the test dictates the size.
  void layout(int width, int height) {
    GtkWidget* w = node->widget();
    int min = 0;
    gtk_widget_measure(w, GTK_ORIENTATION_HORIZONTAL, -1, &min, nullptr, nullptr, nullptr);
    gtk_widget_measure(w, GTK_ORIENTATION_VERTICAL, width, &min, nullptr, nullptr, nullptr);
    GtkAllocation a{0, 0, width, height};
    gtk_widget_size_allocate(w, &a, -1);
  }

  GtkWidget* find(const xaml::UIElementPtr& e) {
    // Children are in the order of the grid's children.
    std::uint32_t index = 0;
    if (!grid->Children().IndexOf(e, index)) return nullptr;
    GtkWidget* c = gtk_widget_get_first_child(node->widget());
    for (std::uint32_t i = 0; c && i < index; ++i) c = gtk_widget_get_next_sibling(c);
    return c;
  }
  // Relative to the grid's widget and cut to whole pixels; -1 in all four fields means that GTK
  // could not compute the bounds.
  Box bounds(const xaml::UIElementPtr& e) {
    graphene_rect_t r;
    if (!gtk_widget_compute_bounds(find(e), node->widget(), &r)) return {-1, -1, -1, -1};
    return {static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), static_cast<int>(r.size.width),
            static_cast<int>(r.size.height)};
  }
  std::vector<int> rows() { return presenter_grid_layout_row_sizes(layout_manager()); }
  std::vector<int> columns() { return presenter_grid_layout_column_sizes(layout_manager()); }
  PresenterGridLayout* layout_manager() {
    return PRESENTER_GRID_LAYOUT(gtk_widget_get_layout_manager(node->widget()));
  }

  std::shared_ptr<xaml::Grid> grid;
  std::shared_ptr<xaml::Border> sized, filling, spanning, hidden, squeezed;
  PresenterNodePtr node;
};

TEST_F(GridLayoutTest, TracksAndCellsFollowXamlSizing) {
  layout(400, 330);
  // Column 1 is auto: the sized child's 40 plus its margins; the collapsed 300 counts for nothing.
  EXPECT_EQ(columns(), (std::vector<int>{100, 50, 250}));
  // Row 0 is auto (20 + margins); the stars share the rest 1:3; the pixel row of 0 takes nothing.
  EXPECT_EQ(rows(), (std::vector<int>{30, 75, 225, 0}));
  // Column 1 starts at 100 and the margin adds 5, so x is 105. The next child starts at 100 + 50 =
  // 150 and, in row 1, at y = 30.
  EXPECT_EQ(bounds(sized), (Box{105, 5, 40, 20}));
  EXPECT_EQ(bounds(filling), (Box{150, 30, 250, 75}));
  EXPECT_EQ(bounds(spanning), (Box{0, 105, 400, 225}));
  EXPECT_FALSE(gtk_widget_get_visible(find(hidden)));
  // A child in a cell of no area is there but cannot be clicked.
  EXPECT_FALSE(gtk_widget_get_can_target(find(squeezed)));
  EXPECT_TRUE(gtk_widget_get_can_target(find(filling)));
}

TEST_F(GridLayoutTest, ElementChangesReachTheLayout) {
  // A first layout gives the later changes old results to replace; without it the second one would
  // prove nothing about updates.
  layout(400, 330);
  hidden->Visibility(xaml::Visibility::Visible);
  grid->RowDefinitions().GetAt(3)->Height(GridLength::Pixels(40));
  grid->ColumnDefinitions().GetAt(0)->Width(GridLength::Pixels(20));
  xaml::Grid::SetRow(filling, 2);
  sized->Margin({0, 0, 0, 0});
  layout(400, 400);
  // The shown child widens its auto column and deepens its auto row; the star column gets what is left.
  EXPECT_EQ(columns(), (std::vector<int>{20, 300, 80}));
  // The auto row takes 300 and the pixel row 40; the remaining 60 of 400 are shared 1:3 as 15 and
  // 45.
  EXPECT_EQ(rows(), (std::vector<int>{300, 15, 45, 40}));
  EXPECT_EQ(bounds(filling), (Box{320, 315, 80, 45}));
  // Without margins the fixed size is centred in its cell: 20 + (300 - 40) / 2 = 150 across and
  // (300 - 20) / 2 = 140 down.
  EXPECT_EQ(bounds(sized), (Box{150, 140, 40, 20}));
  // Its row is now 40 high, so the cell has an area and the child can be clicked again.
  EXPECT_TRUE(gtk_widget_get_can_target(find(squeezed)));
}

TEST_F(GridLayoutTest, MinimumSizeCoversFixedAndAutoTracks) {
  int min_width = 0, nat_width = 0;
  gtk_widget_measure(node->widget(), GTK_ORIENTATION_HORIZONTAL, -1, &min_width, &nat_width, nullptr,
                     nullptr);
  // 100 fixed plus 50 for the auto column; the star column adds nothing to the minimum.
  EXPECT_EQ(min_width, 150);
  int min_height = 0;
  gtk_widget_measure(node->widget(), GTK_ORIENTATION_VERTICAL, 400, &min_height, nullptr, nullptr, nullptr);
  // Only the auto row counts, 20 plus two margins of 5; the pixel row is 0 and the children in the
  // star rows ask for no height.
  EXPECT_EQ(min_height, 30);
}

TEST_F(GridLayoutTest, ChildrenFollowTheCollection) {
  // Added after the node was made, so its widget exists only if the node follows the collection.
  auto extra = add(1, 0);
  EXPECT_EQ(find(extra), gtk_widget_get_last_child(node->widget()));
  grid->Children().RemoveAt(0);  // the sized child
  int count = 0;
  for (GtkWidget* c = gtk_widget_get_first_child(node->widget()); c; c = gtk_widget_get_next_sibling(c))
    ++count;
  // Five children from SetUp plus the extra one, less the one removed; the collapsed child still
  // has a widget and is counted.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(find(filling), gtk_widget_get_first_child(node->widget()));
  grid->Children().Clear();
  EXPECT_EQ(gtk_widget_get_first_child(node->widget()), nullptr);
}

}  // namespace
}  // namespace platform::gnome::testing
