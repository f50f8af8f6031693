#pragma once

#include <memory>

#include "platform/xaml/SuspendingDeferral.h"

namespace platform::xaml {

// The suspension in progress. Each GetDeferral asks the platform to wait until that deferral is
// completed.
class SuspendingOperation {
 public:
  SuspendingDeferral GetDeferral() const {
    ++*pending_;
    return SuspendingDeferral(pending_);
  }
  // The number of deferrals taken and not completed yet.
  int PendingDeferrals() const { return *pending_; }

 private:
  std::shared_ptr<int> pending_ = std::make_shared<int>(0);
};

}  // namespace platform::xaml
