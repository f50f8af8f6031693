#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Uri.h"
#include "platform/storage/RandomAccessStream.h"
#include "platform/xaml/Image.h"
#include "platform/xaml/RepeatBehavior.h"

namespace platform::xaml {

// The animated-picture behaviour (markup namespace "using:XamlAnimatedGif", type
// "XamlAnimatedGif.AnimationBehavior"): five attached properties of an Image that ask the presenter to
// play an animated GIF in it.
//
//   <Image gif:AnimationBehavior.SourceUri="ms-appx:///Assets/spinner.gif"
//          gif:AnimationBehavior.RepeatBehavior="Forever" gif:AnimationBehavior.AutoStart="True"/>
//
// SourceUri or SourceStream names the picture (the stream wins when both are set); RepeatBehavior says
// how often it plays (default Forever); AutoStart starts it when shown (default true);
// AnimateInDesignMode is for design tools and has no effect here. The image's change hook hears
// "AnimationBehavior.SourceUri" and so on.
class AnimationBehavior {
 public:
  static std::optional<foundation::Uri> GetSourceUri(const ImagePtr& image);
  static void SetSourceUri(const ImagePtr& image, std::optional<foundation::Uri> value);
  static storage::IRandomAccessStreamPtr GetSourceStream(const ImagePtr& image);
  static void SetSourceStream(const ImagePtr& image, storage::IRandomAccessStreamPtr value);
  static xaml::RepeatBehavior GetRepeatBehavior(const ImagePtr& image);
  static void SetRepeatBehavior(const ImagePtr& image, xaml::RepeatBehavior value);
  static bool GetAutoStart(const ImagePtr& image);
  static void SetAutoStart(const ImagePtr& image, bool value);
  static bool GetAnimateInDesignMode(const ImagePtr& image);
  static void SetAnimateInDesignMode(const ImagePtr& image, bool value);

  // Whether the image has an animated picture attached (a source address or stream).
  static bool IsAnimated(const ImagePtr& image);
};

}  // namespace platform::xaml
