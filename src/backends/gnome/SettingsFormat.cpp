/*
 * Turns a property map into line-based text and back. A fixed header line comes first, then one
 * line per entry with the escaped key, a type name and the value, split by tabs. Tabs and newlines
 * inside keys and strings are escaped, so the reader can split on the raw ones. typed and
 * read_value have to agree on type names and number forms, or a saved file will not load. Parsing
 * is all or nothing: one bad line gives an error text and no map.
 */
#include "backends/gnome/SettingsFormat.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace platform::gnome {

using foundation::PropertyMap;
using foundation::PropertyValue;

namespace {

// Compared as a whole line when reading, so changing this text makes files written before the
// change unreadable.
constexpr const char* kHeader = "vorta-settings 1";

void escape_into(std::string& out, const std::string& text) {
  static const char* hex = "0123456789abcdef";
  // The bytes are taken as unsigned: as signed values, UTF-8 bytes above 0x7f would be negative,
  // pass the control character test and index outside the hex table.
  for (unsigned char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Byte 0x1f is written as \x1f: 0x1f >> 4 is 1 and 0x1f & 15 is 15, the digit f.
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
}

bool unescape(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash at the very end has nothing to escape, so the text is refused.
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'x': {
        // i stands on the x, so the digits are at i + 1 and i + 2. In the four-character text
        // \x1f, i is 1 and 3 is still inside.
        if (i + 2 >= text.size()) return false;
        unsigned value = 0;
        const auto* first = text.data() + i + 1;
        auto [p, ec] = std::from_chars(first, first + 2, value, 16);
        // from_chars stops without an error after the 1 in \x1g; comparing p makes sure that both
        // digits were used.
        if (ec != std::errc() || p != first + 2) return false;
        out += static_cast<char>(value);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

template <class N>
std::string number(N n) {
  char buffer[64];
  // Without a format, to_chars ignores the locale and writes the shortest text that reads back as
  // the same double. 64 characters are ample for the types used here.
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
  return std::string(buffer, p);
}

template <class N>
bool read_number(const std::string& text, N& n) {
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be used up: "12a" reads as 12 without an error but is refused, as is a
  // number too large for N.
  return ec == std::errc() && p == text.data() + text.size();
}

// type points to a string literal, so nothing has to free it or keep it alive.
struct Typed {
  const char* type;
  std::string value;
};

Typed typed(const PropertyValue& v) {
  struct Visitor {
    Typed operator()(std::monostate) const { return {"empty", ""}; }
    Typed operator()(bool b) const { return {"bool", b ? "1" : "0"}; }
    Typed operator()(std::int32_t n) const { return {"i32", number(n)}; }
    Typed operator()(std::uint32_t n) const { return {"u32", number(n)}; }
    Typed operator()(std::int64_t n) const { return {"i64", number(n)}; }
    Typed operator()(std::uint64_t n) const { return {"u64", number(n)}; }
    Typed operator()(double d) const { return {"f64", number(d)}; }
    Typed operator()(const std::string& s) const {
      std::string e;
      escape_into(e, s);
      return {"str", e};
    }
    Typed operator()(const foundation::DateTime& d) const {
      // Written in nanoseconds whatever the tick of the system clock, so the text does not depend
      // on the library's clock resolution.
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d.utc.time_since_epoch()).count();
      return {"datetime", number(static_cast<std::int64_t>(ns)) + " " + number(d.offset.count())};
    }
    Typed operator()(foundation::TimeSpan t) const { return {"timespan", number(t.count())}; }
  };
  return std::visit(Visitor{}, v);
}

bool read_value(const std::string& type, const std::string& text, PropertyValue& out) {
  if (type == "empty") {
    if (!text.empty()) return false;
    out = std::monostate{};
  } else if (type == "bool") {
    if (text != "0" && text != "1") return false;
    out = text == "1";
  } else if (type == "i32") {
    std::int32_t n;
    if (!read_number(text, n)) return false;
    out = n;
  } else if (type == "u32") {
    std::uint32_t n;
    if (!read_number(text, n)) return false;
    out = n;
  } else if (type == "i64") {
    std::int64_t n;
    if (!read_number(text, n)) return false;
    out = n;
  } else if (type == "u64") {
    std::uint64_t n;
    if (!read_number(text, n)) return false;
    out = n;
  } else if (type == "f64") {
    double d;
    if (!read_number(text, d)) return false;
    out = d;
  } else if (type == "str") {
    std::string s;
    if (!unescape(text, s)) return false;
    out = std::move(s);
  } else if (type == "datetime") {
    // "1000000000 60" is one second after the clock's epoch with an offset of 60 minutes. The
    // split is at the first space; a second space would make the offset unreadable.
    const auto space = text.find(' ');
    if (space == std::string::npos) return false;
    std::int64_t ns;
    std::int64_t minutes;
    if (!read_number(text.substr(0, space), ns) || !read_number(text.substr(space + 1), minutes))
      return false;
    foundation::DateTime d;
    d.utc = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(ns)));
    d.offset = std::chrono::minutes(minutes);
    out = d;
  } else if (type == "timespan") {
    std::int64_t ticks;
    if (!read_number(text, ticks)) return false;
    out = foundation::TimeSpan(ticks);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string format_settings(const PropertyMap& values) {
  std::string out = kHeader;
  out += '\n';
  for (const auto& [key, value] : values) {
    escape_into(out, key);
    const Typed t = typed(value);
    out += '\t';
    out += t.type;
    out += '\t';
    out += t.value;
    out += '\n';
  }
  return out;
}

std::optional<PropertyMap> parse_settings(const std::string& text, std::string& error) {
  PropertyMap values;
  std::size_t pos = 0;
  std::size_t line_number = 0;
  bool header = false;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // The writer ends every line with a newline, so a last line without one was cut short. It is
    // refused even if it would parse: 1234 cut to 12 is still a number.
    if (end == std::string::npos) {
      error = "the last line is cut off";
      return std::nullopt;
    }
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    if (!header) {
      if (line != kHeader) {
        error = "not a settings file (line 1)";
        return std::nullopt;
      }
      header = true;
      continue;
    }
    const auto tab1 = line.find('\t');
    // Without a first tab, tab2 is npos as well, so one test below covers both. A third tab is not
    // looked for and stays part of the value.
    const auto tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
    std::string key;
    PropertyValue value;
    // The tab test has to come first, as the substr calls after it rely on both positions.
    if (tab2 == std::string::npos || !unescape(line.substr(0, tab1), key) ||
        !read_value(line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1), value)) {
      error = "unreadable entry on line " + std::to_string(line_number);
      return std::nullopt;
    }
    // If a key occurs twice, the later line wins.
    values[key] = std::move(value);
  }
  // Reached just for empty text, because a first line either sets header or ends the parse.
  if (!header) {
    error = "the file is empty";
    return std::nullopt;
  }
  return values;
}

}  // namespace platform::gnome
