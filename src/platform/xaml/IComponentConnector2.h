#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/Object.h"
#include "platform/xaml/IComponentConnector.h"

namespace platform::xaml {

// The compiled-binding connection of a component (this platform has no compiled bindings; the loader
// never asks).
class IComponentConnector2 {
 public:
  virtual ~IComponentConnector2() = default;
  virtual std::shared_ptr<IComponentConnector> GetBindingConnector(std::int32_t connectionId,
                                                                   const foundation::ObjectPtr& target) = 0;
};

}  // namespace platform::xaml
