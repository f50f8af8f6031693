#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::foundation {

// A span of time in 100-nanosecond ticks.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// A point in time together with the time-zone offset it was taken in.
struct DateTime {
  std::chrono::system_clock::time_point utc{};
  std::chrono::minutes offset{0};
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// A boxed value of a property store or a settings container. Empty
// (monostate) stands for an entry without a value.
using PropertyValue = std::variant<std::monostate, bool, std::int32_t, std::uint32_t, std::int64_t,
                                   std::uint64_t, double, std::string, DateTime, TimeSpan>;

// A map from property name to value, as a property store returns it. A null
// PropertyMapPtr stands for "no map".
using PropertyMap = std::map<std::string, PropertyValue>;
using PropertyMapPtr = std::shared_ptr<PropertyMap>;

}  // namespace platform::foundation
