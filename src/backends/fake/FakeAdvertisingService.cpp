/*
 * Logs the read before looking at the fail flag, so refused reads appear in the log as well as
 * answered ones.
 */
#include "backends/fake/FakeAdvertisingService.h"

#include "platform/foundation/PlatformError.h"

namespace platform::fake {

std::string FakeAdvertisingService::advertising_id() {
  log_->add({FakeWorldCall::Kind::AdvertisingId});
  if (fail)
    throw foundation::PlatformError(foundation::ErrorCode::AccessDenied,
                                    "access denied: the advertising identifier cannot be read");
  return id;
}

}  // namespace platform::fake
