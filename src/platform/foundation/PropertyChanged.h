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

  // From a name the sender keeps (its address is known, but a buffer may be written again).
  explicit PropertyChangedEventArgs(const char* name) : name_(name), origin_(name) {}
  // From a name that never changes at its address: a subscriber that hears the same name again and
  // again may look it up by its address alone.
  explicit PropertyChangedEventArgs(FixedName name) : name_(name.name), origin_(name.name), fixed_(true) {}
  const std::string& PropertyName() const { return name_; }
  // The address the name was made from, or null; whether the text there never changes.
  const char* Origin() const { return origin_; }
  bool OriginFixed() const { return fixed_; }

 private:
  std::string name_;
  const char* origin_ = nullptr;
  bool fixed_ = false;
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
