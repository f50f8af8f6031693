#pragma once

#include <cstdint>
#include <string>

namespace platform::gnome {

// The most pixels a picture may be decoded to for its thumbnail: 40
// megapixels, about 160 MB as decoded colour. A picture's header may claim
// any size; what lies beyond this is not decoded at its full size.
inline constexpr std::uint64_t kMaxDecodedPixels = 40'000'000;

// How a picture's format can be decoded at a smaller size than its own.
enum class PictureScaling {
  None,          // only at its full size, then scaled down
  JpegFraction,  // straight at 1/2, 1/4 or 1/8 of its size
  Vector,        // straight at any size
};

// Whether a picture of width x height (both above zero), decoded to fit a size x size
// thumbnail (keeping its aspect), stays within max_pixels while it is
// decoded.
bool fits_decode_limit(std::uint64_t width, std::uint64_t height, PictureScaling scaling, std::uint32_t size,
                       std::uint64_t max_pixels = kMaxDecodedPixels);

// The same for the picture in a file, from its declared size and format
// (its header only is read, with gdk_pixbuf_get_file_info). True for a file
// whose header gdk-pixbuf cannot read: decoding it fails (and says why)
// before it allocates anything.
bool picture_fits_decode_limit(const std::string& path, std::uint32_t size,
                               std::uint64_t max_pixels = kMaxDecodedPixels);

}  // namespace platform::gnome
