#pragma once

#include <memory>

namespace platform::xaml {

// A promise to finish the suspension: Complete() tells the platform it may suspend now. Copies share
// one state.
class SuspendingDeferral {
 public:
  explicit SuspendingDeferral(std::shared_ptr<int> pending) : pending_(std::move(pending)) {}
  void Complete() const {
    if (!*completed_) {
      *completed_ = true;
      --*pending_;
    }
  }

 private:
  std::shared_ptr<int> pending_;
  std::shared_ptr<bool> completed_ = std::make_shared<bool>(false);
};

}  // namespace platform::xaml
