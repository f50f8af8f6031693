/*
 * A GTK layout manager that places children in rows and columns. It gathers the visible children
 * with their clamped cells and widths, and leaves the track arithmetic to PresenterGridSizing.
 * Columns are always solved before rows, because a child's height depends on the width its columns
 * give it. Measuring keeps nothing; allocating stores the track sizes, which the getters then
 * report.
 */
#include "backends/gnome/PresenterGridLayout.h"

#include <algorithm>
#include <memory>

#include "backends/gnome/PresenterGridLayoutChild.h"

using platform::gnome::PresenterGridCell;
using platform::gnome::PresenterGridSizing;

// GObject allocates this as zeroed memory without running C++ constructors, so each vector is
// constructed in init and destroyed in finalize. A new C++ member needs both steps.
struct _PresenterGridLayout {
  GtkLayoutManager parent_instance;
  std::vector<PresenterGridSizing::Track> rows;
  std::vector<PresenterGridSizing::Track> columns;
  std::vector<int> row_sizes;
  std::vector<int> column_sizes;
  platform::gnome::PresenterGridPadding padding;
};

G_DEFINE_FINAL_TYPE(PresenterGridLayout, presenter_grid_layout, GTK_TYPE_LAYOUT_MANAGER)

namespace {

// One child for a single layout pass: its cell after clamping and its widths, measured once and
// used for both the column requests and the allocation.
struct Placed {
  GtkWidget* widget;
  PresenterGridLayoutChild* child;
  PresenterGridCell cell;
  int min_width = 0;
  int nat_width = 0;
};

std::vector<Placed> children_of(GtkLayoutManager* manager, GtkWidget* widget, std::size_t row_count,
                                std::size_t column_count) {
  std::vector<Placed> out;
  for (GtkWidget* w = gtk_widget_get_first_child(widget); w; w = gtk_widget_get_next_sibling(w)) {
    if (!gtk_widget_should_layout(w)) continue;
    auto* child = PRESENTER_GRID_LAYOUT_CHILD(gtk_layout_manager_get_layout_child(manager, w));
    PresenterGridCell cell = platform::gnome::presenter_grid_child_cell(child);
    // The two zeros stand in the minimum and natural size fields, which are not known yet; only
    // start and span are read back.
    auto rows = PresenterGridSizing::clamp({cell.row, cell.row_span, 0, 0}, row_count);
    auto cols = PresenterGridSizing::clamp({cell.column, cell.column_span, 0, 0}, column_count);
    cell = PresenterGridCell{rows.start, cols.start, rows.span, cols.span};
    Placed p{w, child, cell};
    gtk_widget_measure(w, GTK_ORIENTATION_HORIZONTAL, -1, &p.min_width, &p.nat_width, nullptr, nullptr);
    out.push_back(p);
  }
  return out;
}

std::vector<PresenterGridSizing::Child> column_requests(const std::vector<Placed>& placed) {
  std::vector<PresenterGridSizing::Child> out;
  out.reserve(placed.size());
  for (const auto& p : placed) out.push_back({p.cell.column, p.cell.column_span, p.min_width, p.nat_width});
  return out;
}

// The rows' requests when the columns have the given sizes.
std::vector<PresenterGridSizing::Child> row_requests(const std::vector<Placed>& placed,
                                                     const std::vector<int>& column_sizes) {
  std::vector<PresenterGridSizing::Child> out;
  out.reserve(placed.size());
  for (const auto& p : placed) {
    // The height is asked for at the width that allocate will give, which is never below the
    // child's minimum. With columns of 40 and a minimum of 60, it is measured at 60.
    const int width = std::max(
        PresenterGridSizing::extent(column_sizes, p.cell.column, p.cell.column_span).second, p.min_width);
    int min_height = 0;
    int nat_height = 0;
    gtk_widget_measure(p.widget, GTK_ORIENTATION_VERTICAL, width, &min_height, &nat_height, nullptr, nullptr);
    out.push_back({p.cell.row, p.cell.row_span, min_height, nat_height});
  }
  return out;
}

// A grid with no tracks counts as one, so its children still have a cell at index 0.
std::size_t count(const std::vector<PresenterGridSizing::Track>& tracks) {
  return std::max<std::size_t>(1, tracks.size());
}

}  // namespace

// The vectors go first, because the parent's finalize is the end of the instance.
static void presenter_grid_layout_finalize(GObject* object) {
  auto* self = PRESENTER_GRID_LAYOUT(object);
  std::destroy_at(&self->rows);
  std::destroy_at(&self->columns);
  std::destroy_at(&self->row_sizes);
  std::destroy_at(&self->column_sizes);
  G_OBJECT_CLASS(presenter_grid_layout_parent_class)->finalize(object);
}

static GtkSizeRequestMode presenter_grid_layout_request_mode(GtkLayoutManager*, GtkWidget*) {
  return GTK_SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

static void presenter_grid_layout_measure(GtkLayoutManager* manager, GtkWidget* widget,
                                          GtkOrientation orientation, int for_size, int* minimum,
                                          int* natural, int* minimum_baseline, int* natural_baseline) {
  auto* self = PRESENTER_GRID_LAYOUT(manager);
  const auto placed = children_of(manager, widget, count(self->rows), count(self->columns));
  const auto columns = column_requests(placed);
  const auto& pad = self->padding;
  PresenterGridSizing::Request request;
  int extra = 0;
  if (orientation == GTK_ORIENTATION_HORIZONTAL) {
    request = PresenterGridSizing::measure(self->columns, columns);
    extra = pad.left + pad.right;
  } else {
    // A given width first loses the padding: 200 with 10 on each side leaves 180 for the columns.
    // With no width given (-1), the columns get their natural width.
    const int width = for_size >= 0 ? std::max(0, for_size - pad.left - pad.right)
                                    : PresenterGridSizing::measure(self->columns, columns).natural;
    const auto column_sizes = PresenterGridSizing::arrange(self->columns, columns, width);
    request = PresenterGridSizing::measure(self->rows, row_requests(placed, column_sizes));
    extra = pad.top + pad.bottom;
  }
  *minimum = request.minimum + extra;
  *natural = request.natural + extra;
  *minimum_baseline = -1;
  *natural_baseline = -1;
}

// Solves the tracks again for the real size, which may differ from any that was measured. The
// order is fixed: column sizes feed the row requests, and both feed the positions.
static void presenter_grid_layout_allocate(GtkLayoutManager* manager, GtkWidget* widget, int width,
                                           int height, int) {
  auto* self = PRESENTER_GRID_LAYOUT(manager);
  const auto& pad = self->padding;
  width = std::max(0, width - pad.left - pad.right);
  height = std::max(0, height - pad.top - pad.bottom);
  const auto placed = children_of(manager, widget, count(self->rows), count(self->columns));
  self->column_sizes = PresenterGridSizing::arrange(self->columns, column_requests(placed), width);
  const auto rows = row_requests(placed, self->column_sizes);
  self->row_sizes = PresenterGridSizing::arrange(self->rows, rows, height);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const auto& p = placed[i];
    auto [x, w] = PresenterGridSizing::extent(self->column_sizes, p.cell.column, p.cell.column_span);
    auto [y, h] = PresenterGridSizing::extent(self->row_sizes, p.cell.row, p.cell.row_span);
    x += pad.left;
    y += pad.top;
    graphene_rect_t bounds;
    graphene_rect_init(&bounds, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                       static_cast<float>(h));
    // The bounds are the cell itself, not the possibly larger area the child is allocated below.
    platform::gnome::presenter_grid_child_set_bounds(p.child, bounds);
    // A child in a cell with no area still gets its minimum size, so it is made untargetable and
    // takes no pointer input.
    gtk_widget_set_can_target(p.widget, w > 0 && h > 0);
    // Never less than the child's minimum: GTK widgets cannot be squeezed;
    // the grid clips what overflows the cell.
    const int child_width = std::max(w, p.min_width);
    int min_height = 0;
    gtk_widget_measure(p.widget, GTK_ORIENTATION_VERTICAL, child_width, &min_height, nullptr, nullptr,
                       nullptr);
    // A cell of 50 by 20 whose child needs at least 80 by 30 gives an allocation of 80 by 30 from
    // the cell's top left corner.
    GtkAllocation allocation{x, y, child_width, std::max(h, min_height)};
    gtk_widget_size_allocate(p.widget, &allocation, -1);
  }
}

static void presenter_grid_layout_class_init(PresenterGridLayoutClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = presenter_grid_layout_finalize;
  auto* layout_class = GTK_LAYOUT_MANAGER_CLASS(klass);
  layout_class->get_request_mode = presenter_grid_layout_request_mode;
  layout_class->measure = presenter_grid_layout_measure;
  layout_class->allocate = presenter_grid_layout_allocate;
  // GTK creates the layout children from this type, and children_of relies on it in its cast.
  layout_class->layout_child_type = PRESENTER_TYPE_GRID_LAYOUT_CHILD;
}

static void presenter_grid_layout_init(PresenterGridLayout* self) {
  self->padding = platform::gnome::PresenterGridPadding{};
  std::construct_at(&self->rows);
  std::construct_at(&self->columns);
  std::construct_at(&self->row_sizes);
  std::construct_at(&self->column_sizes);
}

namespace platform::gnome {

// The caller gets the full reference, which gtk_widget_set_layout_manager takes over.
GtkLayoutManager* presenter_grid_layout_new() {
  return GTK_LAYOUT_MANAGER(g_object_new(PRESENTER_TYPE_GRID_LAYOUT, nullptr));
}

// Asks GTK for a new layout; until that runs, the stored row sizes still belong to the old tracks.
void presenter_grid_layout_set_rows(PresenterGridLayout* layout,
                                    std::vector<PresenterGridSizing::Track> rows) {
  layout->rows = std::move(rows);
  gtk_layout_manager_layout_changed(GTK_LAYOUT_MANAGER(layout));
}

void presenter_grid_layout_set_columns(PresenterGridLayout* layout,
                                       std::vector<PresenterGridSizing::Track> columns) {
  layout->columns = std::move(columns);
  gtk_layout_manager_layout_changed(GTK_LAYOUT_MANAGER(layout));
}

// Padding lies outside the tracks: it shifts the cells and shrinks the room for them, but is not
// part of the reported sizes.
void presenter_grid_layout_set_padding(PresenterGridLayout* layout, PresenterGridPadding padding) {
  layout->padding = padding;
  gtk_layout_manager_layout_changed(GTK_LAYOUT_MANAGER(layout));
}

// Refers to the layout's own vector, empty before the first allocation and overwritten by each
// later one, so copy it to keep the values.
const std::vector<int>& presenter_grid_layout_row_sizes(PresenterGridLayout* layout) {
  return layout->row_sizes;
}

const std::vector<int>& presenter_grid_layout_column_sizes(PresenterGridLayout* layout) {
  return layout->column_sizes;
}

}  // namespace platform::gnome
