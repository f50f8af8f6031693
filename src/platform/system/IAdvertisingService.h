#pragma once

#include <string>

namespace platform::system {

// The device's advertising identifier. Optional: without it installed the
// identifier is the empty text, as on this platform.
class IAdvertisingService {
 public:
  virtual ~IAdvertisingService() = default;
  // May throw foundation::PlatformError when the identifier cannot be read.
  virtual std::string advertising_id() = 0;
};

}  // namespace platform::system
