#pragma once

namespace platform::system {

// The arguments of a system back request. Handled = true tells the platform
// that the application took the request, so its own back action is skipped.
class BackRequestedEventArgs {
 public:
  bool Handled() const { return handled_; }
  void Handled(bool value) { handled_ = value; }

 private:
  bool handled_ = false;
};

}  // namespace platform::system
