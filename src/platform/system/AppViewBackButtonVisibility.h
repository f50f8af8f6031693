/*
 * The two states of the view's back button; value-initializing gives Visible.
 */
#pragma once

namespace platform::system {

enum class AppViewBackButtonVisibility { Visible = 0, Collapsed = 1 };

}  // namespace platform::system
