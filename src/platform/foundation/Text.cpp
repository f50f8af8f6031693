/*
 * Counts, cuts and converts text between UTF-8 and UTF-16 units. The functions that read UTF-8
 * walk forward through decode(), which tells how many bytes to skip and which code point they
 * hold, so they agree on where characters begin and what an invalid byte is worth. to_utf8() goes
 * the other way and handles surrogates itself. No state is shared between calls.
 */
#include "platform/foundation/Text.h"

#include <cstdint>

namespace platform::foundation {

namespace {

struct Decoded {
  std::size_t bytes;    // length of the sequence in text (1 for an invalid byte)
  char32_t code_point;  // U+FFFD for an invalid byte
};

// Decodes the character that starts at text[i]. A byte that does not start a
// valid, shortest-form sequence of a scalar value is one invalid byte.
Decoded decode(std::string_view text, std::size_t i) {
  // The read is unchecked: i must be below text.size().
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return {1, b0};
  std::size_t len;
  char32_t cp;
  // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is refused
  // as overlong.
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {1, 0xFFFD};
  }
  if (i + len > text.size()) return {1, 0xFFFD};
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    // One byte is skipped, not k, so the bytes after a bad lead are decoded again: E2 82 41 gives
    // U+FFFD, U+FFFD, 'A'.
    if ((b & 0xC0) != 0x80) return {1, 0xFFFD};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {1, 0xFFFD};
  return {len, cp};
}

std::size_t units_of(char32_t cp) {
  return cp >= 0x10000 ? 2 : 1;
}

}  // namespace

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = decode(text, i);
    units += units_of(d.code_point);
    i += d.bytes;
  }
  return units;
}

std::string utf16_prefix(std::string_view text, std::size_t max_units) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto d = decode(text, i);
    const auto u = units_of(d.code_point);
    // Stops at the first character that does not fit, even if a narrower one follows: with
    // max_units 2, "a" and U+1F600 need 1 + 2 units, so "a" is returned.
    if (units + u > max_units) break;
    units += u;
    i += d.bytes;
  }
  return std::string(text.substr(0, i));
}

bool utf16_ends_with(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  const std::size_t start = text.size() - suffix.size();
  if (text.substr(start) != suffix) return false;
  // The match must begin where a character of text begins.
  std::size_t i = 0;
  while (i < start) i += decode(text, i).bytes;
  // The walk overshoots when the match begins inside a character: for C3 A9 with suffix A9, start
  // is 1 but i jumps from 0 to 2. An empty suffix matches.
  return i == start;
}

std::u16string to_utf16(std::string_view text) {
  std::u16string out;
  // Enough for the whole result: one to three bytes give one unit, four bytes give two.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto d = decode(text, i);
    if (d.code_point >= 0x10000) {
      // U+1F600 leaves v = 0xF600, which gives the pair D83D DE00.
      const char32_t v = d.code_point - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(d.code_point));
    }
    i += d.bytes;
  }
  return out;
}

std::string to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra ++i then skips the low half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace platform::foundation
