#pragma once

#include <exception>
#include <functional>
#include <string>

namespace platform::foundation {

// The one place where a failure that nobody catches ends up (a fire-and-forget
// method, an event handler on the UI thread). The default handler writes one
// line to stderr; the application keeps running.
using UnhandledFailureHandler = std::function<void(std::exception_ptr)>;

void report_unhandled_failure(std::exception_ptr error) noexcept;

// Installs a handler and returns the previous one (an empty handler restores
// the default).
UnhandledFailureHandler set_unhandled_failure_handler(UnhandledFailureHandler handler);

// The message of an exception_ptr, for logs and tests.
std::string describe_failure(std::exception_ptr error);

}  // namespace platform::foundation
