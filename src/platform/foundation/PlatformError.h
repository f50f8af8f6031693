#pragma once

#include <stdexcept>
#include <string>

namespace platform::foundation {

// A failure reported by the platform (file not found, access denied, ...).
enum class ErrorCode {
  Fail,
  InvalidArgument,
  NotFound,
  AccessDenied,
  NotSupported,
  InvalidOperation,
  NetworkError,
  Cancelled,
};

const char* to_string(ErrorCode code);

class PlatformError : public std::runtime_error {
 public:
  PlatformError(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

}  // namespace platform::foundation
