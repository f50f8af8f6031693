/*
 * Maps each error code to a fixed lowercase phrase with static lifetime, so callers never free it.
 */
#include "platform/foundation/PlatformError.h"

namespace platform::foundation {

const char* to_string(ErrorCode code) {
  switch (code) {
    case ErrorCode::Fail:
      return "failure";
    case ErrorCode::InvalidArgument:
      return "invalid argument";
    case ErrorCode::NotFound:
      return "not found";
    case ErrorCode::AccessDenied:
      return "access denied";
    case ErrorCode::NotSupported:
      return "not supported";
    case ErrorCode::InvalidOperation:
      return "invalid operation";
    case ErrorCode::NetworkError:
      return "network error";
    case ErrorCode::Cancelled:
      return "cancelled";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; it reads the same as
  // Fail.
  return "failure";
}

}  // namespace platform::foundation
