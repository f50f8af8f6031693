#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Text.h"

using namespace platform::foundation;

namespace {

const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16
const std::string kEuro = "\xE2\x82\xAC";      // U+20AC, one unit in three bytes

TEST(Utf16Text, LengthCountsCodeUnitsNotBytes) {
  EXPECT_EQ(utf16_length(""), 0u);
  EXPECT_EQ(utf16_length("abc"), 3u);
  EXPECT_EQ(utf16_length("\xC3\xA4"), 1u);  // ä
  EXPECT_EQ(utf16_length(kEuro), 1u);
  EXPECT_EQ(utf16_length(kGrin), 2u);
  EXPECT_EQ(utf16_length("a" + kGrin + "b"), 4u);
  // A stray continuation byte and a cut-off sequence count one unit per byte.
  EXPECT_EQ(utf16_length("\x80"), 1u);
  EXPECT_EQ(utf16_length("\xE2\x82"), 2u);
  // An overlong form is not a character.
  EXPECT_EQ(utf16_length("\xC0\xAF"), 2u);
}

TEST(Utf16Text, PrefixNeverSplitsACharacter) {
  struct Case {
    std::string text;
    std::size_t units;
    std::string expected;
  } cases[] = {
      {"holiday", 3, "hol"},
      {"holiday", 7, "holiday"},
      {"holiday", 50, "holiday"},
      {"holiday", 0, ""},
      {"ab" + kGrin + "c", 3, "ab"},  // the pair would need units 3 and 4: dropped whole
      {"ab" + kGrin + "c", 4, "ab" + kGrin},
      {"ab" + kGrin + "c", 5, "ab" + kGrin + "c"},
      {kEuro + kEuro, 1, kEuro},
      {"a\xE2\x82", 2, "a\xE2"},  // invalid bytes are kept one by one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16_prefix(c.text, c.units), c.expected) << c.text << " / " << c.units;
  }
}

TEST(Utf16Text, EndsWithIsExactAndStartsOnACharacterBoundary) {
  EXPECT_TRUE(utf16_ends_with("holiday.JPEG", ".JPEG"));
  EXPECT_FALSE(utf16_ends_with("holiday.jpeg", ".JPEG"));  // case-sensitive
  EXPECT_TRUE(utf16_ends_with(".JPEG", ".JPEG"));
  EXPECT_TRUE(utf16_ends_with("x", ""));
  EXPECT_FALSE(utf16_ends_with("PEG", ".JPEG"));
  EXPECT_TRUE(utf16_ends_with("a" + kEuro, kEuro));
  // The last byte of the euro sign is not a character of its own.
  EXPECT_FALSE(utf16_ends_with(kEuro, "\xAC"));
}

TEST(Utf16Text, ConversionsRoundTripAndReplaceInvalidInput) {
  const std::string text = "a\xC3\xA4" + kEuro + kGrin;
  const std::u16string wide = to_utf16(text);
  EXPECT_EQ(wide, std::u16string(u"a\u00E4\u20AC\U0001F600"));
  EXPECT_EQ(to_utf8(wide), text);
  EXPECT_EQ(to_utf16("\xFF"), std::u16string(u"\uFFFD"));
  EXPECT_EQ(to_utf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // a lone surrogate
}

}  // namespace
