/*
 * Decides from a picture's dimensions and format whether decoding it for a thumbnail stays within
 * a pixel budget. picture_fits_decode_limit reads the dimensions and format from the file, has
 * scaling_of sort the format into a scaling class, and passes the result to fits_decode_limit,
 * which is plain arithmetic and opens no file. No state is kept between calls.
 */
#include "backends/gnome/PictureDecodeLimit.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>

namespace platform::gnome {

namespace {

std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) {
  // Rounds up without forming a + b - 1, which could wrap for a large a.
  return a / b + (a % b != 0 ? 1 : 0);
}

PictureScaling scaling_of(GdkPixbufFormat* format) {
  if (gdk_pixbuf_format_is_scalable(format)) return PictureScaling::Vector;
  gchar* name = gdk_pixbuf_format_get_name(format);  // a copy of its own
  const bool jpeg = name && std::strcmp(name, "jpeg") == 0;
  g_free(name);
  return jpeg ? PictureScaling::JpegFraction : PictureScaling::None;
}

}  // namespace

bool fits_decode_limit(std::uint64_t width, std::uint64_t height, PictureScaling scaling, std::uint32_t size,
                       std::uint64_t max_pixels) {
  if (width == 0 || height == 0) return false;
  // A size of 0 counts as 1. The value has at most 32 bits, so target * target cannot wrap in 64.
  const std::uint64_t target = std::max<std::uint32_t>(size, 1);
  if (scaling == PictureScaling::Vector) return target * target <= max_pixels;
  // Overflow-safe: width * height <= max_pixels.
  const auto within = [max_pixels](std::uint64_t w, std::uint64_t h) { return w <= max_pixels / h; };
  if (within(width, height)) return true;
  if (scaling != PictureScaling::JpegFraction) return false;
  // The thumbnail's size, as the loader asks for it: the longer side fits size.
  std::uint64_t want_w = target, want_h = target;
  if (width >= height) {
    want_h = std::max<std::uint64_t>(1, height * target / width);
  } else {
    want_w = std::max<std::uint64_t>(1, width * target / height);
  }
  // The JPEG decoder takes the smallest fraction that is still at least that size.
  std::uint64_t denominator = 1;
  // An 8000 x 6000 picture for size 3000 wants 3000 x 2250: 1/2 gives 4000 x 3000, 1/4 gives 2000
  // x 1500 and ends the loop, so 4000 x 3000 is checked against the limit.
  for (std::uint64_t d = 2; d <= 8; d *= 2) {
    if (ceil_div(width, d) < want_w || ceil_div(height, d) < want_h) break;
    denominator = d;
  }
  return within(ceil_div(width, denominator), ceil_div(height, denominator));
}

bool picture_fits_decode_limit(const std::string& path, std::uint32_t size, std::uint64_t max_pixels) {
  gint width = 0, height = 0;
  GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path.c_str(), &width, &height);
  if (!format || width <= 0 || height <= 0) return true;
  return fits_decode_limit(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                           scaling_of(format), size, max_pixels);
}

}  // namespace platform::gnome
