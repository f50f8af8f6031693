#pragma once

namespace platform::xaml {

// How a grid row's height or column's width is measured: by its content (Auto), in pixels, or as a share
// of the space left (Star).
enum class GridUnitType { Auto = 0, Pixel = 1, Star = 2 };

}  // namespace platform::xaml
