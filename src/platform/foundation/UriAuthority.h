#pragma once

#include <cstdint>
#include <string_view>

namespace platform::foundation {

// The authority of a URI ("user-information@host:port", what follows "//" up
// to the path), split and checked. Uri and the HTTP layer's address share it.
//
// The user information is what comes before the last "@". The host is either
// a name of letters, digits, "-._~!$&'()*+,;=", bytes above 127 and "%"
// escapes of two hexadecimal digits, or an address literal in brackets
// ("[::1]": hexadecimal digits, ':' and '.'). A written port is a number of
// at most five digits up to 65535. An empty host and an empty port ("host:")
// pass: whether a host is needed is the caller's to decide.
//
// The parts are views into the text given to Split(), kept as written.
struct UriAuthority {
  // Without its "@"; empty when there is none.
  std::string_view UserInfo;
  // An address literal keeps its brackets.
  std::string_view Host;
  // The written port, or -1.
  std::int32_t Port = -1;
  // Why the text is no authority ("bad host", "bad port", ...), or null.
  const char* Fault = nullptr;

  static UriAuthority Split(std::string_view authority);
};

}  // namespace platform::foundation
