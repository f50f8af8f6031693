#pragma once

namespace platform::xaml {

// What Application::Start hands its callback (nothing the application needs).
class ApplicationInitializationCallbackParams {};

}  // namespace platform::xaml
