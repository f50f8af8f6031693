#pragma once

// Sets or unsets an environment variable for a scope and restores it after;
// the program reads the locale variables again at both ends.

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system/LocaleEnvironment.h"

namespace test_env {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
    platform::system::LocaleEnvironment::Reload();
  }
  ~ScopedEnv() {
    if (previous_) {
      ::setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
    platform::system::LocaleEnvironment::Reload();
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// The shipped resources: VORTA_RESOURCE_DIR as ctest sets it, else the source
// tree's folder the build names.
inline const char* shipped_resource_dir() {
  if (const char* env = std::getenv("VORTA_RESOURCE_DIR"); env && *env) return env;
  return VORTA_TEST_RESOURCE_DIR;
}

}  // namespace test_env
