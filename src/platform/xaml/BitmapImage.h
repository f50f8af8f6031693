#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Uri.h"
#include "platform/storage/RandomAccessStream.h"
#include "platform/xaml/ImageSource.h"

namespace platform::xaml {

// A picture for an Image element, from an address (UriSource, "ms-appx:///Assets/logo.svg" for a file
// of the application's resources) or from a stream (SetSource).
//
// SetSource takes the picture from a stream; the stream may be released as soon as the call returns.
// The bytes are read at once where the stream answers at once (memory and thumbnail streams); a stream
// that answers later is read to its end in the background (the image holds it until then) and a failed
// read leaves the picture empty. The change hook hears "Bytes" when the picture's bytes change and
// "UriSource" when the address does.
class BitmapImage : public ImageSource {
 public:
  BitmapImage() = default;
  explicit BitmapImage(foundation::Uri uri) : uri_(std::move(uri)) {}
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Media.Imaging.BitmapImage"; }

  std::int32_t DecodePixelWidth() const { return decode_pixel_width_; }
  void DecodePixelWidth(std::int32_t width) { SetField(decode_pixel_width_, width, "DecodePixelWidth"); }
  std::int32_t DecodePixelHeight() const { return decode_pixel_height_; }
  void DecodePixelHeight(std::int32_t height) { SetField(decode_pixel_height_, height, "DecodePixelHeight"); }

  const std::optional<foundation::Uri>& UriSource() const { return uri_; }
  void UriSource(std::optional<foundation::Uri> uri);

  virtual void SetSource(const storage::IRandomAccessStreamPtr& stream);

  // The encoded picture taken from the source stream (empty until set).
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  // The stream's content type ("image/png"), when it gave one.
  const std::string& ContentType() const { return content_type_; }

 protected:
  std::vector<std::uint8_t> bytes_;

 private:
  struct Reader;
  std::int32_t decode_pixel_width_ = 0;
  std::int32_t decode_pixel_height_ = 0;
  std::optional<foundation::Uri> uri_;
  std::string content_type_;
  std::uint64_t generation_ = 0;
};

using BitmapImagePtr = std::shared_ptr<BitmapImage>;

}  // namespace platform::xaml
