#pragma once

#include <memory>

#include "platform/xaml/ContentControl.h"

namespace platform::xaml {

// A scrollable view of its content. The offsets are in device-independent pixels from the top left;
// without a presenter the extent is unknown and an offset is only kept from going below 0.
class ScrollViewer : public ContentControl {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.ScrollViewer"; }

  double VerticalOffset() const { return vertical_offset_; }
  double HorizontalOffset() const { return horizontal_offset_; }
  double ViewportHeight() const { return viewport_height_; }
  double ExtentHeight() const { return extent_height_; }
  // The largest vertical offset (0 when the extent is unknown or fits).
  double ScrollableHeight() const;

  ScrollBarVisibility VerticalScrollBarVisibility() const { return v_bar_; }
  void VerticalScrollBarVisibility(ScrollBarVisibility value) {
    SetField(v_bar_, value, "VerticalScrollBarVisibility");
  }
  ScrollBarVisibility HorizontalScrollBarVisibility() const { return h_bar_; }
  void HorizontalScrollBarVisibility(ScrollBarVisibility value) {
    SetField(h_bar_, value, "HorizontalScrollBarVisibility");
  }

  // ---- the platform's side ----
  // The user (or the presenter, or a test) scrolled: sets the offset, clamped to 0 and, when the
  // extent is known, to ScrollableHeight. The hook hears "VerticalOffset".
  void SetVerticalOffset(double offset);
  void SetHorizontalOffset(double offset);
  // The presenter reports the viewport's and the content's heights (a negative extent: unknown).
  void SetViewportMetrics(double viewport_height, double extent_height);

 private:
  double vertical_offset_ = 0;
  double horizontal_offset_ = 0;
  double viewport_height_ = 0;
  double extent_height_ = -1;
  ScrollBarVisibility v_bar_ = ScrollBarVisibility::Auto;
  ScrollBarVisibility h_bar_ = ScrollBarVisibility::Disabled;
};

using ScrollViewerPtr = std::shared_ptr<ScrollViewer>;

}  // namespace platform::xaml
