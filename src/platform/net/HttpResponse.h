#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/IInputStream.h"

namespace platform::net {

// A response whose headers have arrived. Content reads the body as it
// arrives; it is never null.
struct HttpResponse {
  std::uint16_t StatusCode = 0;
  std::string ReasonPhrase;
  std::vector<std::pair<std::string, std::string>> Headers;
  IInputStreamPtr Content;

  // 200 to 299.
  bool IsSuccessStatusCode() const { return StatusCode >= 200 && StatusCode <= 299; }
};

}  // namespace platform::net
