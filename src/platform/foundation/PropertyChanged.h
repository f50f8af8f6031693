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
  // A name whose text never changes at its address (a literal).
  struct FixedName {
    const char* name;
  };

  // From a name that never changes at its address: a subscriber that hears the same name again and
  // again may look it up by its address alone. (A name from any other text has no address.)
  explicit PropertyChangedEventArgs(FixedName name) : name_(name.name), origin_(name.name) {}
  const std::string& PropertyName() const { return name_; }
  // The address of a fixed name, or null.
  const char* Origin() const { return origin_; }

 private:
  std::string name_;
  const char* origin_ = nullptr;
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
