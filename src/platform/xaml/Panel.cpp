/*
 * Looks up a panel's visual child, answering null past the end.
 */
#include "platform/xaml/Panel.h"

namespace platform::xaml {

UIElementPtr Panel::VisualChild(std::size_t index) const {
  return index < children_.Size() ? children_.GetAt(static_cast<std::uint32_t>(index)) : nullptr;
}

}  // namespace platform::xaml
