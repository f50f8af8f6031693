#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/foundation/Object.h"
#include "platform/foundation/Uri.h"
#include "platform/storage/RandomAccessStream.h"
#include "platform/xaml/BindingMode.h"
#include "platform/xaml/BitmapImage.h"
#include "platform/xaml/Boxed.h"
#include "platform/xaml/Color.h"
#include "platform/xaml/FontWeight.h"
#include "platform/xaml/GridLength.h"
#include "platform/xaml/LayoutEnums.h"
#include "platform/xaml/RepeatBehavior.h"
#include "platform/xaml/ScrollIntoViewAlignment.h"
#include "platform/xaml/SolidColorBrush.h"
#include "platform/xaml/Thickness.h"
#include "platform/xaml/ValueConversionError.h"
#include "platform/xaml/Visibility.h"

// The platform's type converters: how a property takes a value given as markup text or as a bound
// object, as XAML converts them.
//
//   text "Bold", "SemiBold", "700"                 -> FontWeight
//   "12", "12.5", boxed 12 (any number)            -> double (sizes, lengths, font sizes); "Auto" -> NaN
//   "Auto", "*", "2*", "120"                       -> GridLength
//   "4", "4,8", "1,2,3,4" (commas or blanks)       -> Thickness
//   "#AARRGGBB", "#RRGGBB", "#ARGB", "#RGB", "Red" -> Color, and a SolidColorBrush of it
//   "Visible", "Collapsed" (any case), boxed Visibility -> Visibility (likewise every enumeration)
//   boxed true, false                              -> Visible, Collapsed (a bound flag shows an element)
//   "True", "false"                                -> bool
//   "ms-appx:///Assets/x.svg"                      -> Uri, and a BitmapImage of it (image sources)
//   "Forever", "3x", "0:0:2.5"                     -> RepeatBehavior
//   any number, flag or address                    -> its text (for text properties)
//
// The empty object (a binding to a property the source lacks, an absent value) converts to the
// type's empty value: "", 0, false, the first enumeration value, a null pointer, an absent optional.
// A value that does not convert throws ValueConversionError.

namespace platform::xaml {

// ---- enumerations by name ----
template <class E>
struct EnumNames;  // specialisations: static constexpr std::array<std::pair<std::string_view, E>, N> values

#define VORTA_ENUM_NAMES(E, ...)                                              \
  template <>                                                                 \
  struct EnumNames<E> {                                                       \
    static constexpr std::pair<std::string_view, E> values[] = {__VA_ARGS__}; \
  }

VORTA_ENUM_NAMES(Visibility, {"Visible", Visibility::Visible}, {"Collapsed", Visibility::Collapsed});
VORTA_ENUM_NAMES(HorizontalAlignment, {"Left", HorizontalAlignment::Left},
                 {"Center", HorizontalAlignment::Center}, {"Right", HorizontalAlignment::Right},
                 {"Stretch", HorizontalAlignment::Stretch});
VORTA_ENUM_NAMES(VerticalAlignment, {"Top", VerticalAlignment::Top}, {"Center", VerticalAlignment::Center},
                 {"Bottom", VerticalAlignment::Bottom}, {"Stretch", VerticalAlignment::Stretch});
VORTA_ENUM_NAMES(Orientation, {"Vertical", Orientation::Vertical}, {"Horizontal", Orientation::Horizontal});
VORTA_ENUM_NAMES(TextWrapping, {"NoWrap", TextWrapping::NoWrap}, {"Wrap", TextWrapping::Wrap},
                 {"WrapWholeWords", TextWrapping::WrapWholeWords});
VORTA_ENUM_NAMES(TextAlignment, {"Left", TextAlignment::Left}, {"Center", TextAlignment::Center},
                 {"Right", TextAlignment::Right}, {"Justify", TextAlignment::Justify},
                 {"Start", TextAlignment::Start}, {"End", TextAlignment::End});
VORTA_ENUM_NAMES(TextTrimming, {"None", TextTrimming::None},
                 {"CharacterEllipsis", TextTrimming::CharacterEllipsis},
                 {"WordEllipsis", TextTrimming::WordEllipsis});
VORTA_ENUM_NAMES(Stretch, {"None", Stretch::None}, {"Fill", Stretch::Fill}, {"Uniform", Stretch::Uniform},
                 {"UniformToFill", Stretch::UniformToFill});
VORTA_ENUM_NAMES(ScrollBarVisibility, {"Disabled", ScrollBarVisibility::Disabled},
                 {"Auto", ScrollBarVisibility::Auto}, {"Hidden", ScrollBarVisibility::Hidden},
                 {"Visible", ScrollBarVisibility::Visible});
VORTA_ENUM_NAMES(ScrollMode, {"Disabled", ScrollMode::Disabled}, {"Enabled", ScrollMode::Enabled},
                 {"Auto", ScrollMode::Auto});
VORTA_ENUM_NAMES(ListViewSelectionMode, {"None", ListViewSelectionMode::None},
                 {"Single", ListViewSelectionMode::Single}, {"Multiple", ListViewSelectionMode::Multiple},
                 {"Extended", ListViewSelectionMode::Extended});
VORTA_ENUM_NAMES(ScrollIntoViewAlignment, {"Default", ScrollIntoViewAlignment::Default},
                 {"Leading", ScrollIntoViewAlignment::Leading});
VORTA_ENUM_NAMES(GridUnitType, {"Auto", GridUnitType::Auto}, {"Pixel", GridUnitType::Pixel},
                 {"Star", GridUnitType::Star});
VORTA_ENUM_NAMES(BindingMode, {"OneWay", BindingMode::OneWay}, {"OneTime", BindingMode::OneTime},
                 {"TwoWay", BindingMode::TwoWay});

#undef VORTA_ENUM_NAMES

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::values;
};

// ---- the conversions (non-template parts in ValueConverter.cpp) ----
// The text form of a value: a boxed text itself; numbers, flags, enumerations, addresses in their
// text form; "" for the empty object and for objects without a text form.
std::string value_to_text(const foundation::ObjectPtr& value);
bool value_to_bool(const foundation::ObjectPtr& value);
double value_to_double(const foundation::ObjectPtr& value);
std::int64_t value_to_int64(const foundation::ObjectPtr& value);
std::uint64_t value_to_uint64(const foundation::ObjectPtr& value);
Color value_to_color(const foundation::ObjectPtr& value);
FontWeight value_to_font_weight(const foundation::ObjectPtr& value);
Thickness value_to_thickness(const foundation::ObjectPtr& value);
GridLength value_to_grid_length(const foundation::ObjectPtr& value);
RepeatBehavior value_to_repeat_behavior(const foundation::ObjectPtr& value);
std::optional<foundation::Uri> value_to_uri(const foundation::ObjectPtr& value);
// A brush: a brush object as it is, a colour or colour text as a new solid brush; none for the empty
// object.
BrushPtr value_to_brush(const foundation::ObjectPtr& value);
// An image source: an image source object as it is, an address (text or Uri) as a new BitmapImage.
ImageSourcePtr value_to_image_source(const foundation::ObjectPtr& value);
// A number from text as XAML reads it ("12", "-3.5", "1e3"); throws ValueConversionError otherwise.
double parse_double(std::string_view text);
// "#AARRGGBB", "#RRGGBB", "#ARGB", "#RGB" or a colour name (any case).
Color parse_color(std::string_view text);
// The named colours, for the brush names of the markup ("Red", "LightGray", ...).
std::optional<Color> named_color(std::string_view name);

bool equals_ignore_case(std::string_view a, std::string_view b);

template <NamedEnum E>
E value_to_enum(const foundation::ObjectPtr& value) {
  if (!value) return EnumNames<E>::values[0].second;
  if (auto e = unbox_value<E>(value)) return *e;
  if (auto text = unbox_value<std::string>(value)) {
    for (const auto& [name, e] : EnumNames<E>::values)
      if (equals_ignore_case(name, *text)) return e;
  }
  throw ValueConversionError("'" + value_to_text(value) + "' is not a value of the enumeration");
}

template <NamedEnum E>
std::string enum_to_text(E value) {
  for (const auto& [name, e] : EnumNames<E>::values)
    if (e == value) return std::string(name);
  return std::to_string(static_cast<long long>(value));
}

namespace detail {
template <class T>
struct optional_of {
  using type = void;
};
template <class T>
struct optional_of<std::optional<T>> {
  using type = T;
};
}  // namespace detail

// Converts a value to V as a property of type V takes it.
template <class V>
V convert_value(const foundation::ObjectPtr& value) {
  using foundation::ObjectPtr;
  if constexpr (std::is_same_v<V, ObjectPtr>) {
    return value;
  } else if constexpr (std::is_same_v<V, std::optional<foundation::Uri>>) {
    return value_to_uri(value);
  } else if constexpr (!std::is_void_v<typename detail::optional_of<V>::type>) {
    if (!value) return std::nullopt;
    return convert_value<typename detail::optional_of<V>::type>(value);
  } else if constexpr (std::is_same_v<V, std::string>) {
    return value_to_text(value);
  } else if constexpr (std::is_same_v<V, bool>) {
    return value_to_bool(value);
  } else if constexpr (std::is_floating_point_v<V>) {
    return static_cast<V>(value_to_double(value));
  } else if constexpr (std::is_integral_v<V> && std::is_unsigned_v<V> && sizeof(V) == 8) {
    return value_to_uint64(value);
  } else if constexpr (std::is_integral_v<V>) {
    const std::int64_t n = value_to_int64(value);
    if (n < static_cast<std::int64_t>(std::numeric_limits<V>::min()) ||
        (n > 0 && static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(std::numeric_limits<V>::max())))
      throw ValueConversionError("number out of range: " + std::to_string(n));
    return static_cast<V>(n);
  } else if constexpr (std::is_same_v<V, Visibility>) {
    if (auto flag = unbox_value<bool>(value)) return *flag ? Visibility::Visible : Visibility::Collapsed;
    return value_to_enum<V>(value);
  } else if constexpr (NamedEnum<V>) {
    return value_to_enum<V>(value);
  } else if constexpr (std::is_same_v<V, Color>) {
    return value_to_color(value);
  } else if constexpr (std::is_same_v<V, FontWeight>) {
    return value_to_font_weight(value);
  } else if constexpr (std::is_same_v<V, Thickness>) {
    return value_to_thickness(value);
  } else if constexpr (std::is_same_v<V, GridLength>) {
    return value_to_grid_length(value);
  } else if constexpr (std::is_same_v<V, RepeatBehavior>) {
    return value_to_repeat_behavior(value);
  } else if constexpr (std::is_same_v<V, foundation::Uri>) {
    auto uri = value_to_uri(value);
    if (!uri) throw ValueConversionError("an address is required");
    return *uri;
  } else if constexpr (std::is_same_v<V, BrushPtr>) {
    return value_to_brush(value);
  } else if constexpr (std::is_same_v<V, SolidColorBrushPtr>) {
    auto brush = value_to_brush(value);
    auto solid = std::dynamic_pointer_cast<SolidColorBrush>(brush);
    if (brush && !solid) throw ValueConversionError("a solid colour brush is required");
    return solid;
  } else if constexpr (std::is_same_v<V, ImageSourcePtr>) {
    return value_to_image_source(value);
  } else if constexpr (std::is_same_v<V, BitmapImagePtr>) {
    auto source = value_to_image_source(value);
    auto bitmap = std::dynamic_pointer_cast<BitmapImage>(source);
    if (source && !bitmap) throw ValueConversionError("a bitmap image is required");
    return bitmap;
  } else if constexpr (detail::is_object_ptr<V>::value) {
    if (!value) return nullptr;
    auto cast = std::dynamic_pointer_cast<typename V::element_type>(value);
    if (!cast)
      throw ValueConversionError("an object of type " + value->GetRuntimeClassName() + " does not fit");
    return cast;
  } else {
    // Any other type is taken from a box of exactly that type.
    if (!value) return V{};
    if (auto v = unbox_value<V>(value)) return *v;
    throw ValueConversionError("a value of another type does not fit");
  }
}

}  // namespace platform::xaml
