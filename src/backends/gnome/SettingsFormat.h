#pragma once

#include <optional>
#include <string>

#include "platform/foundation/PropertyValue.h"

namespace platform::gnome {

// The text form of a settings file: a first line "vorta-settings 1", then one
// entry a line: key, a tab, the value's type, a tab, the value.
//
//   types   empty bool i32 u32 i64 u64 f64 str datetime timespan
//   values  bool: 0 or 1; numbers in decimal (f64 in its shortest exact form);
//           datetime: nanoseconds since 1970 (UTC), a space, offset minutes;
//           timespan: 100-nanosecond ticks
//
// Keys and strings escape backslash, tab, line breaks and other control
// characters (\\, \t, \n, \r, \xHH); all other bytes stand as they are.
std::string format_settings(const foundation::PropertyMap& values);

// The entries of a settings text, or nothing (with the reason in error) when
// the text is not such a file.
std::optional<foundation::PropertyMap> parse_settings(const std::string& text, std::string& error);

}  // namespace platform::gnome
