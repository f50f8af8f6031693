#pragma once

#include <gio/gio.h>

#include <exception>
#include <string>
#include <string_view>

#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

// A readable form of a path whose bytes may not be UTF-8 (for messages and
// names shown to the user; the bytes themselves stay in the path).
std::string display_path(const std::string& path);
// The readable form of one file name.
std::string display_file_name(const std::string& name);
// True when a name's bytes can be shown as they are.
bool is_readable_name(std::string_view name);

// "<system's text>: <path>", e.g. "Permission denied: /x/y".
foundation::PlatformError errno_error(int err, const std::string& path);
std::exception_ptr errno_failure(int err, const std::string& path);

// A GIO failure: its message, followed by the path unless the message already names it.
foundation::PlatformError gio_error(const GError* error, const std::string& path);
std::exception_ptr gio_failure(const GError* error, const std::string& path);

foundation::ErrorCode code_for_errno(int err);

}  // namespace platform::gnome
