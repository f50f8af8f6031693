#pragma once

#include <functional>

#include "platform/xaml/LaunchActivatedEventArgs.h"

namespace platform::xaml {

// The platform service that runs the UI (the real backend: the GTK application and its main loop).
// Application::Start hands it the start-up; without a host, Start runs headless (see Application).
class IApplicationHost {
 public:
  virtual ~IApplicationHost() = default;
  // Runs the UI until the application ends. Calls create() once on the UI thread when the platform is
  // ready, then launches the created application with Application::Launch (and later Suspend).
  virtual void Run(const std::function<void()>& create) = 0;
};

}  // namespace platform::xaml
