#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::system {

// The environment variables that choose the user's culture, the language of
// the texts and the resource folder, read once and then kept: the current
// culture and the texts are looked up for every text the program makes, and a
// program's environment does not change under it. Code that changes one of
// these variables while the program runs (a test) calls Reload() for the
// change to take effect.
struct LocaleEnvironment {
  // Each value is empty when the variable is unset.
  std::string lc_all;
  std::string lc_numeric;
  std::string lc_messages;
  std::string lang;
  std::string resource_dir;  // VORTA_RESOURCE_DIR

  // The values as last read; the first call reads them.
  static std::shared_ptr<const LocaleEnvironment> Get();
  // Reads the variables again.
  static void Reload();
};

// A number that changes whenever what Culture::Current() or
// ResourceLoader::GetForCurrentView() give may have changed: at a Reload, a
// culture override's start and end, and when the resource folder or the
// loaders' cache change. What was worked out for one value stays right while
// the number stays the same.
std::uint64_t current_view_generation();
void advance_current_view_generation();

}  // namespace platform::system
