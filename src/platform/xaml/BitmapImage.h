#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/storage/RandomAccessStream.h"

namespace platform::xaml {

// A picture for an Image element. SetSource takes the picture from a stream;
// the stream may be released as soon as the call returns.
class BitmapImage : public foundation::Object {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Media.Imaging.BitmapImage"; }

  std::int32_t DecodePixelWidth() const { return decode_pixel_width_; }
  void DecodePixelWidth(std::int32_t width) { decode_pixel_width_ = width; }

  virtual void SetSource(const storage::IRandomAccessStreamPtr& stream);

  // The encoded picture taken from the source stream (empty until set).
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 protected:
  std::vector<std::uint8_t> bytes_;

 private:
  std::int32_t decode_pixel_width_ = 0;
};

using BitmapImagePtr = std::shared_ptr<BitmapImage>;

}  // namespace platform::xaml
