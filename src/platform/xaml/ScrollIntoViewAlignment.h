#pragma once

namespace platform::xaml {

// Where ListView::ScrollIntoView puts the item: anywhere in view (Default) or at the leading (top) edge.
enum class ScrollIntoViewAlignment { Default = 0, Leading = 1 };

}  // namespace platform::xaml
