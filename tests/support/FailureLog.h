#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/UnhandledFailure.h"

namespace test_support {

// Records the failures that reach the platform's unhandled-failure hook (the
// failures that leave fire-and-forget operations) while it lives, then puts
// the previous handler back.
class FailureLog {
 public:
  FailureLog()
      : previous_(platform::foundation::set_unhandled_failure_handler([this](std::exception_ptr e) {
          messages.push_back(platform::foundation::describe_failure(e));
        })) {}
  ~FailureLog() { platform::foundation::set_unhandled_failure_handler(std::move(previous_)); }
  FailureLog(const FailureLog&) = delete;
  FailureLog& operator=(const FailureLog&) = delete;

  std::vector<std::string> messages;

 private:
  platform::foundation::UnhandledFailureHandler previous_;
};

}  // namespace test_support
