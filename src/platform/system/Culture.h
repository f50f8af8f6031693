#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/PropertyValue.h"

namespace platform::system {

// A culture: the rules for numbers, dates and letter case of one locale,
// through ICU. The invariant culture (no name) formats like the platform's
// invariant culture: "." for decimals, "," between groups of three digits, two
// decimals for "N".
//
// Current() is the user's culture, taken from the environment (LC_ALL, then
// LC_NUMERIC, then LANG; "C", "POSIX" or nothing give the invariant culture;
// read once, see LocaleEnvironment), unless a ScopedOverride is in effect.
// Culture objects are cheap to copy and immutable.
class Culture {
 public:
  // The invariant culture.
  Culture();
  // A culture by name: "de-DE", "de_DE.UTF-8", "de_DE@euro", "en"; "", "C" and
  // "POSIX" give the invariant culture.
  explicit Culture(std::string_view name);

  static Culture Invariant() { return Culture(); }
  // The culture the environment names (see above).
  static Culture FromEnvironment();
  // The current culture: the innermost ScopedOverride, else FromEnvironment().
  static Culture Current();

  // The culture's name in BCP 47 form ("de-DE"); empty for the invariant one.
  const std::string& Name() const;
  bool IsInvariant() const { return Name().empty(); }

  // "N0": a whole number with the culture's group separators.
  std::string FormatN0(std::int64_t value) const;
  std::string FormatN0(std::uint64_t value) const;
  std::string FormatN0(std::int32_t value) const { return FormatN0(static_cast<std::int64_t>(value)); }
  std::string FormatN0(std::uint32_t value) const { return FormatN0(static_cast<std::uint64_t>(value)); }

  // "N": group separators and the culture's default number of decimals
  // (NumberDecimalDigits()). A single-precision value is first rounded to 7
  // significant digits, a double to 15, and then to the decimals; every
  // rounding takes a half away from zero. So 1.125f gives "1.13" and
  // 1023.9990234375f gives "1,024.00" in the invariant culture.
  std::string FormatN(float value) const;
  std::string FormatN(double value) const;
  // The number of decimals of "N" (2 for the invariant culture, en-US, de-DE).
  int NumberDecimalDigits() const;

  // Most cultures write a number that is not negative in plain digits, groups
  // of three and their two separators; FormatN0 and FormatN then write such
  // numbers themselves rather than through ICU. Whether this culture does,
  // and the same texts made through ICU alone (to check that both agree).
  bool FormatsPlainNumbers() const;
  std::string FormatN0ThroughIcu(std::uint64_t value) const;
  std::string FormatNThroughIcu(float value) const;
  std::string FormatNThroughIcu(double value) const;

  // The text lower-cased under the culture's rules.
  std::string ToLower(std::string_view text) const;

  // The culture's general date-and-time form ("G") of the moment shown in its
  // own offset, then a blank and the offset: en-US "12/21/2026 4:25:32 AM
  // +01:00", de-DE "21.12.2026 04:25:32 +01:00", invariant "12/21/2026
  // 04:25:32 +01:00". The date part holds no blank in these cultures.
  std::string FormatGeneralDateTime(const foundation::DateTime& value) const;

  // A time span as "hh:mm:ss": the hours of the day part (00 to 23), minutes
  // and seconds, two digits each; whole days and fractions of a second are not
  // shown. A negative span is shown with a leading "-".
  static std::string FormatTimeSpanHms(foundation::TimeSpan value);

  // Makes a culture the current one for its lifetime (tests; nested overrides
  // restore the previous one). Process-wide; use on the UI thread.
  class ScopedOverride {
   public:
    explicit ScopedOverride(Culture culture);
    explicit ScopedOverride(std::string_view name) : ScopedOverride(Culture(name)) {}
    ~ScopedOverride();
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

   private:
    std::shared_ptr<const Culture> previous_;
  };

  // The innermost override, or null.
  static std::shared_ptr<const Culture> CurrentOverride();

  struct Data;

 private:
  explicit Culture(std::shared_ptr<const Data> data);
  std::shared_ptr<const Data> data_;
};

}  // namespace platform::system
