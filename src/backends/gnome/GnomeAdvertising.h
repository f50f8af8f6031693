#pragma once

#include <string>

#include "platform/system/IAdvertisingService.h"

namespace platform::gnome {

// This desktop has no advertising identifier: it is the empty text.
class GnomeAdvertising final : public system::IAdvertisingService {
 public:
  std::string advertising_id() override { return {}; }
};

}  // namespace platform::gnome
