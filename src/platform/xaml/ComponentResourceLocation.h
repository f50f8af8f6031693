#pragma once

namespace platform::xaml {

// Where Application::LoadComponent looks for a markup file: the application's resources.
enum class ComponentResourceLocation { Application = 0, Nested = 1 };

}  // namespace platform::xaml
