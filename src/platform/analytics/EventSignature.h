#pragma once

#include <string>
#include <string_view>

namespace platform::analytics {

// The signature an analytics event carries in place of the developer secret:
// HMAC-SHA256 of the request body keyed with the secret, in lower-case
// hexadecimal. The key material is wiped after use.
std::string event_signature(std::string_view secret, std::string_view body);

}  // namespace platform::analytics
