/*
 * Carries one suspending operation to the event's handlers. They get it as const, yet can still
 * take deferrals, because the pending count sits behind a pointer that copies share.
 */
#pragma once

#include <functional>

#include "platform/foundation/Object.h"
#include "platform/xaml/SuspendingOperation.h"

namespace platform::xaml {

// The arguments of the application's Suspending event:
//   e.SuspendingOperation().GetDeferral().Complete();
class SuspendingEventArgs {
 public:
  const xaml::SuspendingOperation& SuspendingOperation() const { return operation_; }

 private:
  xaml::SuspendingOperation operation_;
};

using SuspendingEventHandler =
    std::function<void(const foundation::ObjectPtr& sender, const SuspendingEventArgs& e)>;

}  // namespace platform::xaml
