#pragma once

#include <limits>
#include <utility>
#include <vector>

#include "platform/xaml/GridLength.h"

namespace platform::gnome {

// The sizing of one axis of a grid (its rows or its columns) the way XAML
// lays a Grid out: a pixel track takes its length, an auto track the size of
// its content, and the star tracks share what is left by their weights.
// Children spanning several tracks widen the auto tracks they cover (or the
// star tracks, when measured by content). A grid without definitions has one
// star track. Sizes are whole pixels; no GTK here.
class PresenterGridSizing {
 public:
  struct Track {
    xaml::GridLength length;
    double min = 0;
    double max = std::numeric_limits<double>::infinity();
  };
  // A child's extent along this axis, with its size request (margins included).
  struct Child {
    int start = 0;
    int span = 1;
    int minimum = 0;
    int natural = 0;
  };
  struct Request {
    int minimum = 0;
    int natural = 0;
  };

  // The grid's minimum and natural size along the axis. Star tracks are then
  // sized by content, in proportion to their weights.
  static Request measure(const std::vector<Track>& tracks, const std::vector<Child>& children);

  // The size of each track when the axis has `available` pixels. With at
  // least one star track of positive weight the sizes add up to `available`
  // (at least the pixel and auto tracks' sizes); auto tracks give way down to
  // their content's minimum when the space is short.
  static std::vector<int> arrange(const std::vector<Track>& tracks, const std::vector<Child>& children,
                                  int available);

  // Where a span of tracks starts and how long it is, given arranged sizes.
  static std::pair<int, int> extent(const std::vector<int>& sizes, int start, int span);

  // A child's start and span limited to the tracks that exist.
  static Child clamp(Child child, std::size_t track_count);
};

}  // namespace platform::gnome
