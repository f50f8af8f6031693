#pragma once

#include <memory>

#include "platform/xaml/FrameworkElement.h"
#include "platform/xaml/ImageSource.h"

namespace platform::xaml {

// An element that shows a picture. The markup's Source="ms-appx:///Assets/x.svg" gives a BitmapImage
// with that address; a bound BitmapImage is taken as it is.
class Image : public FrameworkElement {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.Image"; }

  const ImageSourcePtr& Source() const { return source_; }
  void Source(ImageSourcePtr value) { SetField(source_, std::move(value), "Source"); }
  xaml::Stretch Stretch() const { return stretch_; }
  void Stretch(xaml::Stretch value) { SetField(stretch_, value, "Stretch"); }

 private:
  ImageSourcePtr source_;
  xaml::Stretch stretch_ = xaml::Stretch::Uniform;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace platform::xaml
