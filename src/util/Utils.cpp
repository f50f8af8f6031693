/*
 * Turns byte counts into culture-formatted text, and also looks up localised strings, asks a
 * folder for its free space, checks the device family and parses colour text. The two size
 * formatters share the scaling helper, but only the one that appends a unit goes through the
 * per-thread unit cache, which is filled by the string lookup. Text lookup and the device check
 * fall back to an empty string or false, while the free-space query and colour parsing throw on
 * input they cannot use.
 */
#include "util/Utils.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/PlatformError.h"
#include "platform/system/Culture.h"
#include "platform/system/LocaleEnvironment.h"
#include "platform/system/ResourceContext.h"
#include "platform/system/ResourceLoader.h"

namespace vorta_scanner_free {

using platform::foundation::ErrorCode;
using platform::foundation::IAsyncOperation;
using platform::foundation::PlatformError;
using platform::system::Culture;

namespace {

// This is exactly 2 to the power -10, so multiplying by it normally only shifts the exponent;
// precision is lost in the conversion to float, not here.
constexpr float kOneOver1024 = 0.0009765625f;

// The byte count in single precision, divided by 1,024 `steps` times.
float scaled(std::uint64_t size, int steps) {
  float value = static_cast<float>(size);
  for (int i = 0; i < steps; ++i) value *= kOneOver1024;
  return value;
}

// The order must match kKeys in unit_text, since the values index both arrays there; kUnits is the
// count.
enum Unit { kBytes, kKilobytes, kMegabytes, kGigabytes, kUnits };

// The localised unit: looked up once and kept while the texts of the current
// view stay the same (a size text is made at every change of a size).
const std::string& unit_text(Unit unit) {
  static constexpr const char* kKeys[kUnits] = {"s_b", "s_kb", "s_mb", "s_gb"};
  struct Units {
    std::uint64_t generation = 0;
    std::array<std::string, kUnits> texts;
  };
  // One cache per thread needs no lock. The returned reference points into it, so a later refresh
  // on the same thread changes the text behind it.
  thread_local Units units;
  if (const auto generation = platform::system::current_view_generation(); units.generation != generation) {
    for (int i = 0; i < kUnits; ++i) units.texts[i] = Utils::localize(kKeys[i]);
    units.generation = generation;
  }
  return units.texts[unit];
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument(std::string("not a hexadecimal digit: '") + c + "'");
}

}  // namespace

std::string Utils::sizeToString(std::uint64_t size) {
  const Culture culture = Culture::Current();
  // Made in place: the number, a blank, the unit.
  std::string text;
  // Each branch sets both text and unit. For example, 1536 is scaled once to 1.5 and takes the
  // kilobyte unit; from 1073741824 up, the unit stays gigabytes however large the number grows.
  Unit unit;
  if (size < 1024ULL) {
    text = culture.FormatN0(size);
    unit = kBytes;
  } else if (size < 1048576ULL) {
    text = culture.FormatN(scaled(size, 1));
    unit = kKilobytes;
  } else if (size < 1073741824ULL) {
    text = culture.FormatN(scaled(size, 2));
    unit = kMegabytes;
  } else {
    text = culture.FormatN(scaled(size, 3));
    unit = kGigabytes;
  }
  text += ' ';
  text += unit_text(unit);
  return text;
}

std::string Utils::localize(const std::string& key) {
  try {
    auto loader = platform::system::ResourceLoader::GetForCurrentView("Resources");
    if (!loader) return "";
    return loader->GetString(key);
  } catch (...) {
    return "";
  }
}

IAsyncOperation<std::uint64_t> Utils::GetFreeSpace(platform::storage::StorageFolderPtr folder) {
  if (!folder) throw PlatformError(ErrorCode::InvalidArgument, "GetFreeSpace: no folder");
  auto properties = folder->Properties();
  if (!properties) throw PlatformError(ErrorCode::Fail, "GetFreeSpace: the folder has no property store");
  std::vector<std::string> names;
  names.emplace_back("System.FreeSpace");
  auto map = co_await properties->RetrievePropertiesAsync(std::move(names));
  // No map at all counts as zero free space, whereas a map without a usable entry throws.
  if (!map) co_return 0;
  auto entry = map->find("System.FreeSpace");
  if (entry == map->end())
    throw PlatformError(ErrorCode::NotFound, "GetFreeSpace: no System.FreeSpace entry");
  if (std::holds_alternative<std::monostate>(entry->second))
    throw PlatformError(ErrorCode::InvalidOperation, "GetFreeSpace: System.FreeSpace has no value");
  const auto* bytes = std::get_if<std::uint64_t>(&entry->second);
  if (!bytes)
    throw PlatformError(ErrorCode::InvalidArgument, "GetFreeSpace: System.FreeSpace is not a UInt64");
  co_return *bytes;
}

std::string Utils::sizeToShortString(std::uint64_t size) {
  const Culture culture = Culture::Current();
  // The limits are powers of 1000 but the divisor is 1024, so 1000 becomes about 0.98 and 999999
  // about 976.56: below the last range the whole part stays within three digits.
  if (size < 1000ULL) return culture.FormatN0(size);
  if (size < 1000000ULL) return culture.FormatN(scaled(size, 1));
  if (size < 1000000000ULL) return culture.FormatN(scaled(size, 2));
  return culture.FormatN(scaled(size, 3));
}

bool Utils::IsMobile() {
  auto context = platform::system::ResourceContext::GetForCurrentView();
  if (!context) return false;
  const auto& qualifiers = context->QualifierValues();
  auto it = qualifiers.find("DeviceFamily");
  return it != qualifiers.end() && it->second == "Mobile";
}

platform::xaml::Color Utils::GetSolidColorBrush(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != '#') digits.push_back(c);
  // Digits after the eighth are ignored. "#FF102030" gives alpha 255, red 16, green 32, blue 48.
  if (digits.size() < 8) throw std::invalid_argument("colour text needs eight hexadecimal digits: " + text);
  auto byte_at = [&digits](std::size_t i) {
    return static_cast<std::uint8_t>(hex_digit(digits[i]) * 16 + hex_digit(digits[i + 1]));
  };
  return platform::xaml::Color::FromArgb(byte_at(0), byte_at(2), byte_at(4), byte_at(6));
}

}  // namespace vorta_scanner_free
