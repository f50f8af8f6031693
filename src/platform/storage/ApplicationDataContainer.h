#pragma once

#include <memory>
#include <utility>

#include "platform/storage/IPropertySet.h"

namespace platform::storage {

// A settings container; Values() is its persistent map of property values.
class ApplicationDataContainer {
 public:
  explicit ApplicationDataContainer(IPropertySetPtr values) : values_(std::move(values)) {}
  const IPropertySetPtr& Values() const { return values_; }

 private:
  IPropertySetPtr values_;
};

using ApplicationDataContainerPtr = std::shared_ptr<ApplicationDataContainer>;

}  // namespace platform::storage
