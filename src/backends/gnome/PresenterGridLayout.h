#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "backends/gnome/PresenterGridSizing.h"

// The layout manager of a presenter grid: rows and columns sized as XAML
// sizes a Grid (pixel, auto and star tracks, spans), each visible child
// placed in its cell (see PresenterGridLayoutChild). A child's margins and
// alignments are its widget's own, which GTK applies inside the cell; a
// hidden child takes no room. A child whose minimum size exceeds its cell is
// given its minimum and clipped to the cell by the grid widget; a child in a
// cell of no area cannot be clicked. Rows are sized for the widths the
// columns give (height for width).
G_BEGIN_DECLS
#define PRESENTER_TYPE_GRID_LAYOUT (presenter_grid_layout_get_type())
G_DECLARE_FINAL_TYPE(PresenterGridLayout, presenter_grid_layout, PRESENTER, GRID_LAYOUT, GtkLayoutManager)
G_END_DECLS

namespace platform::gnome {

// A new layout manager (full reference).
GtkLayoutManager* presenter_grid_layout_new();

void presenter_grid_layout_set_rows(PresenterGridLayout* layout,
                                    std::vector<PresenterGridSizing::Track> rows);
void presenter_grid_layout_set_columns(PresenterGridLayout* layout,
                                       std::vector<PresenterGridSizing::Track> columns);

// Space kept free inside the grid's edges.
struct PresenterGridPadding {
  int left = 0, top = 0, right = 0, bottom = 0;
};
void presenter_grid_layout_set_padding(PresenterGridLayout* layout, PresenterGridPadding padding);

// The track sizes of the last allocation.
const std::vector<int>& presenter_grid_layout_row_sizes(PresenterGridLayout* layout);
const std::vector<int>& presenter_grid_layout_column_sizes(PresenterGridLayout* layout);

}  // namespace platform::gnome
