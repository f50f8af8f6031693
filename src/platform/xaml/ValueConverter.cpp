/*
 * Turns boxed property values and markup text into the types that properties need. A typical
 * converter gives a default for null, passes on a value that already has the target type, then
 * tries numbers or text, and throws ValueConversionError when nothing fits. Text goes through
 * shared helpers that trim it, compare names without regard to case and demand that a number fills
 * the whole text. The brush and image converters build on the colour and address converters;
 * value_to_text goes the other way and answers empty text for a type it does not know.
 */
#include "platform/xaml/ValueConverter.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/PlatformError.h"

namespace platform::xaml {

namespace {

// The colour is packed as alpha, red, green and blue from the top byte down, so 0xFFFF0000 is
// opaque red.
struct NamedColor {
  std::string_view name;
  std::uint32_t argb;
};

// The platform's named colours.
constexpr NamedColor kNamedColors[] = {
    {"AliceBlue", 0xFFF0F8FF},
    {"AntiqueWhite", 0xFFFAEBD7},
    {"Aqua", 0xFF00FFFF},
    {"Aquamarine", 0xFF7FFFD4},
    {"Azure", 0xFFF0FFFF},
    {"Beige", 0xFFF5F5DC},
    {"Bisque", 0xFFFFE4C4},
    {"Black", 0xFF000000},
    {"BlanchedAlmond", 0xFFFFEBCD},
    {"Blue", 0xFF0000FF},
    {"BlueViolet", 0xFF8A2BE2},
    {"Brown", 0xFFA52A2A},
    {"BurlyWood", 0xFFDEB887},
    {"CadetBlue", 0xFF5F9EA0},
    {"Chartreuse", 0xFF7FFF00},
    {"Chocolate", 0xFFD2691E},
    {"Coral", 0xFFFF7F50},
    {"CornflowerBlue", 0xFF6495ED},
    {"Cornsilk", 0xFFFFF8DC},
    {"Crimson", 0xFFDC143C},
    {"Cyan", 0xFF00FFFF},
    {"DarkBlue", 0xFF00008B},
    {"DarkCyan", 0xFF008B8B},
    {"DarkGoldenrod", 0xFFB8860B},
    {"DarkGray", 0xFFA9A9A9},
    {"DarkGreen", 0xFF006400},
    {"DarkKhaki", 0xFFBDB76B},
    {"DarkMagenta", 0xFF8B008B},
    {"DarkOliveGreen", 0xFF556B2F},
    {"DarkOrange", 0xFFFF8C00},
    {"DarkOrchid", 0xFF9932CC},
    {"DarkRed", 0xFF8B0000},
    {"DarkSalmon", 0xFFE9967A},
    {"DarkSeaGreen", 0xFF8FBC8F},
    {"DarkSlateBlue", 0xFF483D8B},
    {"DarkSlateGray", 0xFF2F4F4F},
    {"DarkTurquoise", 0xFF00CED1},
    {"DarkViolet", 0xFF9400D3},
    {"DeepPink", 0xFFFF1493},
    {"DeepSkyBlue", 0xFF00BFFF},
    {"DimGray", 0xFF696969},
    {"DodgerBlue", 0xFF1E90FF},
    {"Firebrick", 0xFFB22222},
    {"FloralWhite", 0xFFFFFAF0},
    {"ForestGreen", 0xFF228B22},
    {"Fuchsia", 0xFFFF00FF},
    {"Gainsboro", 0xFFDCDCDC},
    {"GhostWhite", 0xFFF8F8FF},
    {"Gold", 0xFFFFD700},
    {"Goldenrod", 0xFFDAA520},
    {"Gray", 0xFF808080},
    {"Green", 0xFF008000},
    {"GreenYellow", 0xFFADFF2F},
    {"Honeydew", 0xFFF0FFF0},
    {"HotPink", 0xFFFF69B4},
    {"IndianRed", 0xFFCD5C5C},
    {"Indigo", 0xFF4B0082},
    {"Ivory", 0xFFFFFFF0},
    {"Khaki", 0xFFF0E68C},
    {"Lavender", 0xFFE6E6FA},
    {"LavenderBlush", 0xFFFFF0F5},
    {"LawnGreen", 0xFF7CFC00},
    {"LemonChiffon", 0xFFFFFACD},
    {"LightBlue", 0xFFADD8E6},
    {"LightCoral", 0xFFF08080},
    {"LightCyan", 0xFFE0FFFF},
    {"LightGoldenrodYellow", 0xFFFAFAD2},
    {"LightGray", 0xFFD3D3D3},
    {"LightGreen", 0xFF90EE90},
    {"LightPink", 0xFFFFB6C1},
    {"LightSalmon", 0xFFFFA07A},
    {"LightSeaGreen", 0xFF20B2AA},
    {"LightSkyBlue", 0xFF87CEFA},
    {"LightSlateGray", 0xFF778899},
    {"LightSteelBlue", 0xFFB0C4DE},
    {"LightYellow", 0xFFFFFFE0},
    {"Lime", 0xFF00FF00},
    {"LimeGreen", 0xFF32CD32},
    {"Linen", 0xFFFAF0E6},
    {"Magenta", 0xFFFF00FF},
    {"Maroon", 0xFF800000},
    {"MediumAquamarine", 0xFF66CDAA},
    {"MediumBlue", 0xFF0000CD},
    {"MediumOrchid", 0xFFBA55D3},
    {"MediumPurple", 0xFF9370DB},
    {"MediumSeaGreen", 0xFF3CB371},
    {"MediumSlateBlue", 0xFF7B68EE},
    {"MediumSpringGreen", 0xFF00FA9A},
    {"MediumTurquoise", 0xFF48D1CC},
    {"MediumVioletRed", 0xFFC71585},
    {"MidnightBlue", 0xFF191970},
    {"MintCream", 0xFFF5FFFA},
    {"MistyRose", 0xFFFFE4E1},
    {"Moccasin", 0xFFFFE4B5},
    {"NavajoWhite", 0xFFFFDEAD},
    {"Navy", 0xFF000080},
    {"OldLace", 0xFFFDF5E6},
    {"Olive", 0xFF808000},
    {"OliveDrab", 0xFF6B8E23},
    {"Orange", 0xFFFFA500},
    {"OrangeRed", 0xFFFF4500},
    {"Orchid", 0xFFDA70D6},
    {"PaleGoldenrod", 0xFFEEE8AA},
    {"PaleGreen", 0xFF98FB98},
    {"PaleTurquoise", 0xFFAFEEEE},
    {"PaleVioletRed", 0xFFDB7093},
    {"PapayaWhip", 0xFFFFEFD5},
    {"PeachPuff", 0xFFFFDAB9},
    {"Peru", 0xFFCD853F},
    {"Pink", 0xFFFFC0CB},
    {"Plum", 0xFFDDA0DD},
    {"PowderBlue", 0xFFB0E0E6},
    {"Purple", 0xFF800080},
    {"Red", 0xFFFF0000},
    {"RosyBrown", 0xFFBC8F8F},
    {"RoyalBlue", 0xFF4169E1},
    {"SaddleBrown", 0xFF8B4513},
    {"Salmon", 0xFFFA8072},
    {"SandyBrown", 0xFFF4A460},
    {"SeaGreen", 0xFF2E8B57},
    {"SeaShell", 0xFFFFF5EE},
    {"Sienna", 0xFFA0522D},
    {"Silver", 0xFFC0C0C0},
    {"SkyBlue", 0xFF87CEEB},
    {"SlateBlue", 0xFF6A5ACD},
    {"SlateGray", 0xFF708090},
    {"Snow", 0xFFFFFAFA},
    {"SpringGreen", 0xFF00FF7F},
    {"SteelBlue", 0xFF4682B4},
    {"Tan", 0xFFD2B48C},
    {"Teal", 0xFF008080},
    {"Thistle", 0xFFD8BFD8},
    {"Tomato", 0xFFFF6347},
    {"Transparent", 0x00FFFFFF},
    {"Turquoise", 0xFF40E0D0},
    {"Violet", 0xFFEE82EE},
    {"Wheat", 0xFFF5DEB3},
    {"White", 0xFFFFFFFF},
    {"WhiteSmoke", 0xFFF5F5F5},
    {"Yellow", 0xFFFFFF00},
    {"YellowGreen", 0xFF9ACD32},
};

struct NamedWeight {
  std::string_view name;
  std::uint16_t weight;
};

// Several names share one weight, so the table cannot be read backwards to a unique name;
// value_to_text writes a weight as its number.
constexpr NamedWeight kNamedWeights[] = {
    {"Thin", 100},       {"ExtraLight", 200}, {"UltraLight", 200}, {"Light", 300},    {"SemiLight", 350},
    {"Normal", 400},     {"Regular", 400},    {"Medium", 500},     {"SemiBold", 600}, {"DemiBold", 600},
    {"Bold", 700},       {"ExtraBold", 800},  {"UltraBold", 800},  {"Black", 900},    {"Heavy", 900},
    {"ExtraBlack", 950}, {"UltraBlack", 950},
};

// Narrows the view from both ends without copying, so the result points into the caller's text and
// must not outlive it. Text of white space alone becomes empty. The casts matter because isspace
// is undefined for negative char values.
std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Being noreturn, it lets a function such as parse_color end with this call and no return value.
// The text is quoted in the message, as in 'wide' is not a number.
[[noreturn]] void fail(std::string_view text, std::string_view what) {
  throw ValueConversionError("'" + std::string(text) + "' is not " + std::string(what));
}

std::optional<std::string> text_of(const foundation::ObjectPtr& value) {
  return unbox_value<std::string>(value);
}

// A number of any boxed numeric type.
std::optional<double> number_of(const foundation::ObjectPtr& value) {
  if (auto v = unbox_value<double>(value)) return *v;
  if (auto v = unbox_value<float>(value)) return *v;
  if (auto v = unbox_value<std::int32_t>(value)) return *v;
  if (auto v = unbox_value<std::uint32_t>(value)) return *v;
  // A double holds whole numbers exactly only up to 2^53, so large 64-bit values may be rounded
  // here. The integer converters and value_to_text therefore unbox those types themselves before
  // they turn to this function.
  if (auto v = unbox_value<std::int64_t>(value)) return static_cast<double>(*v);
  if (auto v = unbox_value<std::uint64_t>(value)) return static_cast<double>(*v);
  if (auto v = unbox_value<std::int16_t>(value)) return *v;
  if (auto v = unbox_value<std::uint16_t>(value)) return *v;
  if (auto v = unbox_value<std::uint8_t>(value)) return *v;
  return std::nullopt;
}

std::string format_number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // whatever the locale: 0.1 gives "0.1". It adds no terminating zero, so the string is built from
  // the end pointer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Answers 0 to 15 for a digit in either case, or -1 for any other character, which callers must
// check before they use the result.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits at commas and white space alike. A row of separators counts as one, so "1,2", "1 2" and
// "1 , 2" each give two parts, and separators at either end add no empty part. The parts are views
// into text.
std::vector<std::string_view> split_list(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ',' || std::isspace(static_cast<unsigned char>(text[i])))) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ',' && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) parts.push_back(text.substr(start, i - start));
  }
  return parts;
}

}  // namespace

// Compares byte by byte, which suits the plain ASCII names used here; text of another length is
// turned down at once.
bool equals_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

double parse_double(std::string_view text) {
  std::string_view t = trim(text);
  if (t.empty()) fail(text, "a number");
  // Auto shares NaN with "NaN" as its result, so a caller that needs a real size has to reject NaN
  // itself, as value_to_grid_length does.
  if (equals_ignore_case(t, "NaN") || equals_ignore_case(t, "Auto"))
    return std::numeric_limits<double>::quiet_NaN();
  if (equals_ignore_case(t, "Infinity")) return std::numeric_limits<double>::infinity();
  if (equals_ignore_case(t, "-Infinity")) return -std::numeric_limits<double>::infinity();
  // from_chars does not accept a leading plus sign, so it is taken off first.
  if (t.front() == '+') t.remove_prefix(1);
  double value = 0;
  auto result = std::from_chars(t.data(), t.data() + t.size(), value);
  // The number must reach the end of the text: "12px" stops at the p and fails. So does a number
  // too large for a double, such as "1e999".
  if (result.ec != std::errc() || result.ptr != t.data() + t.size()) fail(text, "a number");
  return value;
}

// Searches the table from the top and ignores case, so "red" finds Red. An unknown name gives an
// empty result, and the caller decides whether that is an error.
std::optional<Color> named_color(std::string_view name) {
  for (const auto& c : kNamedColors)
    if (equals_ignore_case(c.name, name)) return Color::FromUint32(c.argb);
  return std::nullopt;
}

Color parse_color(std::string_view text) {
  std::string_view t = trim(text);
  if (!t.empty() && t.front() == '#') {
    std::string_view digits = t.substr(1);
    std::uint32_t value = 0;
    for (char c : digits) {
      const int d = hex_digit(c);
      if (d < 0) fail(text, "a colour");
      // Each digit moves the earlier ones up by four bits. With more than eight digits the first
      // would be lost, but the switch below refuses such lengths.
      value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // Multiplying by 17 doubles a hex digit: A is 10, and 10 * 17 = 170 = 0xAA. The loop above has
    // already ruled out a result of -1.
    auto nibble = [&](int i) { return static_cast<std::uint8_t>(hex_digit(digits[i]) * 17); };
    switch (digits.size()) {
      case 3:
        // Three digits carry no alpha, so the colour is opaque: "#F80" becomes FF, FF, 88, 00.
        // With four digits the first one is the alpha.
        return Color::FromArgb(0xFF, nibble(0), nibble(1), nibble(2));
      case 4:
        return Color::FromArgb(nibble(0), nibble(1), nibble(2), nibble(3));
      case 6:
        // Six digits leave the top byte zero, which would mean fully transparent, so full alpha is
        // added.
        return Color::FromUint32(0xFF000000u | value);
      case 8:
        return Color::FromUint32(value);
      default:
        fail(text, "a colour");
    }
  }
  if (auto named = named_color(t)) return *named;
  fail(text, "a colour");
}

std::string value_to_text(const foundation::ObjectPtr& value) {
  if (!value) return {};
  if (auto t = text_of(value)) return *t;
  if (auto b = unbox_value<bool>(value)) return *b ? "True" : "False";
  // Integers are written before number_of is tried, so that 64-bit values keep all their digits
  // instead of passing through a double.
  if (auto v = unbox_value<std::int32_t>(value)) return std::to_string(*v);
  if (auto v = unbox_value<std::uint32_t>(value)) return std::to_string(*v);
  if (auto v = unbox_value<std::int64_t>(value)) return std::to_string(*v);
  if (auto v = unbox_value<std::uint64_t>(value)) return std::to_string(*v);
  if (auto v = number_of(value)) return format_number(*v);
  if (auto v = unbox_value<Visibility>(value)) return enum_to_text(*v);
  if (auto v = unbox_value<foundation::Uri>(value)) return v->AbsoluteUri();
  if (auto v = unbox_value<FontWeight>(value)) return std::to_string(v->Weight);
  // A type without a text form gives empty text and not an error, unlike the converters below.
  return {};
}

// Null counts as false. Text must be true or false in any case, with white space around it
// allowed; a boxed number is refused, even 0 or 1.
bool value_to_bool(const foundation::ObjectPtr& value) {
  if (!value) return false;
  if (auto b = unbox_value<bool>(value)) return *b;
  if (auto t = text_of(value)) {
    const auto v = trim(*t);
    if (equals_ignore_case(v, "true")) return true;
    if (equals_ignore_case(v, "false")) return false;
    fail(*t, "True or False");
  }
  throw ValueConversionError("the value is not a flag");
}

double value_to_double(const foundation::ObjectPtr& value) {
  // Null means 0, but empty text does not: parse_double refuses it.
  if (!value) return 0;
  if (auto n = number_of(value)) return *n;
  if (auto t = text_of(value)) return parse_double(*t);
  throw ValueConversionError("the value is not a number");
}

std::int64_t value_to_int64(const foundation::ObjectPtr& value) {
  if (!value) return 0;
  if (auto v = unbox_value<std::int32_t>(value)) return *v;
  if (auto v = unbox_value<std::int64_t>(value)) return *v;
  if (auto v = unbox_value<std::uint32_t>(value)) return *v;
  if (auto v = unbox_value<std::uint64_t>(value)) {
    // Above the signed maximum the cast below could not keep the value and would turn it negative.
    if (*v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw ValueConversionError("number out of range");
    return static_cast<std::int64_t>(*v);
  }
  if (auto n = number_of(value)) {
    // A boxed 3.0 passes and 3.5 does not. Infinity equals its own trunc, so it is the size test
    // that stops it. The bound lies just under 2^63, about 9.22e18, which keeps the cast within
    // range.
    if (std::isnan(*n) || std::trunc(*n) != *n || std::fabs(*n) > 9.2e18)
      throw ValueConversionError("'" + format_number(*n) + "' is not a whole number");
    return static_cast<std::int64_t>(*n);
  }
  if (auto t = text_of(value)) {
    std::string_view v = trim(*t);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    std::int64_t n = 0;
    auto result = std::from_chars(v.data(), v.data() + v.size(), n);
    // Text has to be an integer to its last character, so "3.0" fails here although a boxed 3.0 is
    // accepted above.
    if (v.empty() || result.ec != std::errc() || result.ptr != v.data() + v.size())
      fail(*t, "a whole number");
    return n;
  }
  throw ValueConversionError("the value is not a number");
}

std::uint64_t value_to_uint64(const foundation::ObjectPtr& value) {
  // Taken directly, because value_to_int64 refuses values above the signed maximum.
  if (auto v = unbox_value<std::uint64_t>(value)) return *v;
  if (auto t = text_of(value)) {
    std::string_view v = trim(*t);
    std::uint64_t n = 0;
    auto result = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || result.ec != std::errc() || result.ptr != v.data() + v.size())
      fail(*t, "a whole number");
    return n;
  }
  // The remaining types, and null as 0, share the signed conversion; only its negative results
  // have to be refused.
  const std::int64_t n = value_to_int64(value);
  if (n < 0) throw ValueConversionError("number out of range");
  return static_cast<std::uint64_t>(n);
}

Color value_to_color(const foundation::ObjectPtr& value) {
  if (!value) return Color{};
  if (auto c = unbox_value<Color>(value)) return *c;
  if (auto brush = std::dynamic_pointer_cast<SolidColorBrush>(value)) return brush->color();
  if (auto t = text_of(value)) return parse_color(*t);
  // A boxed 32-bit number is read as packed ARGB, in the layout of the colour table.
  if (auto v = unbox_value<std::uint32_t>(value)) return Color::FromUint32(*v);
  throw ValueConversionError("the value is not a colour");
}

FontWeight value_to_font_weight(const foundation::ObjectPtr& value) {
  if (!value) return FontWeight{};
  if (auto w = unbox_value<FontWeight>(value)) return *w;
  if (auto t = text_of(value)) {
    const auto v = trim(*t);
    for (const auto& w : kNamedWeights)
      if (equals_ignore_case(w.name, v)) return FontWeight{w.weight};
    std::uint16_t n = 0;
    auto result = std::from_chars(v.data(), v.data() + v.size(), n);
    // Names were tried first, so this is a plain number from 1 to 999. "1000" fails the range, and
    // "70000" already fails in from_chars because it does not fit 16 bits.
    if (!v.empty() && result.ec == std::errc() && result.ptr == v.data() + v.size() && n >= 1 && n <= 999)
      return FontWeight{n};
    fail(*t, "a font weight");
  }
  if (auto n = number_of(value)) {
    // A fraction is cut off, so 400.7 gives 400. NaN fails both comparisons and ends at the throw.
    if (*n >= 1 && *n <= 999) return FontWeight{static_cast<std::uint16_t>(*n)};
  }
  throw ValueConversionError("the value is not a font weight");
}

Thickness value_to_thickness(const foundation::ObjectPtr& value) {
  if (!value) return Thickness{};
  if (auto t = unbox_value<Thickness>(value)) return *t;
  if (auto n = number_of(value)) return Thickness::Uniform(*n);
  if (auto text = text_of(value)) {
    auto parts = split_list(*text);
    std::vector<double> n;
    for (auto p : parts) n.push_back(parse_double(p));
    // The count of numbers decides their meaning; empty text gives none and ends in the default
    // branch.
    switch (n.size()) {
      case 1:
        return Thickness::Uniform(n[0]);
      case 2:
        // The first number is for left and right, the second for top and bottom: "10,5" gives 10,
        // 5, 10, 5.
        return Thickness{n[0], n[1], n[0], n[1]};
      case 4:
        return Thickness{n[0], n[1], n[2], n[3]};
      default:
        fail(*text, "a thickness (one, two or four numbers)");
    }
  }
  throw ValueConversionError("the value is not a thickness");
}

GridLength value_to_grid_length(const foundation::ObjectPtr& value) {
  // Null means one star share and not Auto.
  if (!value) return GridLength::Star();
  if (auto g = unbox_value<GridLength>(value)) return *g;
  if (auto n = number_of(value)) return GridLength::Pixels(*n);
  if (auto text = text_of(value)) {
    const auto t = trim(*text);
    if (equals_ignore_case(t, "Auto")) return GridLength::Auto();
    if (!t.empty() && t.back() == '*') {
      // For "2*" the share is "2"; a lone "*" leaves it empty and counts as one share.
      const auto share = trim(t.substr(0, t.size() - 1));
      if (share.empty()) return GridLength::Star();
      const double s = parse_double(share);
      // Written as a negated comparison so that NaN is refused along with negative numbers; s < 0
      // would let NaN through.
      if (!(s >= 0) || std::isinf(s)) fail(*text, "a grid length");
      return GridLength::Star(s);
    }
    const double px = parse_double(t);
    if (!(px >= 0) || std::isinf(px)) fail(*text, "a grid length");
    return GridLength::Pixels(px);
  }
  throw ValueConversionError("the value is not a grid length");
}

RepeatBehavior value_to_repeat_behavior(const foundation::ObjectPtr& value) {
  if (!value) return RepeatBehavior::Forever();
  if (auto r = unbox_value<RepeatBehavior>(value)) return *r;
  if (auto text = text_of(value)) {
    const auto t = trim(*text);
    if (equals_ignore_case(t, "Forever")) return RepeatBehavior::Forever();
    if (!t.empty() && (t.back() == 'x' || t.back() == 'X')) {
      // The last character is dropped before parsing, so "3x" gives 3 and "0.5x" gives 0.5.
      const double count = parse_double(t.substr(0, t.size() - 1));
      if (!(count >= 0) || std::isinf(count)) fail(*text, "a repeat count");
      return RepeatBehavior::FromCount(count);
    }
    // [days.]hours:minutes:seconds[.fraction]
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // The index runs one step past the end so that the last field is stored too: "0:0:5" gives
    // "0", "0" and "5".
    for (std::size_t i = 0; i <= t.size(); ++i) {
      if (i == t.size() || t[i] == ':') {
        fields.push_back(t.substr(start, i - start));
        start = i + 1;
      }
    }
    if (fields.size() != 3) fail(*text, "a repeat behaviour (Forever, 3x or h:m:s)");
    double days = 0;
    std::string_view hours_text = fields[0];
    // Only the first field is searched for days: in "1.2:30:0" the dot splits 1 day from 2 hours.
    // A dot in the seconds field is left to parse_double as a fraction.
    if (auto dot = hours_text.find('.'); dot != std::string_view::npos) {
      days = parse_double(hours_text.substr(0, dot));
      hours_text = hours_text.substr(dot + 1);
    }
    // For "1.2:30:0" this is 24 + 2 = 26 hours, then 26 * 60 + 30 = 1590 minutes, then 95400
    // seconds.
    const double seconds = ((days * 24 + parse_double(hours_text)) * 60 + parse_double(fields[1])) * 60 +
                           parse_double(fields[2]);
    if (!(seconds >= 0) || std::isinf(seconds)) fail(*text, "a repeat duration");
    // The span is counted in ten-millionths of a second, so 5 seconds become 50000000. Rounding
    // keeps a fraction that a double holds inexactly from losing a unit.
    return RepeatBehavior::FromDuration(
        foundation::TimeSpan(static_cast<std::int64_t>(std::llround(seconds * 1e7))));
  }
  throw ValueConversionError("the value is not a repeat behaviour");
}

std::optional<foundation::Uri> value_to_uri(const foundation::ObjectPtr& value) {
  if (!value) return std::nullopt;
  if (auto u = unbox_value<foundation::Uri>(value)) return *u;
  if (auto text = text_of(value)) {
    // Blank text means no address, the same as null, and is not an error.
    if (trim(*text).empty()) return std::nullopt;
    try {
      return foundation::Uri(*text);
    } catch (const foundation::PlatformError&) {
      // The platform's error becomes a ValueConversionError, so callers meet a bad address as they
      // do any other value that does not convert.
      fail(*text, "an absolute address");
    }
  }
  if (auto bitmap = std::dynamic_pointer_cast<BitmapImage>(value)) return bitmap->UriSource();
  throw ValueConversionError("the value is not an address");
}

BrushPtr value_to_brush(const foundation::ObjectPtr& value) {
  if (!value) return nullptr;
  // An existing brush is shared and not copied, so a later change of its colour shows wherever it
  // is used. Other values are read as a colour and get a new brush.
  if (auto brush = std::dynamic_pointer_cast<Brush>(value)) return brush;
  return std::make_shared<SolidColorBrush>(value_to_color(value));
}

ImageSourcePtr value_to_image_source(const foundation::ObjectPtr& value) {
  if (!value) return nullptr;
  if (auto source = std::dynamic_pointer_cast<ImageSource>(value)) return source;
  if (auto text = text_of(value)) {
    // A path without a scheme names a file of the application's resources ("/Assets/logo.svg").
    const auto t = trim(*text);
    if (t.empty()) return nullptr;
    if (t.find(':') == std::string_view::npos) {
      std::string path(t);
      while (!path.empty() && path.front() == '/') path.erase(path.begin());
      return std::make_shared<BitmapImage>(foundation::Uri("ms-appx:///" + path));
    }
  }
  // Text with a colon and boxed addresses arrive here, and value_to_uri throws for what is
  // neither.
  auto uri = value_to_uri(value);
  if (!uri) return nullptr;
  return std::make_shared<BitmapImage>(*uri);
}

}  // namespace platform::xaml
