#pragma once

#include <cstdint>

#include "platform/xaml/DependencyObject.h"

namespace platform::xaml {

// A walk over the visual tree: an element's children in order (a list view's scroll viewer, a panel's
// children, a content control's content). Objects that are not elements have no children.
class VisualTreeHelper {
 public:
  static std::int32_t GetChildrenCount(const DependencyObjectPtr& reference);
  // Throws std::out_of_range for an index outside 0..count-1.
  static DependencyObjectPtr GetChild(const DependencyObjectPtr& reference, std::int32_t childIndex);
  // The visual parent, or none.
  static DependencyObjectPtr GetParent(const DependencyObjectPtr& reference);
};

}  // namespace platform::xaml
