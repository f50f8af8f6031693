/*
 * Two-state visibility in which zero, the value-initialised state, means Visible.
 */
#pragma once

namespace platform::xaml {

enum class Visibility { Visible = 0, Collapsed = 1 };

}  // namespace platform::xaml
