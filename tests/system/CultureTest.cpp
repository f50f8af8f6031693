/*
 * Checks which Culture results from a locale string, from the environment or from an override, and
 * what texts it gives for numbers, dates, time spans and lower-casing. The current culture is
 * state shared by the whole process, so the tests that read it first pin the locale variables
 * through ScopedEnv, and scopes undo their changes in reverse order. The formatting tests
 * construct a Culture by name instead and compare with texts written by hand. The shortcut test
 * has no such texts: it feeds the values of tricky_floats() and tricky_doubles(), and some whole
 * numbers, to FormatN and FormatN0 and to their ThroughIcu counterparts, and wants equal results.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Culture.h"
#include "platform/system/LocaleEnvironment.h"
#include "system/ScopedEnv.h"

using platform::foundation::DateTime;
using platform::foundation::TimeSpan;
using platform::system::Culture;
using test_env::ScopedEnv;

namespace {

// The underscore turns into a hyphen, and an encoding (".UTF-8") or a modifier ("@euro") is
// dropped from the name.
TEST(Culture, NamesFromLocaleStrings) {
  EXPECT_EQ(Culture("de_DE.UTF-8").Name(), "de-DE");
  EXPECT_EQ(Culture("de_DE@euro").Name(), "de-DE");
  EXPECT_EQ(Culture("en-US").Name(), "en-US");
  EXPECT_EQ(Culture("fr").Name(), "fr");
  // "C.UTF-8" counts as plain "C": the encoding does not make a named culture of it.
  for (const char* invariant : {"", "C", "POSIX", "C.UTF-8"}) {
    EXPECT_TRUE(Culture(invariant).IsInvariant()) << invariant;
  }
}

TEST(Culture, CurrentFollowsTheEnvironmentInOrder) {
  // All three variables are unset first, so that the settings of the machine running the test
  // cannot decide the result.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv numeric("LC_NUMERIC", nullptr);
  ScopedEnv lang("LANG", nullptr);
  EXPECT_TRUE(Culture::Current().IsInvariant());
  {
    // The three settings pile up in this block, each outranking those before it: LANG gives fr-FR,
    // LC_NUMERIC beats it with de-DE, and LC_ALL=C beats both.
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
      // The invariant culture is an override like any other: it hides the German one and does not
      // mean that none is set.
      Culture::ScopedOverride inner(Culture::Invariant());
      EXPECT_TRUE(Culture::Current().IsInvariant());
    }
    // The end of the inner scope brings back the outer override; it does not clear them all.
    EXPECT_EQ(Culture::Current().Name(), "de-DE");
  }
  EXPECT_EQ(Culture::CurrentOverride(), nullptr);
}

TEST(Culture, TheEnvironmentIsReadOnceUntilReloaded) {
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv numeric("LC_NUMERIC", nullptr);
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  EXPECT_EQ(Culture::Current().Name(), "de-DE");
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  // The plain setenv changes the variable but not what was read from it before, so German stays in
  // force until Reload(). Both Current() and FromEnvironment() answer from that earlier reading.
  EXPECT_EQ(Culture::Current().Name(), "de-DE");
  EXPECT_EQ(Culture::FromEnvironment().Name(), "de-DE");
  platform::system::LocaleEnvironment::Reload();
  EXPECT_EQ(Culture::Current().Name(), "fr-FR");
  EXPECT_EQ(Culture::FromEnvironment().Name(), "fr-FR");
}

// A thread that lives on and tells, when asked, the current culture's name.
class CultureAsker {
 public:
  // The worker holds the mutex all the time except while it waits, so the flags and the answer are
  // touched only under the lock.
  CultureAsker()
      : thread_([this] {
          std::unique_lock lock(mutex_);
          for (;;) {
            // The predicate is checked before sleeping, so a question put before the thread got
            // here is not lost, and a spurious wake-up does no harm.
            changed_.wait(lock, [this] { return asked_ || stopping_; });
            if (stopping_) return;
            answer_ = Culture::Current().Name();
            // Clearing asked_ hands the answer over: operator() sleeps until the flag is false
            // again. The same condition variable serves both directions.
            asked_ = false;
            changed_.notify_all();
          }
        }) {}
  ~CultureAsker() {
    {
      // The flag is set under the lock, so the worker cannot miss it between testing its predicate
      // and falling asleep. The block then releases the mutex before join(), because the worker
      // needs it to wake up and return.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  // Puts a question and blocks until the worker has answered it. There is one flag and one answer,
  // so this suits one caller at a time; the answer is copied out while the lock is still held.
  std::string operator()() {
    std::unique_lock lock(mutex_);
    asked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !asked_; });
    return answer_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false;
  bool stopping_ = false;
  std::string answer_;
  // Must stay the last member: members are initialised in the order of declaration, and the thread
  // uses the mutex, the condition variable and the flags as soon as it starts.
  std::thread thread_;
};

TEST(Culture, AThreadThatAskedBeforeSeesEveryChange) {
  ScopedEnv all("LC_ALL", "C");
  CultureAsker other;
  EXPECT_EQ(Culture::Current().Name(), "");
  // The worker asks once before anything changes, so a culture it might remember from this call
  // would show up as a stale answer below.
  EXPECT_EQ(other(), "");
  {
    Culture::ScopedOverride de("de-DE");
    // The override was set on this thread, yet the other thread must see it: overrides are not per
    // thread.
    EXPECT_EQ(other(), "de-DE");
    EXPECT_EQ(Culture::Current().Name(), "de-DE");
    {
      Culture::ScopedOverride en("en-US");
      EXPECT_EQ(Culture::Current().Name(), "en-US");
      EXPECT_EQ(other(), "en-US");
    }
    EXPECT_EQ(other(), "de-DE");
    EXPECT_EQ(Culture::Current().Name(), "de-DE");
  }
  EXPECT_EQ(other(), "");
  {
    ScopedEnv numeric("LC_ALL", "de_DE.UTF-8");
    // A change of the environment has to reach the other thread just as an override does, and so
    // has its undoing.
    EXPECT_EQ(other(), "de-DE");
  }
  EXPECT_EQ(other(), "");
  EXPECT_EQ(Culture::Current().Name(), "");
}

TEST(Culture, WholeNumbersGroupAlsoBelowTenThousand) {
  const Culture inv, de("de-DE"), en("en-US");
  EXPECT_EQ(inv.FormatN0(std::uint64_t{0}), "0");
  EXPECT_EQ(inv.FormatN0(std::uint64_t{1023}), "1,023");
  EXPECT_EQ(en.FormatN0(std::int32_t{1999999}), "1,999,999");
  EXPECT_EQ(de.FormatN0(std::uint64_t{1023}), "1.023");
  // The largest value has twenty digits and six separators, the longest text an unsigned 64-bit
  // number can need.
  EXPECT_EQ(inv.FormatN0(std::numeric_limits<std::uint64_t>::max()), "18,446,744,073,709,551,615");
  // The magnitude of this value is one more than int64 can hold, so negating it in its own type
  // would overflow.
  EXPECT_EQ(inv.FormatN0(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
  // A locale whose own rules would not group four digits still groups them.
  EXPECT_EQ(Culture("es-ES").FormatN0(std::uint64_t{1023}), "1.023");
}

// The value is first rounded to seven significant digits and then to two decimals. So
// 1023.9990234375 becomes 1023.999 and then 1,024.00, where the carry changes the whole part. For
// 1.0e20f, stored as 100000002004087734272, the first step leaves only zeros after the 1.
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
  // The two decimals in the texts above come from the cultures' own setting, since FormatN is
  // given no count.
  EXPECT_EQ(inv.NumberDecimalDigits(), 2);
  EXPECT_EQ(de.NumberDecimalDigits(), 2);
}

TEST(Culture, DoublePrecisionRoundsToFifteenDigitsThenToTheDecimals) {
  const Culture inv;
  // Rounded straight to two decimals this would give 2.67. Fifteen digits make it 2.67500000000000
  // first, and that half goes up to 2.68.
  EXPECT_EQ(inv.FormatN(2.675), "2.68");  // exactly 2.67499999999999982...
  EXPECT_EQ(inv.FormatN(1234567.125), "1,234,567.13");
  EXPECT_EQ(inv.FormatN(-0.5), "-0.50");
  // Sixteen exact digits ending in 5: a half at the fifteenth digit goes away from zero.
  EXPECT_EQ(inv.FormatN(1000000000000005.0), "1,000,000,000,000,010.00");
  EXPECT_EQ(inv.FormatN(-1000000000000005.0), "-1,000,000,000,000,010.00");
  // With sixteen digits before the point the fifteenth is the tens digit, so a last digit of 4
  // falls to 0 and the 6 below rises to 10.
  EXPECT_EQ(inv.FormatN(1000000000000004.0), "1,000,000,000,000,000.00");
  EXPECT_EQ(inv.FormatN(1000000000000006.0), "1,000,000,000,000,010.00");
  // Just below and above a half at the fifteenth digit.
  EXPECT_EQ(inv.FormatN(999999999999999.4), "999,999,999,999,999.00");
  // Doubles of this size are 0.125 apart, so the value is stored as ...999.625; rounding it to
  // fifteen digits carries through all the nines and adds a digit and a group.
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
  // The separators of fr-FR and de-CH take three bytes in UTF-8. Their literals are split after
  // each one because a hex escape swallows all hex digits that follow: "\xAF" joined to "234"
  // would be a single escape. The en-US row carries 999.995 into a new group, and the de-DE row
  // stays just under the half and gives 0,00.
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

// Numbers that try the shortcut's rounding and grouping: halves at the
// seventh and the fifteenth digit and at the decimals, carries through every
// digit, the smallest and largest values, and the sizes the size texts show.
std::vector<float> tricky_floats() {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               0.004999f,
                               0.005f,
                               0.0049999999f,
                               0.015f,
                               0.125f,
                               0.995f,
                               1.005f,
                               1.125f,
                               2.675f,
                               9.995f,
                               99.995f,
                               999.995f,
                               999.9949f,
                               1023.995f,
                               1023.9990234375f,
                               1048576.5f,  // exactly half at the eighth digit
                               2097152.5f,
                               8388607.5f,
                               9999999.0f,
                               9999999.5f,
                               99999.995f,
                               1.0e20f,
                               123456789012.0f / 1073741824.0f,
                               17179869184.0f};
  // Takes 0.5, 5, 50 and so on up to 5e8, each with the nearest float below and above it, so that
  // rounding meets the half and both of its sides.
  for (float v = 0.5f; v < 2.0e9f; v *= 10.0f) {
    values.push_back(v);
    values.push_back(std::nextafter(v, 0.0f));
    values.push_back(std::nextafter(v, 1.0e30f));
  }
  // The fixed seed gives the same values on every run, so a difference found once can be found
  // again.
  std::mt19937_64 random(20261229);
  for (int i = 0; i < 3000; ++i) {
    // Any bit pattern of a finite float that is not negative.
    const auto bits = static_cast<std::uint32_t>(random()) & 0x7FFFFFFFu;
    float v;
    // Copies the bits instead of converting the number. Infinities and NaNs can come out of this
    // and are dropped on the next line.
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    // A byte count scaled to its unit, as the size texts make it.
    const int steps = 1 + static_cast<int>(random() % 3);
    // The random shift of 0 to 63 bits spreads the counts over all magnitudes; without it nearly
    // all would be close to the largest 64-bit value.
    float scaled = static_cast<float>(random() >> (random() % 64));
    // The factor is exactly 1/1024, a power of two, so one to three steps scale the value without
    // any further rounding.
    for (int s = 0; s < steps; ++s) scaled *= 0.0009765625f;
    values.push_back(scaled);
    // Two decimals and a third that decides.
    values.push_back(static_cast<float>(random() % 1024000) / 1000.0f + 0.005f);
    // Any float between 2^-45 and 2^70, around the ends of the range that is
    // written with whole numbers.
    values.push_back(std::ldexp(static_cast<float>((random() & 0x7FFFFF) | 0x800000),
                                static_cast<int>(random() % 116) - 68));
  }
  // Powers of two from 2^-20 to 2^65, each with the float just below it, where the spacing of
  // floats changes.
  for (int exponent = -20; exponent < 66; ++exponent) {
    values.push_back(std::ldexp(1.0f, exponent));
    values.push_back(std::nextafter(std::ldexp(1.0f, exponent), 0.0f));
  }
  return values;
}

std::vector<double> tricky_doubles() {
  std::vector<double> values = {0.0,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::max(),
                                0.5,
                                2.675,
                                0.005,
                                1234567.125,
                                999.995,
                                1000000000000005.0,
                                1000000000000004.0,
                                999999999999999.4,
                                999999999999999.6,
                                99999999999999.95,
                                1.0e300,
                                1.0e-300};
  std::mt19937_64 random(1229);
  for (int i = 0; i < 2000; ++i) {
    // The mask clears the sign bit, so only values that are not negative are tried.
    const std::uint64_t bits = random() & 0x7FFFFFFFFFFFFFFFull;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    // Thousandths up to 99,999.999 moved by 0.005: where the third decimal was 0 it is now 5,
    // about a half at the second decimal.
    values.push_back(static_cast<double>(random() % 100000000) / 1000.0 + 0.005);
  }
  return values;
}

TEST(Culture, TheShortcutForPlainNumbersWritesWhatIcuWrites) {
  EXPECT_TRUE(Culture().FormatsPlainNumbers());
  EXPECT_TRUE(Culture("en-US").FormatsPlainNumbers());
  EXPECT_TRUE(Culture("de-DE").FormatsPlainNumbers());
  // hi-IN does not qualify for the shortcut but stays in the list below, where its texts must
  // agree with ICU's all the same.
  EXPECT_FALSE(Culture("hi-IN").FormatsPlainNumbers()) << "groups of two are not plain";
  const auto floats = tricky_floats();
  const auto doubles = tricky_doubles();
  std::mt19937_64 random(7);
  std::vector<std::uint64_t> wholes = {0, 1, 999, 1000, 1023, 999999, 1000000, UINT64_MAX, UINT64_MAX - 1};
  for (int i = 0; i < 500; ++i) wholes.push_back(random() >> (random() % 64));
  for (const char* name : {"", "en-US", "de-DE", "fr-FR", "de-CH", "es-ES", "it-IT", "pt-BR", "sv-SE",
                           "ja-JP", "hi-IN", "ar-EG"}) {
    const Culture culture(name);
    // Counts over all three loops for one culture. Only the first four differences are printed, to
    // keep a broken build readable, while the check after the loops still fails with the full
    // count.
    int differences = 0;
    for (float v : floats) {
      if (culture.FormatN(v) == culture.FormatNThroughIcu(v)) continue;
      if (++differences < 5) ADD_FAILURE() << name << " float " << v << ": " << culture.FormatN(v);
    }
    for (double v : doubles) {
      if (culture.FormatN(v) == culture.FormatNThroughIcu(v)) continue;
      if (++differences < 5) ADD_FAILURE() << name << " double " << v << ": " << culture.FormatN(v);
    }
    for (std::uint64_t v : wholes) {
      if (culture.FormatN0(v) == culture.FormatN0ThroughIcu(v)) continue;
      if (++differences < 5) ADD_FAILURE() << name << " whole " << v << ": " << culture.FormatN0(v);
    }
    EXPECT_EQ(differences, 0) << name;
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

// Builds a DateTime from the clock time someone at that offset would read; offset is in minutes
// east of UTC.
DateTime at(int y, int mo, int d, int h, int mi, int s, std::chrono::minutes offset) {
  using namespace std::chrono;
  const auto local = sys_days{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}} +
                     hours{h} + minutes{mi} + seconds{s};
  // The instant is stored in UTC with the offset beside it: 04:25:32 at +60 minutes becomes
  // 03:25:32.
  return DateTime{local - offset, offset};
}

TEST(Culture, GeneralDateTimeIsShownInItsOwnOffset) {
  using std::chrono::minutes;
  // One moment in three patterns: en-US uses a twelve-hour clock without a leading zero, de-DE
  // puts the day first, and the invariant culture puts the month first with 24 hours.
  const auto morning = at(2026, 12, 21, 4, 25, 32, minutes{60});
  EXPECT_EQ(Culture("en-US").FormatGeneralDateTime(morning), "12/21/2026 4:25:32 AM +01:00");
  EXPECT_EQ(Culture("de-DE").FormatGeneralDateTime(morning), "21.12.2026 04:25:32 +01:00");
  EXPECT_EQ(Culture().FormatGeneralDateTime(morning), "12/21/2026 04:25:32 +01:00");

  // 23:05 at -05:30 is 04:35 UTC on January 3, so a text made without applying the offset would
  // show the wrong day.
  const auto evening = at(2026, 1, 2, 23, 5, 0, minutes{-330});
  EXPECT_EQ(Culture("en-US").FormatGeneralDateTime(evening), "1/2/2026 11:05:00 PM -05:30");
  EXPECT_EQ(Culture("de-DE").FormatGeneralDateTime(evening), "02.01.2026 23:05:00 -05:30");
}

TEST(Culture, TimeSpansShowHoursOfTheDayMinutesAndSeconds) {
  using namespace std::chrono;
  EXPECT_EQ(Culture::FormatTimeSpanHms(TimeSpan{0}), "00:00:00");
  // 25.9 seconds show as 25: the fraction is cut off, not rounded.
  EXPECT_EQ(Culture::FormatTimeSpanHms(duration_cast<TimeSpan>(minutes{3} + milliseconds{25900})),
            "00:03:25");
  // Whole days are dropped, so 25 hours read as one.
  EXPECT_EQ(Culture::FormatTimeSpanHms(duration_cast<TimeSpan>(hours{25})), "01:00:00");
  // The sign stands once in front, and the fields are those of the magnitude, 1 minute and 1
  // second.
  EXPECT_EQ(Culture::FormatTimeSpanHms(duration_cast<TimeSpan>(-seconds{61})), "-00:01:01");
  // In an integer tick count the lowest value has no positive counterpart, which makes it the hard
  // case for printing a magnitude. Only the absence of an exception is checked, not the text.
  EXPECT_NO_THROW(Culture::FormatTimeSpanHms(TimeSpan::min()));
}

}  // namespace
