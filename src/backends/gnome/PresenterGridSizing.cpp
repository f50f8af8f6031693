/*
 * Works out track sizes along one axis in floating point and turns them into whole pixels only at
 * the end. Both measure and arrange start from content_sizes, run once for the children's minimum
 * and once for their natural requests. The first adds the results up; the second keeps the pixel
 * and auto sizes, shrinks autos when space is short and divides the rest among the stars. Nothing
 * is kept between calls, so the two agree only when given the same tracks and children.
 */
#include "backends/gnome/PresenterGridSizing.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::gnome {

namespace {

using Track = PresenterGridSizing::Track;
using Child = PresenterGridSizing::Child;

std::vector<Track> normalized(const std::vector<Track>& tracks) {
  if (!tracks.empty()) return tracks;
  return {Track{xaml::GridLength::Star()}};
}

double limit(const Track& t, double value) {
  // std::clamp needs ordered bounds, so a max below min is raised to it and the minimum wins: min
  // 50 with max 20 turns any value into 50.
  return std::clamp(value, t.min, std::max(t.min, t.max));
}

double weight(const Track& t) {
  return t.length.IsStar() ? std::max(0.0, t.length.Value) : 0.0;
}

// The size every track would take to show its content, stars in proportion.
std::vector<double> content_sizes(const std::vector<Track>& tracks, std::vector<Child> children,
                                  bool natural) {
  const std::size_t n = tracks.size();
  std::vector<double> size(n, 0.0);
  std::vector<double> star_need(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    if (tracks[i].length.IsAbsolute()) size[i] = tracks[i].length.Value;
  }
  for (auto& c : children) c = PresenterGridSizing::clamp(c, n);
  // Narrow spans go first, so that a wide child adds only what the tracks it covers do not already
  // provide.
  std::stable_sort(children.begin(), children.end(),
                   [](const Child& a, const Child& b) { return a.span < b.span; });
  for (const Child& c : children) {
    const double need = natural ? c.natural : c.minimum;
    const auto first = static_cast<std::size_t>(c.start);
    const auto last = first + static_cast<std::size_t>(c.span);
    if (c.span == 1) {
      const Track& t = tracks[first];
      if (t.length.IsAuto()) size[first] = std::max(size[first], need);
      if (t.length.IsStar()) star_need[first] = std::max(star_need[first], need);
      continue;
    }
    double have = 0;
    double star_weight = 0;
    std::size_t autos = 0;
    for (std::size_t i = first; i < last; ++i) {
      have += tracks[i].length.IsStar() ? star_need[i] : size[i];
      star_weight += weight(tracks[i]);
      if (tracks[i].length.IsAuto()) ++autos;
    }
    const double deficit = need - have;
    if (deficit <= 0) continue;
    // Stars with weight take the whole deficit; otherwise the autos share it equally, and with
    // neither it is dropped. A child needing 100 across autos of 30 and 20 lacks 50, so they grow
    // by 25 each to 55 and 45.
    for (std::size_t i = first; i < last; ++i) {
      if (star_weight > 0) {
        star_need[i] += deficit * weight(tracks[i]) / star_weight;
      } else if (autos > 0 && tracks[i].length.IsAuto()) {
        size[i] += deficit / static_cast<double>(autos);
      }
    }
  }
  // The neediest star sets the size of one unit of weight, which keeps the proportions and meets
  // every star's need. Weights 1 and 2 with needs 40 and 50 give a unit of 40, so the sizes are 40
  // and 80 before limits.
  double unit = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = weight(tracks[i]);
    if (w > 0) unit = std::max(unit, star_need[i] / w);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (tracks[i].length.IsStar()) size[i] = unit * weight(tracks[i]);
    size[i] = limit(tracks[i], size[i]);
  }
  return size;
}

// Whole pixels whose running sums follow the exact positions.
std::vector<int> rounded(const std::vector<double>& sizes) {
  std::vector<int> out(sizes.size(), 0);
  double position = 0;
  int placed = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // The end of each track is rounded, not its size, so that errors do not pile up. Three tracks
    // of 33.4 end at 33.4, 66.8 and 100.2, which gives 33, 34 and 33.
    position += sizes[i];
    const int end = static_cast<int>(std::lround(position));
    out[i] = std::max(0, end - placed);
    placed += out[i];
  }
  return out;
}

}  // namespace

Child PresenterGridSizing::clamp(Child child, std::size_t track_count) {
  // At least one track is assumed, which keeps the bounds below ordered. In 4 tracks, start 5 with
  // span 3 becomes start 3 with span 1.
  const int count = static_cast<int>(std::max<std::size_t>(1, track_count));
  child.start = std::clamp(child.start, 0, count - 1);
  child.span = std::clamp(child.span, 1, count - child.start);
  return child;
}

PresenterGridSizing::Request PresenterGridSizing::measure(const std::vector<Track>& tracks_in,
                                                          const std::vector<Child>& children) {
  const auto tracks = normalized(tracks_in);
  const auto minimum = content_sizes(tracks, children, false);
  const auto natural = content_sizes(tracks, children, true);
  Request r;
  // The small amount taken off keeps floating-point noise from costing a pixel: 100.0000001 gives
  // 100, not 101.
  r.minimum = static_cast<int>(std::ceil(std::accumulate(minimum.begin(), minimum.end(), 0.0) - 1e-6));
  r.natural = static_cast<int>(std::ceil(std::accumulate(natural.begin(), natural.end(), 0.0) - 1e-6));
  r.natural = std::max(r.natural, r.minimum);
  return r;
}

std::vector<int> PresenterGridSizing::arrange(const std::vector<Track>& tracks_in,
                                              const std::vector<Child>& children, int available) {
  const auto tracks = normalized(tracks_in);
  const std::size_t n = tracks.size();
  std::vector<double> size = content_sizes(tracks, children, true);
  const std::vector<double> least = content_sizes(tracks, children, false);

  // Pixel and auto tracks first; auto tracks give way when the space is short.
  double fixed = 0;
  double reducible = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (tracks[i].length.IsStar()) continue;
    fixed += size[i];
    if (tracks[i].length.IsAuto()) reducible += std::max(0.0, size[i] - least[i]);
  }
  const double space = std::max(0, available);
  if (fixed > space && reducible > 0) {
    // Each auto track gives in proportion to its room above its minimum. Naturals 100 and 60 with
    // minimums 40 and 40 have 80 to give; in a space of 120 the cut is 40, so they give 30 and 10
    // and end at 70 and 50.
    const double cut = std::min(fixed - space, reducible);
    for (std::size_t i = 0; i < n; ++i) {
      if (!tracks[i].length.IsAuto()) continue;
      const double give = std::max(0.0, size[i] - least[i]);
      size[i] -= give * cut / reducible;
    }
    fixed -= cut;
  }

  // The star tracks share the rest by weight, within their limits: a track
  // held at a limit leaves the others to share what remains.
  double remaining = std::max(0.0, space - fixed);
  std::vector<bool> settled(n, true);
  for (std::size_t i = 0; i < n; ++i) {
    if (!tracks[i].length.IsStar()) continue;
    if (weight(tracks[i]) > 0) {
      settled[i] = false;
    } else {
      // A star without weight gets no share, but its minimum still takes room from the others.
      size[i] = limit(tracks[i], 0);
      remaining = std::max(0.0, remaining - size[i]);
    }
  }
  // A round that holds a track settles it for good, so the loop ends. With 300 left, two stars of
  // weight 1 and a max of 100 on the first, the first is held at 100 and the next round gives the
  // second 200.
  for (;;) {
    double total_weight = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (!settled[i]) total_weight += weight(tracks[i]);
    if (total_weight <= 0) break;
    bool held = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (settled[i]) continue;
      const double share = remaining * weight(tracks[i]) / total_weight;
      const double bounded = limit(tracks[i], share);
      // The exact comparison works because clamping returns a value within its limits unchanged.
      if (bounded != share) {
        size[i] = bounded;
        settled[i] = true;
        remaining = std::max(0.0, remaining - bounded);
        held = true;
      }
    }
    if (held) continue;
    for (std::size_t i = 0; i < n; ++i) {
      if (settled[i]) continue;
      size[i] = remaining * weight(tracks[i]) / total_weight;
      settled[i] = true;
    }
    break;
  }
  return rounded(size);
}

std::pair<int, int> PresenterGridSizing::extent(const std::vector<int>& sizes, int start, int span) {
  // Sizes 10, 20 and 30 with start 1 and span 2 give position 10 and length 50; a span past the
  // end counts only the tracks there are.
  int position = 0;
  int length = 0;
  for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
    if (i < start) position += sizes[i];
    if (i >= start && i < start + span) length += sizes[i];
  }
  return {position, length};
}

}  // namespace platform::gnome
