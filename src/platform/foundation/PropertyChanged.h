#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/foundation/Event.h"
#include "platform/foundation/Object.h"

namespace platform::foundation {

class PropertyChangedEventArgs {
 public:
  explicit PropertyChangedEventArgs(std::string name) : name_(std::move(name)) {}
  const std::string& PropertyName() const { return name_; }

 private:
  std::string name_;
};

// sender: the object whose property changed (identity only; may be any Object).
using PropertyChangedEventHandler = std::function<void(Object* sender, const PropertyChangedEventArgs& e)>;

// The data-binding interface: an object that announces its property changes.
class INotifyPropertyChanged {
 public:
  virtual ~INotifyPropertyChanged() = default;
  virtual event_token PropertyChanged(const PropertyChangedEventHandler& handler) = 0;
  virtual void PropertyChanged(event_token token) = 0;
};

}  // namespace platform::foundation
