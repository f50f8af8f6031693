#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/system/Culture.h"
#include "system/ScopedEnv.h"

using platform::foundation::DateTime;
using platform::foundation::TimeSpan;
using platform::system::Culture;
using test_env::ScopedEnv;

namespace {

TEST(Culture, NamesFromLocaleStrings) {
  EXPECT_EQ(Culture("de_DE.UTF-8").Name(), "de-DE");
  EXPECT_EQ(Culture("de_DE@euro").Name(), "de-DE");
  EXPECT_EQ(Culture("en-US").Name(), "en-US");
  EXPECT_EQ(Culture("fr").Name(), "fr");
  for (const char* invariant : {"", "C", "POSIX", "C.UTF-8"}) {
    EXPECT_TRUE(Culture(invariant).IsInvariant()) << invariant;
  }
}

TEST(Culture, CurrentFollowsTheEnvironmentInOrder) {
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv numeric("LC_NUMERIC", nullptr);
  ScopedEnv lang("LANG", nullptr);
  EXPECT_TRUE(Culture::Current().IsInvariant());
  {
    ScopedEnv l("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(Culture::Current().Name(), "fr-FR");
    ScopedEnv n("LC_NUMERIC", "de_DE.UTF-8");
    EXPECT_EQ(Culture::Current().Name(), "de-DE");
    ScopedEnv a("LC_ALL", "C");
    EXPECT_TRUE(Culture::Current().IsInvariant());
  }
}

TEST(Culture, ScopedOverridesNestAndRestore) {
  ScopedEnv all("LC_ALL", "C");
  EXPECT_EQ(Culture::CurrentOverride(), nullptr);
  {
    Culture::ScopedOverride outer("de-DE");
    EXPECT_EQ(Culture::Current().Name(), "de-DE");
    {
      Culture::ScopedOverride inner(Culture::Invariant());
      EXPECT_TRUE(Culture::Current().IsInvariant());
    }
    EXPECT_EQ(Culture::Current().Name(), "de-DE");
  }
  EXPECT_EQ(Culture::CurrentOverride(), nullptr);
}

TEST(Culture, WholeNumbersGroupAlsoBelowTenThousand) {
  const Culture inv, de("de-DE"), en("en-US");
  EXPECT_EQ(inv.FormatN0(std::uint64_t{0}), "0");
  EXPECT_EQ(inv.FormatN0(std::uint64_t{1023}), "1,023");
  EXPECT_EQ(en.FormatN0(std::int32_t{1999999}), "1,999,999");
  EXPECT_EQ(de.FormatN0(std::uint64_t{1023}), "1.023");
  EXPECT_EQ(inv.FormatN0(std::numeric_limits<std::uint64_t>::max()), "18,446,744,073,709,551,615");
  EXPECT_EQ(inv.FormatN0(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
  // A locale whose own rules would not group four digits still groups them.
  EXPECT_EQ(Culture("es-ES").FormatN0(std::uint64_t{1023}), "1.023");
}

TEST(Culture, SinglePrecisionRoundsToSevenDigitsThenToTheDecimals) {
  const Culture inv, de("de-DE");
  struct Case {
    float value;
    const char* invariant;
    const char* german;
  } cases[] = {
      {1.0f, "1.00", "1,00"},
      {1.125f, "1.13", "1,13"},     // an exact half goes away from zero
      {-1.125f, "-1.13", "-1,13"},  // on both sides
      {0.125f, "0.13", "0,13"},
      {1023.9990234375f, "1,024.00", "1.024,00"},
      // 0.005f is 0.004999999888...; its seven digits 0.005000000 round up.
      {0.005f, "0.01", "0,01"},
      {114.978096f, "114.98", "114,98"},
      {1.0e20f, "100,000,000,000,000,000,000.00", "100.000.000.000.000.000.000,00"},
      {0.0f, "0.00", "0,00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inv.FormatN(c.value), c.invariant) << c.value;
    EXPECT_EQ(de.FormatN(c.value), c.german) << c.value;
  }
  EXPECT_EQ(inv.NumberDecimalDigits(), 2);
  EXPECT_EQ(de.NumberDecimalDigits(), 2);
}

TEST(Culture, DoublePrecisionRoundsToFifteenDigitsThenToTheDecimals) {
  const Culture inv;
  EXPECT_EQ(inv.FormatN(2.675), "2.68");  // exactly 2.67499999999999982...
  EXPECT_EQ(inv.FormatN(1234567.125), "1,234,567.13");
  EXPECT_EQ(inv.FormatN(-0.5), "-0.50");
  // Sixteen exact digits ending in 5: a half at the fifteenth digit goes away from zero.
  EXPECT_EQ(inv.FormatN(1000000000000005.0), "1,000,000,000,000,010.00");
  EXPECT_EQ(inv.FormatN(-1000000000000005.0), "-1,000,000,000,000,010.00");
  EXPECT_EQ(inv.FormatN(1000000000000004.0), "1,000,000,000,000,000.00");
  EXPECT_EQ(inv.FormatN(1000000000000006.0), "1,000,000,000,000,010.00");
  // Just below and above a half at the fifteenth digit.
  EXPECT_EQ(inv.FormatN(999999999999999.4), "999,999,999,999,999.00");
  EXPECT_EQ(inv.FormatN(999999999999999.6), "1,000,000,000,000,000.00");
}

TEST(Culture, NumbersKeepEachCulturesSeparatorsAndGroups) {
  struct Case {
    const char* culture;
    double value;
    const char* n;
    std::uint64_t whole;
    const char* n0;
  };
  const Case cases[] = {
      {"hi-IN", 1234567.891, "12,34,567.89", 1234567, "12,34,567"},  // groups of two after the first three
      {"fr-FR", 1234567.891,
       "1\xE2\x80\xAF"
       "234\xE2\x80\xAF"
       "567,89",
       1234567,
       "1\xE2\x80\xAF"
       "234\xE2\x80\xAF"
       "567"},
      {"de-CH", 1234.5,
       "1\xE2\x80\x99"
       "234.50",
       1234,
       "1\xE2\x80\x99"
       "234"},
      {"es-ES", 123456.785, "123.456,79", 999, "999"},
      {"en-US", 999.995, "1,000.00", 1000, "1,000"},
      {"de-DE", 0.004999, "0,00", 0, "0"},
  };
  for (const auto& c : cases) {
    const Culture culture(c.culture);
    EXPECT_EQ(culture.FormatN(c.value), c.n) << c.culture << " " << c.value;
    EXPECT_EQ(culture.FormatN0(c.whole), c.n0) << c.culture << " " << c.whole;
  }
}

TEST(Culture, LowerCasingFollowsTheCulture) {
  EXPECT_EQ(Culture().ToLower(".JPEG"), ".jpeg");
  EXPECT_EQ(Culture("de-DE").ToLower("\xC3\x84RGER"), "\xC3\xA4rger");  // ÄRGER
  EXPECT_EQ(Culture().ToLower("I"), "i");
  EXPECT_EQ(Culture("tr-TR").ToLower("I"), "\xC4\xB1");  // dotless i
}

TEST(Culture, CaseOfAsciiTextKeepsEachCulturesRules) {
  struct Case {
    const char* culture;
    const char* text;
    const char* lower;
  };
  const Case cases[] = {
      {"", "File.TXT", "file.txt"},
      {"en-US", ".Jpeg", ".jpeg"},
      {"de-DE", "IMG_0001.Png", "img_0001.png"},
      {"lt-LT", "Iiji", "iiji"},
      // Turkish and Azerbaijani: I lowers to dotless i.
      {"tr-TR", "Fil.TXI", "fil.tx\xC4\xB1"},
      {"tr-TR", ".PNG", ".png"},
      {"az-AZ", "Ii", "\xC4\xB1i"},
      // Text beyond ASCII keeps the full rules.
      {"de-DE",
       "Stra\xC3\x9F"
       "e",
       "stra\xC3\x9F"
       "e"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const Culture culture(c.culture);
    EXPECT_EQ(culture.ToLower(c.text), c.lower) << c.culture << " " << c.text;
  }
}

DateTime at(int y, int mo, int d, int h, int mi, int s, std::chrono::minutes offset) {
  using namespace std::chrono;
  const auto local = sys_days{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}} +
                     hours{h} + minutes{mi} + seconds{s};
  return DateTime{local - offset, offset};
}

TEST(Culture, GeneralDateTimeIsShownInItsOwnOffset) {
  using std::chrono::minutes;
  const auto morning = at(2026, 12, 21, 4, 25, 32, minutes{60});
  EXPECT_EQ(Culture("en-US").FormatGeneralDateTime(morning), "12/21/2026 4:25:32 AM +01:00");
  EXPECT_EQ(Culture("de-DE").FormatGeneralDateTime(morning), "21.12.2026 04:25:32 +01:00");
  EXPECT_EQ(Culture().FormatGeneralDateTime(morning), "12/21/2026 04:25:32 +01:00");

  const auto evening = at(2026, 1, 2, 23, 5, 0, minutes{-330});
  EXPECT_EQ(Culture("en-US").FormatGeneralDateTime(evening), "1/2/2026 11:05:00 PM -05:30");
  EXPECT_EQ(Culture("de-DE").FormatGeneralDateTime(evening), "02.01.2026 23:05:00 -05:30");
}

TEST(Culture, TimeSpansShowHoursOfTheDayMinutesAndSeconds) {
  using namespace std::chrono;
  EXPECT_EQ(Culture::FormatTimeSpanHms(TimeSpan{0}), "00:00:00");
  EXPECT_EQ(Culture::FormatTimeSpanHms(duration_cast<TimeSpan>(minutes{3} + milliseconds{25900})),
            "00:03:25");
  EXPECT_EQ(Culture::FormatTimeSpanHms(duration_cast<TimeSpan>(hours{25})), "01:00:00");
  EXPECT_EQ(Culture::FormatTimeSpanHms(duration_cast<TimeSpan>(-seconds{61})), "-00:01:01");
  EXPECT_NO_THROW(Culture::FormatTimeSpanHms(TimeSpan::min()));
}

}  // namespace
