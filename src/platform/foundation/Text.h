#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts are UTF-8 std::strings. Where the system counts or cuts texts, it does
// so in UTF-16 code units, as the platform's native strings do. These helpers
// count and cut a UTF-8 text in those units without ever splitting a
// character: a character outside the basic plane takes two units (a surrogate
// pair) and is kept or dropped whole.
//
// A byte that is not part of a valid UTF-8 sequence counts as one unit (the
// replacement character it would decode to) and is kept as it is.

namespace platform::foundation {

// The number of UTF-16 code units of text.
std::size_t utf16_length(std::string_view text);

// The longest prefix of text that takes at most max_units UTF-16 code units.
std::string utf16_prefix(std::string_view text, std::size_t max_units);

// Whether text ends with suffix, unit for unit and case-sensitive. The match
// starts on a character boundary of text.
bool utf16_ends_with(std::string_view text, std::string_view suffix);

// Conversions between UTF-8 and UTF-16 (invalid bytes become U+FFFD).
std::u16string to_utf16(std::string_view text);
std::string to_utf8(std::u16string_view text);

}  // namespace platform::foundation
