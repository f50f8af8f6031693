/*
 * Keeps one shared snapshot of the locale variables and the resource folder, read at the first
 * Get() and replaced whole by Reload(). Callers hold it through a shared_ptr, so a snapshot taken
 * before a Reload keeps its old values. A separate atomic counter tells caches when to look again.
 */
#include "platform/system/LocaleEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace platform::system {

namespace {

std::atomic<std::uint64_t> generation{1};

std::mutex& lock() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const LocaleEnvironment>& slot() {
  static std::shared_ptr<const LocaleEnvironment> current;
  return current;
}

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::shared_ptr<const LocaleEnvironment> read() {
  auto values = std::make_shared<LocaleEnvironment>();
  values->lc_all = variable("LC_ALL");
  values->lc_numeric = variable("LC_NUMERIC");
  values->lc_messages = variable("LC_MESSAGES");
  values->lang = variable("LANG");
  values->resource_dir = variable("VORTA_RESOURCE_DIR");
  return values;
}

}  // namespace

std::shared_ptr<const LocaleEnvironment> LocaleEnvironment::Get() {
  std::lock_guard guard(lock());
  if (!slot()) slot() = read();
  return slot();
}

void LocaleEnvironment::Reload() {
  auto values = read();
  {
    std::lock_guard guard(lock());
    slot() = std::move(values);
  }
  // Advanced only after the new values are in place: the other way round, a reader could store a
  // result from the old values under the new number.
  advance_current_view_generation();
}

std::uint64_t current_view_generation() {
  return generation.load(std::memory_order_acquire);
}

void advance_current_view_generation() {
  generation.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace platform::system
