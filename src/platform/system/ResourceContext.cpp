/*
 * Hands each caller a new context without qualifiers; none is shared.
 */
#include "platform/system/ResourceContext.h"

namespace platform::system {

std::shared_ptr<ResourceContext> ResourceContext::GetForCurrentView() {
  return std::make_shared<ResourceContext>();
}

}  // namespace platform::system
