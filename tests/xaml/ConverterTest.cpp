/*
 * Checks convert_value<T>, which turns a boxed object into the type a property needs. The inputs
 * fall into three groups: texts as markup writes them, values that already have a type, and the
 * null object. A source that cannot become the target has to throw ValueConversionError instead of
 * giving a default. The tests share no state, so they can run alone and in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/xaml/FontWeights.h"
#include "platform/xaml/ValueConverter.h"

namespace xaml_tests {
namespace {

using namespace platform::xaml;

TEST(ConverterTest, TextsConvertAsTheMarkupWritesThem) {
  EXPECT_EQ(convert_value<FontWeight>(box_value("Bold")), FontWeights::Bold());
  // Names match without regard to case: "normal" here and "auto" and "collapsed" below convert
  // like their capitalised forms.
  EXPECT_EQ(convert_value<FontWeight>(box_value("normal")), FontWeights::Normal());
  EXPECT_EQ(convert_value<FontWeight>(box_value("650")), FontWeight{650});
  EXPECT_EQ(convert_value<double>(box_value("12.5")), 12.5);
  // Auto becomes NaN for a double, and NaN is unequal even to itself, so EXPECT_EQ could not check
  // it.
  EXPECT_TRUE(std::isnan(convert_value<double>(box_value("Auto"))));
  EXPECT_EQ(convert_value<GridLength>(box_value("*")), GridLength::Star());
  // Blanks around the text are ignored, and the number before the star is its weight.
  EXPECT_EQ(convert_value<GridLength>(box_value(" 2.5* ")), GridLength::Star(2.5));
  EXPECT_EQ(convert_value<GridLength>(box_value("auto")), GridLength::Auto());
  EXPECT_EQ(convert_value<GridLength>(box_value("135")), GridLength::Pixels(135));
  EXPECT_EQ(convert_value<Thickness>(box_value("4")), Thickness::Uniform(4));
  // Two numbers fill the four sides in pairs: 10 goes to the first and third, 0 to the second and
  // fourth. Commas and blanks both separate.
  EXPECT_EQ(convert_value<Thickness>(box_value("10,0")), (Thickness{10, 0, 10, 0}));
  EXPECT_EQ(convert_value<Thickness>(box_value("0 100 0 0")), (Thickness{0, 100, 0, 0}));
  EXPECT_EQ(convert_value<Color>(box_value("#80FF0000")), Color::FromUint32(0x80FF0000));
  // Six digits carry no alpha, so FF is put in front. The three-digit form below doubles its
  // digits first: F00 becomes FF0000, then FFFF0000.
  EXPECT_EQ(convert_value<Color>(box_value("#1F6FB2")), Color::FromUint32(0xFF1F6FB2));
  EXPECT_EQ(convert_value<Color>(box_value("#F00")), Color::FromUint32(0xFFFF0000));
  EXPECT_EQ(convert_value<Color>(box_value("DarkOliveGreen")), Color::FromUint32(0xFF556B2F));
  EXPECT_EQ(convert_value<Visibility>(box_value("collapsed")), Visibility::Collapsed);
  EXPECT_EQ(convert_value<bool>(box_value("True")), true);
  EXPECT_EQ(convert_value<std::optional<bool>>(box_value("false")), false);
  EXPECT_EQ(convert_value<std::int32_t>(box_value("-7")), -7);
  EXPECT_EQ(convert_value<RepeatBehavior>(box_value("Forever")).Type, RepeatBehaviorType::Forever);
  // A TimeSpan counts ticks of 100 nanoseconds: 2.5 s times 10,000,000 is 25,000,000.
  EXPECT_EQ(convert_value<RepeatBehavior>(box_value("0:0:2.5")).Duration,
            platform::foundation::TimeSpan(25'000'000));
}

TEST(ConverterTest, BoundValuesConvertByTheirTypes) {
  EXPECT_EQ(convert_value<double>(box_value(std::int32_t{200})), 200.0);
  EXPECT_EQ(convert_value<std::string>(box_value(std::uint64_t{42})), "42");
  EXPECT_EQ(convert_value<std::string>(box_value(true)), "True");
  auto brush = std::make_shared<SolidColorBrush>(Color::FromUint32(0xFF123456));
  // The pointers are compared, so a copy with the same colour would fail.
  EXPECT_EQ(convert_value<BrushPtr>(brush), brush) << "a brush is taken as it is";
  EXPECT_EQ(std::dynamic_pointer_cast<SolidColorBrush>(convert_value<BrushPtr>(box_value("Blue")))->color(),
            Color::FromUint32(0xFF0000FF));
  auto image = convert_value<ImageSourcePtr>(box_value("/Assets/logo.svg"));
  ASSERT_TRUE(std::dynamic_pointer_cast<BitmapImage>(image));
  EXPECT_EQ(std::dynamic_pointer_cast<BitmapImage>(image)->UriSource()->AbsoluteUri(),
            "ms-appx:///Assets/logo.svg");
}

TEST(ConverterTest, TheEmptyObjectGivesTheEmptyValue) {
  EXPECT_EQ(convert_value<std::string>(nullptr), "");
  EXPECT_EQ(convert_value<double>(nullptr), 0.0);
  EXPECT_EQ(convert_value<Visibility>(nullptr), Visibility::Visible);
  EXPECT_EQ(convert_value<BrushPtr>(nullptr), nullptr);
  EXPECT_EQ(convert_value<std::optional<bool>>(nullptr), std::nullopt);
}

TEST(ConverterTest, WhatDoesNotConvertIsRefused) {
  // The whole text must be a decimal number. "12px" and "1e" begin with digits, so a parser that
  // stops at the first bad character would wrongly accept them.
  for (const char* text : {"wide", "12px", "", "1e", "0x10"})
    EXPECT_THROW(convert_value<double>(box_value(text)), ValueConversionError) << text;
  EXPECT_THROW(convert_value<Color>(box_value("#12345")), ValueConversionError);
  EXPECT_THROW(convert_value<Color>(box_value("Blurple")), ValueConversionError);
  EXPECT_THROW(convert_value<Thickness>(box_value("1,2,3")), ValueConversionError);
  EXPECT_THROW(convert_value<GridLength>(box_value("-5")), ValueConversionError);
  EXPECT_THROW(convert_value<FontWeight>(box_value("Heavyish")), ValueConversionError);
  // Range is checked, not wrapped: the int32 maximum is 2147483647, and the 300 below exceeds the
  // uint8 maximum of 255.
  EXPECT_THROW(convert_value<std::int32_t>(box_value("3000000000")), ValueConversionError);
  EXPECT_THROW(convert_value<std::uint8_t>(box_value(std::int32_t{300})), ValueConversionError);
  EXPECT_THROW(convert_value<platform::foundation::Uri>(box_value("not a uri")), ValueConversionError);
}

}  // namespace
}  // namespace xaml_tests
