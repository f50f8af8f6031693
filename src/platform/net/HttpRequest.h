#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::net {

// One HTTP request as the transport sends it. Address is an absolute http or
// https address (HttpAddress checks it). A request with a Body sends it with
// the given ContentType.
struct HttpRequest {
  std::string Method = "GET";
  std::string Address;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string ContentType;
  std::vector<std::uint8_t> Body;
};

}  // namespace platform::net
