#pragma once

#include <memory>
#include <string>

#include "backends/fake/FakeWorldLog.h"
#include "platform/system/IAdvertisingService.h"

namespace platform::fake {

// The advertising identifier of the fake world: id, or a failure when fail is set.
class FakeAdvertisingService final : public system::IAdvertisingService {
 public:
  explicit FakeAdvertisingService(std::shared_ptr<FakeWorldLog> log) : log_(std::move(log)) {}
  std::string advertising_id() override;

  std::string id;
  bool fail = false;

 private:
  std::shared_ptr<FakeWorldLog> log_;
};

}  // namespace platform::fake
