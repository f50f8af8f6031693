#pragma once

#include <cstdint>

#include "platform/foundation/Object.h"

namespace platform::xaml {

// The markup's connection to its component (the page): while the markup loads, the loader calls
// Connect once for each element with a connection id, in document order; a template calls it again
// for its ids every time it builds a copy.
class IComponentConnector {
 public:
  virtual ~IComponentConnector() = default;
  virtual void Connect(std::int32_t connectionId, const foundation::ObjectPtr& target) = 0;
};

}  // namespace platform::xaml
