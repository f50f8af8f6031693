/*
 * Stores the settings of an animated picture as attached values on the Image itself, so this class
 * holds no state. Setters box a value under a fixed "AnimationBehavior." name and getters unbox
 * it, falling back to a default when there is none. Getter and setter must use the same name,
 * which is also the one the image's change hook hears.
 */
#include "platform/xaml/AnimationBehavior.h"

#include <stdexcept>

#include "platform/xaml/Boxed.h"

namespace platform::xaml {

namespace {

// Each accessor reaches the image through this check, so a null image throws std::invalid_argument
// instead of being dereferenced.
Image& checked(const ImagePtr& image) {
  if (!image) throw std::invalid_argument("AnimationBehavior: null image");
  return *image;
}

}  // namespace

std::optional<foundation::Uri> AnimationBehavior::GetSourceUri(const ImagePtr& image) {
  return unbox_value<foundation::Uri>(checked(image).GetAttachedValue("AnimationBehavior.SourceUri"));
}
void AnimationBehavior::SetSourceUri(const ImagePtr& image, std::optional<foundation::Uri> value) {
  // An empty optional is passed on as a null attached value.
  checked(image).SetAttachedValue("AnimationBehavior.SourceUri", value ? box_value(*value) : nullptr);
}

storage::IRandomAccessStreamPtr AnimationBehavior::GetSourceStream(const ImagePtr& image) {
  auto value = unbox_value<storage::IRandomAccessStreamPtr>(
      checked(image).GetAttachedValue("AnimationBehavior.SourceStream"));
  return value ? *value : nullptr;
}
void AnimationBehavior::SetSourceStream(const ImagePtr& image, storage::IRandomAccessStreamPtr value) {
  checked(image).SetAttachedValue("AnimationBehavior.SourceStream",
                                  value ? box_value(std::move(value)) : nullptr);
}

RepeatBehavior AnimationBehavior::GetRepeatBehavior(const ImagePtr& image) {
  auto value =
      unbox_value<RepeatBehavior>(checked(image).GetAttachedValue("AnimationBehavior.RepeatBehavior"));
  return value ? *value : RepeatBehavior::Forever();
}
void AnimationBehavior::SetRepeatBehavior(const ImagePtr& image, RepeatBehavior value) {
  // The getter answers Forever for an unset value too, so equality alone would swallow a first
  // explicit Forever. HasAttachedValue lets that one be stored; only a repeat of a stored value is
  // dropped.
  if (GetRepeatBehavior(image) == value &&
      checked(image).HasAttachedValue("AnimationBehavior.RepeatBehavior"))
    return;
  checked(image).SetAttachedValue("AnimationBehavior.RepeatBehavior", box_value(value));
}

bool AnimationBehavior::GetAutoStart(const ImagePtr& image) {
  auto value = unbox_value<bool>(checked(image).GetAttachedValue("AnimationBehavior.AutoStart"));
  return value ? *value : true;
}
void AnimationBehavior::SetAutoStart(const ImagePtr& image, bool value) {
  // As with the repeat behaviour: a first explicit true is stored although it equals the default.
  if (checked(image).HasAttachedValue("AnimationBehavior.AutoStart") && GetAutoStart(image) == value) return;
  checked(image).SetAttachedValue("AnimationBehavior.AutoStart", box_value(value));
}

bool AnimationBehavior::GetAnimateInDesignMode(const ImagePtr& image) {
  auto value = unbox_value<bool>(checked(image).GetAttachedValue("AnimationBehavior.AnimateInDesignMode"));
  return value ? *value : false;
}
void AnimationBehavior::SetAnimateInDesignMode(const ImagePtr& image, bool value) {
  if (checked(image).HasAttachedValue("AnimationBehavior.AnimateInDesignMode") &&
      GetAnimateInDesignMode(image) == value)
    return;
  checked(image).SetAttachedValue("AnimationBehavior.AnimateInDesignMode", box_value(value));
}

// The playback settings do not count here, only a source does.
bool AnimationBehavior::IsAnimated(const ImagePtr& image) {
  return GetSourceUri(image).has_value() || GetSourceStream(image) != nullptr;
}

}  // namespace platform::xaml
