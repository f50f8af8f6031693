#pragma once

#include <memory>

#include "platform/xaml/DependencyObject.h"

namespace platform::xaml {

// A picture an Image shows (see BitmapImage).
class ImageSource : public DependencyObject {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Media.ImageSource"; }
};

using ImageSourcePtr = std::shared_ptr<ImageSource>;

}  // namespace platform::xaml
