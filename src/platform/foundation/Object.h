#pragma once

#include <memory>
#include <string>

namespace platform::foundation {

// The root of every platform and system object that is passed around by
// reference (items, elements, collections). Objects are held in shared_ptrs
// and compared by identity.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // The type's full name as markup and type information know it.
  virtual std::string GetRuntimeClassName() const { return "Object"; }
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace platform::foundation
