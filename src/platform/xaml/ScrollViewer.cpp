/*
 * Keeps scroll offsets in range: the vertical one between 0 and the scrollable height once the
 * extent is known, the horizontal one only at or above 0.
 */
#include "platform/xaml/ScrollViewer.h"

#include <algorithm>
#include <cmath>

namespace platform::xaml {

double ScrollViewer::ScrollableHeight() const {
  if (extent_height_ < 0) return 0;
  return std::max(0.0, extent_height_ - viewport_height_);
}

void ScrollViewer::SetVerticalOffset(double offset) {
  // std::max(0.0, NaN) is 0, so a NaN let through would jump to the top.
  if (std::isnan(offset)) return;
  offset = std::max(0.0, offset);
  // ScrollableHeight is 0 for an unknown extent, which would pin the offset to 0.
  if (extent_height_ >= 0) offset = std::min(offset, ScrollableHeight());
  SetField(vertical_offset_, offset, "VerticalOffset");
}

void ScrollViewer::SetHorizontalOffset(double offset) {
  if (std::isnan(offset)) return;
  SetField(horizontal_offset_, std::max(0.0, offset), "HorizontalOffset");
}

void ScrollViewer::SetViewportMetrics(double viewport_height, double extent_height) {
  viewport_height_ = std::max(0.0, viewport_height);
  extent_height_ = extent_height;
  NotifyPresenter("ViewportMetrics");
  // With offset 500, a viewport of 200 and extent of 600 pull it back to 400.
  if (extent_height_ >= 0 && vertical_offset_ > ScrollableHeight()) SetVerticalOffset(vertical_offset_);
}

}  // namespace platform::xaml
