/*
 * Turns errno values and GIO errors into PlatformError objects whose text names the path in a
 * displayable form. Both routes choose an ErrorCode through a switch and build the message with
 * display_path; the *_failure variants wrap the same object in an exception_ptr, for callers that
 * pass a failure on instead of throwing it. Codes without a case become Fail, so only the message
 * then tells such failures apart.
 */
#include "backends/gnome/StorageErrors.h"

#include <cerrno>

#include "backends/gnome/GlibHandles.h"

namespace platform::gnome {

using foundation::ErrorCode;
using foundation::PlatformError;

namespace {

bool filenames_are_utf8() {
  static const bool utf8 = [] {
    const gchar** charsets = nullptr;
    return g_get_filename_charsets(&charsets) != FALSE;
  }();
  return utf8;
}

ErrorCode code_for_gio(const GError* error) {
  // Codes are numbered per domain, so the same number from another domain would mean something
  // else.
  if (!error || error->domain != G_IO_ERROR) return ErrorCode::Fail;
  switch (error->code) {
    case G_IO_ERROR_NOT_FOUND:
      return ErrorCode::NotFound;
    case G_IO_ERROR_PERMISSION_DENIED:
      return ErrorCode::AccessDenied;
    case G_IO_ERROR_NOT_SUPPORTED:
      return ErrorCode::NotSupported;
    case G_IO_ERROR_CANCELLED:
      return ErrorCode::Cancelled;
    case G_IO_ERROR_INVALID_ARGUMENT:
    case G_IO_ERROR_INVALID_FILENAME:
      return ErrorCode::InvalidArgument;
    default:
      return ErrorCode::Fail;
  }
}

}  // namespace

bool is_readable_name(std::string_view name) {
  // The view need not end in a null byte, as its length is passed; a null byte inside it makes the
  // validation fail.
  return filenames_are_utf8() && g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr);
}

std::string display_path(const std::string& path) {
  if (is_readable_name(path)) return path;
  return take_text(g_filename_display_name(path.c_str()));
}

std::string display_file_name(const std::string& name) {
  return display_path(name);
}

ErrorCode code_for_errno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ErrorCode::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorCode::AccessDenied;
    case ENOTSUP:
      return ErrorCode::NotSupported;
    case EINVAL:
    case ENAMETOOLONG:
      return ErrorCode::InvalidArgument;
    default:
      return ErrorCode::Fail;
  }
}

PlatformError errno_error(int err, const std::string& path) {
  return PlatformError(code_for_errno(err), std::string(g_strerror(err)) + ": " + display_path(path));
}

std::exception_ptr errno_failure(int err, const std::string& path) {
  return std::make_exception_ptr(errno_error(err, path));
}

PlatformError gio_error(const GError* error, const std::string& path) {
  std::string message = error && error->message ? error->message : "unknown failure";
  const std::string shown = display_path(path);
  // For /x/y, "Disk full" becomes "Disk full: /x/y". An empty path is found in every message and
  // adds nothing.
  if (message.find(shown) == std::string::npos) message += ": " + shown;
  return PlatformError(code_for_gio(error), message);
}

std::exception_ptr gio_failure(const GError* error, const std::string& path) {
  return std::make_exception_ptr(gio_error(error, path));
}

}  // namespace platform::gnome
