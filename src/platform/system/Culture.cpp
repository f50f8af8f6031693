#include "platform/system/Culture.h"

#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/system/LocaleEnvironment.h"

namespace platform::system {

namespace nf = icu::number;

struct Culture::Data {
  std::string name;
  icu::Locale locale;
  nf::LocalizedNumberFormatter whole;     // "N0"
  nf::LocalizedNumberFormatter decimals;  // "N"
  int decimal_digits = 2;
  icu::UnicodeString date_pattern;
  icu::UnicodeString time_pattern;
  // Turkish and Azerbaijani map the ASCII letters I and i to letters outside
  // ASCII; every other culture changes the case of ASCII text as ASCII does.
  bool dotted_i = false;
  // A number that is not negative, in plain digits with groups of three and
  // these separators, reads exactly as ICU gives it for this culture (checked
  // on probes when the data is made); the formatting then skips ICU.
  bool plain_numbers = false;
  std::string decimal_point;
  std::string group_separator;
};

namespace {

std::string to_utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// "de_DE.UTF-8@euro" -> "de-DE"; "C", "POSIX" and "" -> "".
std::string normalize_name(std::string_view raw) {
  std::string name(raw.substr(0, raw.find_first_of(".@")));
  if (name == "C" || name == "POSIX") return {};
  for (auto& c : name)
    if (c == '_') c = '-';
  if (name.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale loc = icu::Locale::forLanguageTag(name, status);
  if (U_FAILURE(status) || loc.isBogus() || std::string_view(loc.getLanguage()).empty()) return {};
  status = U_ZERO_ERROR;
  // Going through a Locale and back gives one canonical spelling, so "de_DE" and "de-de" end up
  // sharing one record.
  std::string tag = loc.toLanguageTag<std::string>(status);
  if (U_FAILURE(status) || tag == "und") return {};
  return tag;
}

// Replaces every run of 'y' outside quotes with one 'y' (the full year).
icu::UnicodeString four_digit_year(const icu::UnicodeString& pattern) {
  icu::UnicodeString out;
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    const char16_t c = pattern.charAt(i);
    // A doubled quote, which stands for a literal one, flips the state twice and so leaves it
    // unchanged.
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u'y') {
      // ICU cuts "yy" to two digits but prints a single "y" in full: "dd.MM.yy" becomes "dd.MM.y".
      out.append(u'y');
      while (i + 1 < pattern.length() && pattern.charAt(i + 1) == u'y') ++i;
      continue;
    }
    out.append(c);
  }
  return out;
}

icu::UnicodeString pattern_of(icu::DateFormat* format) {
  icu::UnicodeString pattern;
  // Only a SimpleDateFormat can give its pattern; for another kind the result stays empty, and
  // make_data puts in its fallback.
  if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format)) simple->toPattern(pattern);
  return pattern;
}

std::string format_decimal(const nf::LocalizedNumberFormatter& f, std::string_view decimal);

// Room for n characters: on the stack when they fit in N, else on the heap.
template <std::size_t N>
class Scratch {
 public:
  char* get(std::size_t n) {
    if (n <= N) return local_;
    heap_.resize(n);
    return heap_.data();
  }

 private:
  char local_[N];
  std::string heap_;
};

// The exponent after the "E" of a decimal text ("3", "-3", "+3"); 0 when it
// holds no number.
long exponent_of(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long exponent = 0;
  std::from_chars(text.data(), text.data() + text.size(), exponent);
  return exponent;
}

// Appends a decimal text that is not negative ("1234", "12.5", "1.2345E3",
// "5E-3") rounded to `fraction` decimals, a half upwards, with the culture's
// separators and groups of three.
void append_plain(std::string& out, std::string_view decimal, int fraction, const Culture::Data& d) {
  // The text's digits d0 d1 ... and how many of them come before the point.
  Scratch<64> digit_room;
  char* const digits = digit_room.get(decimal.size());
  long count = 0;
  long point = -1;
  std::size_t i = 0;
  for (; i < decimal.size(); ++i) {
    const char c = decimal[i];
    if (c >= '0' && c <= '9') {
      digits[count++] = c;
    } else if (c == '.') {
      point = count;
    } else {
      break;
    }
  }
  if (point < 0) point = count;
  if (i < decimal.size()) point += exponent_of(decimal.substr(i + 1));
  // The digit at a place counted from d0: zeros on both sides of the digits.
  const auto digit_at = [&](long place) { return place >= 0 && place < count ? digits[place] : '0'; };

  // The kept digits: the integer part ("0" when the point comes before every
  // digit), then the decimals; one place in front for a carry.
  const auto kept_decimals = static_cast<std::size_t>(fraction);
  const std::size_t whole_size = point > 0 ? static_cast<std::size_t>(point) : 1;
  const std::size_t total = whole_size + kept_decimals;
  Scratch<96> kept_room;
  char* const kept = kept_room.get(total + 1);
  if (point > 0) {
    for (long k = 0; k < point; ++k) kept[1 + k] = digit_at(k);
  } else {
    kept[1] = '0';
  }
  for (std::size_t k = 0; k < kept_decimals; ++k)
    kept[1 + whole_size + k] = digit_at(point + static_cast<long>(k));
  std::size_t whole_begin = 1;
  if (digit_at(point + static_cast<long>(kept_decimals)) >= '5') {
    bool carry = true;
    for (std::size_t k = total; carry && k > 0; --k) {
      carry = kept[k] == '9';
      kept[k] = carry ? '0' : static_cast<char>(kept[k] + 1);
    }
    if (carry) {
      kept[0] = '1';
      whole_begin = 0;
    }
  }
  const std::size_t whole_end = 1 + whole_size;
  while (whole_begin + 1 < whole_end && kept[whole_begin] == '0') ++whole_begin;

  const std::size_t w = whole_end - whole_begin;
  out.reserve(out.size() + w + w / 3 * d.group_separator.size() + d.decimal_point.size() + kept_decimals);
  for (std::size_t k = 0; k < w; ++k) {
    if (k > 0 && (w - k) % 3 == 0) out += d.group_separator;
    out.push_back(kept[whole_begin + k]);
  }
  if (kept_decimals > 0) {
    out += d.decimal_point;
    out.append(kept + whole_end, kept_decimals);
  }
}

std::string format_plain(std::string_view decimal, int fraction, const Culture::Data& d) {
  std::string out;
  append_plain(out, decimal, fraction, d);
  return out;
}

using Wide = unsigned __int128;

template <std::size_t N>
constexpr std::array<Wide, N> powers_of(unsigned base) {
  std::array<Wide, N> table{};
  Wide power = 1;
  for (auto& entry : table) {
    entry = power;
    power *= base;
  }
  return table;
}

constexpr auto kPowersOfTen = powers_of<39>(10);
constexpr auto kPowersOfFive = powers_of<41>(5);

// Appends FormatN's text of a float that is not negative, made with whole
// numbers from its exact value: rounded to seven significant digits, then to
// `fraction` decimals, each time a half upwards, as round_significant and
// append_plain do it. Covers the normal floats from 2^-17 to below 2^63 (and
// so every size text); false, with nothing appended, for any other.
bool append_float_exactly(std::string& out, float value, int fraction, const Culture::Data& d) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  if ((bits >> 31) != 0 || biased == 0 || biased == 0xFFu || fraction < 0 || fraction > 9) return false;
  const int exponent = static_cast<int>(biased) - 150;
  if (exponent < -40 || exponent > 39) return false;
  const std::uint64_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
  // Seven significant digits: the value is kept * 10^scale.
  std::uint64_t kept;
  int scale;
  if (exponent < 0 && exponent >= -23 && (mantissa >> -exponent) != 0) {
    // From 1 to 2^23: the value is mantissa * 5^places / 10^places, and its
    // whole part has at most seven digits.
    const int places = -exponent;
    int whole_digits = 1;
    for (std::uint64_t whole = mantissa >> places; whole >= 10; whole /= 10) ++whole_digits;
    const int dropped = places + whole_digits - 7;
    if (dropped > 0) {
      // The value / 10^(dropped - places) is t / 2^dropped, t a whole number.
      const auto t =
          static_cast<std::uint64_t>(mantissa * kPowersOfFive[static_cast<std::size_t>(places - dropped)]);
      kept = t >> dropped;
      if (((t & ((std::uint64_t{1} << dropped) - 1)) >> (dropped - 1)) != 0) ++kept;
      scale = dropped - places;
    } else {
      kept = static_cast<std::uint64_t>(mantissa * kPowersOfFive[static_cast<std::size_t>(places)]);
      scale = -places;
    }
  } else {
    // The value is exact / 10^places.
    Wide exact;
    int places;
    if (exponent < 0) {
      exact = mantissa * kPowersOfFive[static_cast<std::size_t>(-exponent)];
      places = -exponent;
    } else {
      exact = static_cast<Wide>(mantissa) << exponent;
      places = 0;
    }
    std::size_t digits = 1;
    while (digits < kPowersOfTen.size() && exact >= kPowersOfTen[digits]) ++digits;
    if (digits > 7) {
      const Wide unit = kPowersOfTen[digits - 7];
      const Wide rounded = exact / unit;
      kept = static_cast<std::uint64_t>(rounded);
      if ((exact - rounded * unit) * 2 >= unit) ++kept;
      scale = static_cast<int>(digits - 7) - places;
    } else {
      kept = static_cast<std::uint64_t>(exact);
      scale = -places;
    }
  }
  if (kept == 10'000'000) {
    kept = 1'000'000;
    ++scale;
  }
  // The decimals: the value in units of 10^-fraction.
  Wide units;
  if (scale >= -fraction) {
    units = kept * kPowersOfTen[static_cast<std::size_t>(scale + fraction)];
  } else if (const int dropped = -fraction - scale; dropped >= 8) {
    units = 0;  // kept is below 10^7: less than half of 10^dropped
  } else {
    const auto unit = static_cast<std::uint64_t>(kPowersOfTen[static_cast<std::size_t>(dropped)]);
    units = kept / unit + ((kept % unit) * 2 >= unit ? 1 : 0);
  }
  const Wide one = kPowersOfTen[static_cast<std::size_t>(fraction)];
  std::uint64_t whole;
  std::uint64_t decimals;
  if ((units >> 64) == 0) {
    const auto narrow = static_cast<std::uint64_t>(units);
    whole = narrow / static_cast<std::uint64_t>(one);
    decimals = narrow % static_cast<std::uint64_t>(one);
  } else {
    whole = static_cast<std::uint64_t>(units / one);
    decimals = static_cast<std::uint64_t>(units % one);
  }

  char whole_text[24];
  const auto w = static_cast<std::size_t>(
      std::to_chars(whole_text, whole_text + sizeof whole_text, whole).ptr - whole_text);
  out.reserve(out.size() + w + w / 3 * d.group_separator.size() + d.decimal_point.size() +
              static_cast<std::size_t>(fraction));
  for (std::size_t k = 0; k < w; ++k) {
    if (k > 0 && (w - k) % 3 == 0) out += d.group_separator;
    out.push_back(whole_text[k]);
  }
  if (fraction > 0) {
    out += d.decimal_point;
    char decimal_text[9];
    std::uint64_t rest = decimals;
    for (int k = fraction; k-- > 0;) {
      decimal_text[k] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    out.append(decimal_text, static_cast<std::size_t>(fraction));
  }
  return true;
}

// Whether format_plain gives what ICU gives, on numbers that try the
// grouping, the decimals and their rounding.
bool plain_numbers_hold(const Culture::Data& d) {
  static const char* const probes[] = {"0",
                                       "7",
                                       "999",
                                       "1000",
                                       "12345",
                                       "1234567",
                                       "18446744073709551615",
                                       "0E0",
                                       "5E-3",
                                       "4.999E-3",
                                       "1.2345E1",
                                       "9.99995E2",
                                       "1.2345E3",
                                       "1.23456785E5",
                                       "1.234567891E6",
                                       "1.23456789012345E13",
                                       "1E20"};
  for (const char* probe : probes) {
    if (format_plain(probe, 0, d) != format_decimal(d.whole, probe)) return false;
    if (format_plain(probe, d.decimal_digits, d) != format_decimal(d.decimals, probe)) return false;
  }
  return true;
}

std::shared_ptr<const Culture::Data> make_data(const std::string& name) {
  auto data = std::make_shared<Culture::Data>();
  data->name = name;
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale loc = name.empty() ? icu::Locale::getRoot() : icu::Locale::forLanguageTag(name, status);
  if (U_FAILURE(status)) loc = icu::Locale::getRoot();
  // Latin digits and the Gregorian calendar, whatever the locale prefers.
  status = U_ZERO_ERROR;
  loc.setKeywordValue("numbers", "latn", status);
  status = U_ZERO_ERROR;
  loc.setKeywordValue("calendar", "gregorian", status);
  data->locale = loc;
  const std::string_view language = loc.getLanguage();
  data->dotted_i = language == "tr" || language == "az";

  data->whole = nf::NumberFormatter::withLocale(loc)
                    .grouping(UNUM_GROUPING_ON_ALIGNED)
                    .precision(nf::Precision::integer())
                    .roundingMode(UNUM_ROUND_HALFUP);
  data->decimals = nf::NumberFormatter::withLocale(loc)
                       .grouping(UNUM_GROUPING_ON_ALIGNED)
                       .precision(nf::Precision::fixedFraction(data->decimal_digits))
                       .roundingMode(UNUM_ROUND_HALFUP);

  {
    UErrorCode symbols_status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(loc, symbols_status);
    if (U_SUCCESS(symbols_status)) {
      data->decimal_point = to_utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
      data->group_separator = to_utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
      data->plain_numbers = plain_numbers_hold(*data);
    }
  }

  if (name.empty()) {
    data->date_pattern = u"MM/dd/yyyy";
    data->time_pattern = u"HH:mm:ss";
  } else {
    std::unique_ptr<icu::DateFormat> date(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, loc));
    std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, loc));
    data->date_pattern = date ? four_digit_year(pattern_of(date.get())) : icu::UnicodeString(u"MM/dd/y");
    data->time_pattern = time ? pattern_of(time.get()) : icu::UnicodeString(u"HH:mm:ss");
    if (data->date_pattern.isEmpty()) data->date_pattern = u"MM/dd/y";
    if (data->time_pattern.isEmpty()) data->time_pattern = u"HH:mm:ss";
  }
  return data;
}

std::mutex& lock() {
  static std::mutex m;
  return m;
}

// Every culture's data is built once per name and then shared.
std::shared_ptr<const Culture::Data> data_for(const std::string& name) {
  static std::map<std::string, std::shared_ptr<const Culture::Data>> cache;
  std::lock_guard guard(lock());
  // If make_data throws, the slot stays null and the next call for this name tries again.
  auto& slot = cache[name];
  if (!slot) slot = make_data(name);
  return slot;
}

// normalize_name() for a raw name, remembered: the current culture is looked
// up at every formatting call.
std::string normalized(std::string_view raw) {
  static std::map<std::string, std::string, std::less<>> cache;
  {
    std::lock_guard guard(lock());
    if (auto it = cache.find(raw); it != cache.end()) return it->second;
  }
  // The lock is not held here, so two threads may normalize the same name at once; both get the
  // same result, and emplace keeps the first.
  std::string name = normalize_name(raw);
  std::lock_guard guard(lock());
  // Bounds the cache: once it holds 257 names, the next new one empties it first. Names are
  // returned by value, so clearing leaves no caller with a dangling reference.
  if (cache.size() > 256) cache.clear();
  cache.emplace(std::string(raw), name);
  return name;
}

// A null slot means no override. The caller must hold lock() while it uses the reference.
std::shared_ptr<const Culture>& override_slot() {
  static std::shared_ptr<const Culture> current;
  return current;
}

// The locale the environment names for numbers: LC_ALL, then LC_NUMERIC,
// then LANG.
const std::string& environment_locale(const LocaleEnvironment& env) {
  for (const std::string* value : {&env.lc_all, &env.lc_numeric, &env.lang})
    if (!value->empty()) return *value;
  return env.lang;
}

// A short decimal text held in place (see round_text).
struct DecimalText {
  char text[48];
  std::size_t size = 0;
  std::string_view view() const { return {text, size}; }
};

// The digits of a value's decimal text in scientific form ("-1.2345e+03",
// as std::to_chars gives it) rounded to `digits` significant digits (at most
// 30), a half away from zero, as a decimal text in scientific form
// ("-1.235E3"). The text's digits beyond the kept ones decide the rounding
// from their first digit on.
DecimalText round_text(std::string_view text, int digits) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const auto e_pos = text.find('e');
  std::string_view exponent_text = text.substr(e_pos + 1);
  if (!exponent_text.empty() && exponent_text.front() == '+') exponent_text.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  // The kept digits d0 d1 d2 ... (the value is d0.d1d2... x 10^exponent) and the next one.
  char kept[32] = {'0'};
  const auto wanted = static_cast<std::size_t>(digits);
  std::size_t n = 0;
  char next = '0';
  for (char c : text.substr(0, e_pos)) {
    if (c == '.') continue;
    if (n < wanted) {
      kept[n++] = c;
    } else {
      next = c;
      break;
    }
  }
  if (next >= '5') {
    std::size_t i = n;
    for (; i-- > 0;) {
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
    }
    if (i == static_cast<std::size_t>(-1)) {
      // Every digit was a 9: one more digit in front, the last one dropped.
      for (std::size_t j = n; j-- > 1;) kept[j] = kept[j - 1];
      kept[0] = '1';
      ++exponent;
    }
  }
  DecimalText out;
  char* p = out.text;
  if (negative) *p++ = '-';
  *p++ = kept[0];
  if (n > 1) {
    *p++ = '.';
    p = std::copy(kept + 1, kept + n, p);
  }
  *p++ = 'E';
  p = std::to_chars(p, out.text + sizeof out.text, exponent).ptr;
  out.size = static_cast<std::size_t>(p - out.text);
  return out;
}

// A finite value rounded to `digits` significant digits, a half away from
// zero, as a decimal text in scientific form ("-1.125E0"). exact_precision
// digits hold the value's exact decimal expansion.
DecimalText round_significant(double value, int digits, int exact_precision) {
  // Ten guard digits after the kept ones decide the rounding unless they read
  // 5000000000, where the exact expansion may lie on either side of the half.
  constexpr int kGuard = 10;
  const int guarded = digits + kGuard - 1;
  if (guarded < exact_precision) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, guarded);
    if (ec == std::errc()) {
      const std::string_view text(buf, static_cast<std::size_t>(end - buf));
      const auto e_pos = text.find('e');
      if (text.substr(e_pos - kGuard, kGuard) != "5000000000") return round_text(text, digits);
    }
  }
  Scratch<832> room;
  const auto size = static_cast<std::size_t>(exact_precision) + 32;
  char* const buf = room.get(size);
  auto [end, ec] = std::to_chars(buf, buf + size, value, std::chars_format::scientific, exact_precision);
  if (ec != std::errc()) throw std::runtime_error("number formatting failed");
  return round_text(std::string_view(buf, static_cast<std::size_t>(end - buf)), digits);
}

std::string format_decimal(const nf::LocalizedNumberFormatter& f, std::string_view decimal) {
  UErrorCode status = U_ZERO_ERROR;
  auto result =
      f.formatDecimal(icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
  auto text = result.toString(status);
  if (U_FAILURE(status)) throw std::runtime_error("number formatting failed");
  return to_utf8(text);
}

// NaN and the infinities have no digits for round_significant to work on, so ICU supplies their
// symbols.
std::string format_nonfinite(const nf::LocalizedNumberFormatter& f, double value) {
  UErrorCode status = U_ZERO_ERROR;
  auto text = f.formatDouble(value, status).toString(status);
  if (U_FAILURE(status)) throw std::runtime_error("number formatting failed");
  return to_utf8(text);
}

// Expects a value that is not negative; one with more than two digits is kept whole.
std::string two_digits(long long v) {
  std::string s = std::to_string(v);
  if (s.size() < 2) s.insert(s.begin(), '0');
  return s;
}

// U+202F (narrow no-break space) becomes a plain blank.
std::string narrow_space_to_blank(const std::string& text) {
  static const std::string narrow = "\u202F";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Comparing byte by byte is enough, since in UTF-8 the sequence of one character cannot begin
    // inside another.
    if (text.compare(i, narrow.size(), narrow) == 0) {
      out.push_back(' ');
      i += narrow.size();
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

std::string format_pattern(const icu::UnicodeString& pattern, const icu::Locale& loc, UDate when) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(pattern, loc, status);
  if (U_FAILURE(status)) throw std::runtime_error("date formatting failed");
  // The format takes ownership of the zone. FormatGeneralDateTime has already added the offset to
  // the time, so any zone but GMT would shift it a second time.
  format.adoptTimeZone(icu::TimeZone::createTimeZone(u"Etc/GMT"));
  icu::UnicodeString out;
  format.format(when, out);
  return to_utf8(out);
}

}  // namespace

Culture::Culture() : data_(data_for({})) {}

// A name that normalizes to nothing, such as "C" or a malformed tag, shares the default
// constructor's data.
Culture::Culture(std::string_view name) : data_(data_for(normalized(name))) {}

Culture::Culture(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

Culture Culture::FromEnvironment() {
  // The last environment value seen and its culture are remembered.
  static std::string last_raw;
  static std::shared_ptr<const Data> last_data;
  const auto env = LocaleEnvironment::Get();
  const std::string& raw = environment_locale(*env);
  {
    std::lock_guard guard(lock());
    if (last_data && raw == last_raw) return Culture(last_data);
  }
  Culture culture(raw);
  std::lock_guard guard(lock());
  last_raw = raw;
  last_data = culture.data_;
  return culture;
}

Culture Culture::Current() {
  // The current culture is looked up for every text made: each thread keeps
  // the last one it worked out while nothing that decides it changes.
  struct Last {
    std::uint64_t generation = 0;
    std::shared_ptr<const Data> data;
  };
  thread_local Last last;
  if (last.data && last.generation == current_view_generation()) return Culture(last.data);
  std::uint64_t generation = 0;
  std::shared_ptr<const Data> data;
  {
    std::lock_guard guard(lock());
    generation = current_view_generation();
    if (const auto& current = override_slot()) data = current->data_;
  }
  if (!data) data = FromEnvironment().data_;
  last = Last{generation, data};
  return Culture(std::move(data));
}

std::shared_ptr<const Culture> Culture::CurrentOverride() {
  std::lock_guard guard(lock());
  return override_slot();
}

Culture::ScopedOverride::ScopedOverride(Culture culture) {
  auto next = std::make_shared<const Culture>(std::move(culture));
  std::lock_guard guard(lock());
  previous_ = std::exchange(override_slot(), std::move(next));
  advance_current_view_generation();
}

Culture::ScopedOverride::~ScopedOverride() {
  std::lock_guard guard(lock());
  override_slot() = std::move(previous_);
  advance_current_view_generation();
}

const std::string& Culture::Name() const {
  return data_->name;
}

int Culture::NumberDecimalDigits() const {
  return data_->decimal_digits;
}

bool Culture::FormatsPlainNumbers() const {
  return data_->plain_numbers;
}

namespace {

// The decimal digits of a whole number, held in place.
struct WholeText {
  char text[24];
  std::size_t size;
  explicit WholeText(std::uint64_t value)
      : size(static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text)) {}
  std::string_view view() const { return {text, size}; }
};

}  // namespace

std::string Culture::FormatN0(std::int64_t value) const {
  UErrorCode status = U_ZERO_ERROR;
  auto text = data_->whole.formatInt(value, status).toString(status);
  if (U_FAILURE(status)) throw std::runtime_error("number formatting failed");
  return to_utf8(text);
}

std::string Culture::FormatN0(std::uint64_t value) const {
  const WholeText digits(value);
  if (data_->plain_numbers) return format_plain(digits.view(), 0, *data_);
  return format_decimal(data_->whole, digits.view());
}

std::string Culture::FormatN(float value) const {
  if (data_->plain_numbers) {
    std::string out;
    if (append_float_exactly(out, value, data_->decimal_digits, *data_)) return out;
  }
  if (!std::isfinite(value)) return format_nonfinite(data_->decimals, value);
  // A float's exact decimal expansion has fewer than 120 significant digits.
  const DecimalText decimal = round_significant(static_cast<double>(value), 7, 120);
  if (data_->plain_numbers && !std::signbit(value))
    return format_plain(decimal.view(), data_->decimal_digits, *data_);
  return format_decimal(data_->decimals, decimal.view());
}

std::string Culture::FormatN(double value) const {
  if (!std::isfinite(value)) return format_nonfinite(data_->decimals, value);
  // A double's exact decimal expansion has fewer than 780 significant digits.
  const DecimalText decimal = round_significant(value, 15, 780);
  if (data_->plain_numbers && !std::signbit(value))
    return format_plain(decimal.view(), data_->decimal_digits, *data_);
  return format_decimal(data_->decimals, decimal.view());
}

std::string Culture::FormatN0ThroughIcu(std::uint64_t value) const {
  return format_decimal(data_->whole, WholeText(value).view());
}

std::string Culture::FormatNThroughIcu(float value) const {
  if (!std::isfinite(value)) return format_nonfinite(data_->decimals, value);
  return format_decimal(data_->decimals, round_significant(static_cast<double>(value), 7, 120).view());
}

std::string Culture::FormatNThroughIcu(double value) const {
  if (!std::isfinite(value)) return format_nonfinite(data_->decimals, value);
  return format_decimal(data_->decimals, round_significant(value, 15, 780).view());
}

namespace {

// Whether text is ASCII and holds no byte equal to special.
bool ascii_without(std::string_view text, char special) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || c == special) return false;
  return true;
}

}  // namespace

std::string Culture::ToLower(std::string_view text) const {
  if (ascii_without(text, data_->dotted_i ? 'I' : '\x80')) {
    std::string out(text);
    for (auto& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  auto s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  s.toLower(data_->locale);
  return to_utf8(s);
}

std::string Culture::FormatGeneralDateTime(const foundation::DateTime& value) const {
  using namespace std::chrono;
  // Shifts the time to the value's own offset, so that printing it as GMT shows local time: 12:00
  // UTC with an offset of 120 minutes prints 14:00 and "+02:00".
  const auto local = value.utc + value.offset;
  const auto ms = duration_cast<milliseconds>(local.time_since_epoch()).count();
  const auto when = static_cast<UDate>(ms);
  std::string time = format_pattern(data_->time_pattern, data_->locale, when);
  // Newer locale data puts a narrow no-break space before the day period.
  time = narrow_space_to_blank(time);
  const auto minutes = value.offset.count();
  // The sign is split off first, so division and remainder work on a positive number: -330 gives
  // "-05:30".
  const auto abs_minutes = minutes < 0 ? -static_cast<long long>(minutes) : static_cast<long long>(minutes);
  std::string offset(1, minutes < 0 ? '-' : '+');
  offset += two_digits(abs_minutes / 60);
  offset += ':';
  offset += two_digits(abs_minutes % 60);
  return format_pattern(data_->date_pattern, data_->locale, when) + " " + time + " " + offset;
}

std::string Culture::FormatTimeSpanHms(foundation::TimeSpan value) {
  using namespace std::chrono;
  const bool negative = value.count() < 0;
  // Taken apart in unsigned ticks, so the most negative span is safe too.
  const auto ticks = negative ? 0 - static_cast<unsigned long long>(value.count())
                              : static_cast<unsigned long long>(value.count());
  const unsigned long long per_second = 10'000'000ULL;
  const unsigned long long seconds = ticks / per_second;
  // Whole days are dropped and fractions of a second cut off: 90061 seconds, a day and 01:01:01,
  // gives "01:01:01". A span of minus half a second still keeps its sign, as "-00:00:00".
  const auto h = static_cast<long long>((seconds / 3600) % 24);
  const auto m = static_cast<long long>((seconds / 60) % 60);
  const auto s = static_cast<long long>(seconds % 60);
  std::string out = negative ? "-" : "";
  out += two_digits(h);
  out += ':';
  out += two_digits(m);
  out += ':';
  out += two_digits(s);
  return out;
}

}  // namespace platform::system
