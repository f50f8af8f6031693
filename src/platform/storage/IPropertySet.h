#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/foundation/PropertyValue.h"

namespace platform::storage {

// A map from key to property value, as a settings container holds it. The
// local settings of the application are one (ApplicationData); a backend may
// persist every change.
//
// All calls are made on the UI thread.
class IPropertySet {
 public:
  virtual ~IPropertySet() = default;

  virtual bool HasKey(const std::string& key) const = 0;
  // The value under key; throws foundation::PlatformError(NotFound) when the
  // key is absent. An entry may hold the empty value (std::monostate).
  virtual foundation::PropertyValue Lookup(const std::string& key) const = 0;
  // Adds or replaces the value under key; true when an earlier value was
  // replaced. Throws foundation::PlatformError when the change cannot be kept.
  virtual bool Insert(const std::string& key, foundation::PropertyValue value) = 0;
  // Removes the entry under key; an absent key is not an error.
  virtual void Remove(const std::string& key) = 0;
  virtual std::size_t Size() const = 0;
};

using IPropertySetPtr = std::shared_ptr<IPropertySet>;

}  // namespace platform::storage
