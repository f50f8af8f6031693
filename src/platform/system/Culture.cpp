#include "platform/system/Culture.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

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
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u'y') {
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
  if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format)) simple->toPattern(pattern);
  return pattern;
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

  data->whole = nf::NumberFormatter::withLocale(loc)
                    .grouping(UNUM_GROUPING_ON_ALIGNED)
                    .precision(nf::Precision::integer())
                    .roundingMode(UNUM_ROUND_HALFUP);
  data->decimals = nf::NumberFormatter::withLocale(loc)
                       .grouping(UNUM_GROUPING_ON_ALIGNED)
                       .precision(nf::Precision::fixedFraction(data->decimal_digits))
                       .roundingMode(UNUM_ROUND_HALFUP);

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
  std::string name = normalize_name(raw);
  std::lock_guard guard(lock());
  if (cache.size() > 256) cache.clear();
  cache.emplace(std::string(raw), name);
  return name;
}

std::shared_ptr<const Culture>& override_slot() {
  static std::shared_ptr<const Culture> current;
  return current;
}

std::string environment_locale() {
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return {};
}

// The digits of a finite value rounded to `digits` significant digits, a half
// away from zero, as a decimal text in scientific form ("-1.125E+0").
std::string round_significant(double value, int digits, int exact_precision) {
  std::string buf(static_cast<std::size_t>(exact_precision) + 32, '\0');
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific,
                                 exact_precision);
  if (ec != std::errc()) throw std::runtime_error("number formatting failed");
  std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const auto e_pos = text.find('e');
  int exponent = std::atoi(std::string(text.substr(e_pos + 1)).c_str());
  std::string mantissa;
  for (char c : text.substr(0, e_pos))
    if (c != '.') mantissa.push_back(c);
  // mantissa holds exact digits d0 d1 d2 ... with value d0.d1d2... x 10^exponent
  std::string kept = mantissa.substr(0, static_cast<std::size_t>(digits));
  const bool round_up = mantissa.size() > kept.size() && mantissa[kept.size()] >= '5';
  if (round_up) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<std::size_t>(i)] == '9') {
        kept[static_cast<std::size_t>(i)] = '0';
      } else {
        ++kept[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++exponent;
    }
  }
  std::string out = negative ? "-" : "";
  out += kept.substr(0, 1);
  if (kept.size() > 1) {
    out += '.';
    out.append(kept, 1, std::string::npos);
  }
  out += 'E';
  out += std::to_string(exponent);
  return out;
}

std::string format_decimal(const nf::LocalizedNumberFormatter& f, const std::string& decimal) {
  UErrorCode status = U_ZERO_ERROR;
  auto result = f.formatDecimal(decimal, status);
  auto text = result.toString(status);
  if (U_FAILURE(status)) throw std::runtime_error("number formatting failed");
  return to_utf8(text);
}

std::string format_nonfinite(const nf::LocalizedNumberFormatter& f, double value) {
  UErrorCode status = U_ZERO_ERROR;
  auto text = f.formatDouble(value, status).toString(status);
  if (U_FAILURE(status)) throw std::runtime_error("number formatting failed");
  return to_utf8(text);
}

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
  format.adoptTimeZone(icu::TimeZone::createTimeZone(u"Etc/GMT"));
  icu::UnicodeString out;
  format.format(when, out);
  return to_utf8(out);
}

}  // namespace

Culture::Culture() : data_(data_for({})) {}

Culture::Culture(std::string_view name) : data_(data_for(normalized(name))) {}

Culture Culture::FromEnvironment() {
  return Culture(environment_locale());
}

Culture Culture::Current() {
  {
    std::lock_guard guard(lock());
    if (auto current = override_slot()) return *current;
  }
  return FromEnvironment();
}

std::shared_ptr<const Culture> Culture::CurrentOverride() {
  std::lock_guard guard(lock());
  return override_slot();
}

Culture::ScopedOverride::ScopedOverride(Culture culture) {
  auto next = std::make_shared<const Culture>(std::move(culture));
  std::lock_guard guard(lock());
  previous_ = std::exchange(override_slot(), std::move(next));
}

Culture::ScopedOverride::~ScopedOverride() {
  std::lock_guard guard(lock());
  override_slot() = std::move(previous_);
}

const std::string& Culture::Name() const {
  return data_->name;
}

int Culture::NumberDecimalDigits() const {
  return data_->decimal_digits;
}

std::string Culture::FormatN0(std::int64_t value) const {
  UErrorCode status = U_ZERO_ERROR;
  auto text = data_->whole.formatInt(value, status).toString(status);
  if (U_FAILURE(status)) throw std::runtime_error("number formatting failed");
  return to_utf8(text);
}

std::string Culture::FormatN0(std::uint64_t value) const {
  return format_decimal(data_->whole, std::to_string(value));
}

std::string Culture::FormatN(float value) const {
  if (!std::isfinite(value)) return format_nonfinite(data_->decimals, value);
  // A float's exact decimal expansion has fewer than 120 significant digits.
  return format_decimal(data_->decimals, round_significant(static_cast<double>(value), 7, 120));
}

std::string Culture::FormatN(double value) const {
  if (!std::isfinite(value)) return format_nonfinite(data_->decimals, value);
  // A double's exact decimal expansion has fewer than 780 significant digits.
  return format_decimal(data_->decimals, round_significant(value, 15, 780));
}

std::string Culture::ToLower(std::string_view text) const {
  auto s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  s.toLower(data_->locale);
  return to_utf8(s);
}

std::string Culture::FormatGeneralDateTime(const foundation::DateTime& value) const {
  using namespace std::chrono;
  const auto local = value.utc + value.offset;
  const auto ms = duration_cast<milliseconds>(local.time_since_epoch()).count();
  const auto when = static_cast<UDate>(ms);
  std::string time = format_pattern(data_->time_pattern, data_->locale, when);
  // Newer locale data puts a narrow no-break space before the day period.
  time = narrow_space_to_blank(time);
  const auto minutes = value.offset.count();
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
