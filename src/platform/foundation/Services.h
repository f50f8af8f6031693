#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform::foundation {

// The one installed set of platform services, as a runtime would hold them.
// The platform's statics (KnownFolders, Launcher, ApplicationData::Current(),
// ...) resolve through it. Services are keyed by their interface type.
//
// The executable installs the real backend at start; a test installs fakes
// with a ServicesGuard and gets a fresh world per test.
class Services {
 public:
  template <class I>
  static std::shared_ptr<I> find() {
    return std::static_pointer_cast<I>(find_raw(typeid(I)));
  }

  template <class I>
  static I& get() {
    auto p = find<I>();
    if (!p) throw std::logic_error(std::string("platform service not installed: ") + typeid(I).name());
    return *p;
  }

  template <class I>
  static void set(std::shared_ptr<I> service) {
    set_raw(typeid(I), std::static_pointer_cast<void>(std::move(service)));
  }

 private:
  friend class ServicesGuard;
  static std::shared_ptr<void> find_raw(const std::type_info& type);
  static void set_raw(const std::type_info& type, std::shared_ptr<void> service);
};

// Installs a fresh, empty set of services for its lifetime and restores the
// previous set afterwards. Services are released in the reverse order of
// their installation.
class ServicesGuard {
 public:
  ServicesGuard();
  ~ServicesGuard();
  ServicesGuard(const ServicesGuard&) = delete;
  ServicesGuard& operator=(const ServicesGuard&) = delete;

  template <class I>
  ServicesGuard& set(std::shared_ptr<I> service) {
    Services::set<I>(std::move(service));
    return *this;
  }

 private:
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> saved_;
};

}  // namespace platform::foundation
