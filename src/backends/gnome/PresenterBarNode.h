#pragma once

#include <optional>

#include "backends/gnome/PresenterNode.h"
#include "backends/gnome/PresenterStyle.h"
#include "platform/xaml/ProgressBar.h"

namespace platform::gnome {

// A ProgressBar as a GTK progress bar: filled by the share of its value in
// its range, the filled part in the Foreground colour over a track in the
// Background colour, as high as the element (4 pixels unless it sets a
// height), with round ends.
class PresenterBarNode final : public PresenterNode {
 public:
  explicit PresenterBarNode(const xaml::ProgressBarPtr& bar);

  // The fraction the GTK bar shows (for tests).
  double fraction() const;

 protected:
  void sync(std::string_view property) override;

 private:
  struct Look {
    std::optional<GdkRGBA> foreground;
    std::optional<GdkRGBA> background;
    double height = 0;
  };
  static bool same(const Look& a, const Look& b);
  void sync_style();

  xaml::ProgressBar& bar_;
  PresenterStyle style_;
  std::optional<Look> shown_;
};

}  // namespace platform::gnome
