#pragma once

#include <string>

namespace platform::system {

// The device's advertising identifier (through IAdvertisingService); the
// empty text when no such service is installed. May throw
// foundation::PlatformError when the identifier cannot be read.
class AdvertisingManager {
 public:
  AdvertisingManager() = delete;
  static std::string AdvertisingId();
};

}  // namespace platform::system
