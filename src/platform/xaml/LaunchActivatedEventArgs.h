#pragma once

#include <string>
#include <utility>

namespace platform::xaml {

// What a launch brings: whether it is a prelaunch (the platform starts the application ahead of the
// user, without showing it) and the launch's argument text.
class LaunchActivatedEventArgs {
 public:
  LaunchActivatedEventArgs() = default;
  LaunchActivatedEventArgs(bool prelaunch, std::string arguments)
      : prelaunch_(prelaunch), arguments_(std::move(arguments)) {}
  bool PrelaunchActivated() const { return prelaunch_; }
  const std::string& Arguments() const { return arguments_; }

 private:
  bool prelaunch_ = false;
  std::string arguments_;
};

}  // namespace platform::xaml
