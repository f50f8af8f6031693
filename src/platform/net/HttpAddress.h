#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

// An absolute http or https address, checked and split into its parts.
//
// Accepted: scheme "http" or "https" (any letter case), "://", an optional
// user-information part ending in "@", a host (a name, an IPv4 address or an
// IPv6 literal in brackets; never empty), an optional port (at most 65535),
// then the path, query and fragment. The address is printable ASCII without
// blanks, and every "%" starts an escape of two hexadecimal digits.
class HttpAddress {
 public:
  static std::optional<HttpAddress> Parse(std::string_view text);

  // The text as given.
  const std::string& Text() const { return text_; }
  // Lower-cased: "http" or "https".
  const std::string& Scheme() const { return scheme_; }
  const std::string& Host() const { return host_; }
  // The port written in the address, or none.
  std::optional<std::uint16_t> Port() const { return port_; }
  // The path (at least "/") followed by the query with its "?", escaped as given.
  const std::string& PathAndQuery() const { return path_and_query_; }

  // The address for messages: scheme, host, port and path, without the user
  // information, the query and the fragment (any of which may carry a secret).
  std::string ForMessages() const;

 private:
  std::string text_;
  std::string scheme_;
  std::string host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
  std::string path_and_query_;
};

}  // namespace platform::net
