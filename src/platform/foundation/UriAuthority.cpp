/*
 * Splits an authority into views of user information, host and port, checking host and port on the
 * way. A failed check returns a new value from fault() that holds no parts, so callers must test
 * Fault first. The views last as long as the text they were cut from.
 */
#include "platform/foundation/UriAuthority.h"

namespace platform::foundation {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_hex(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool valid_host_char(unsigned char c) {
  if (c >= 0x80) return true;  // an international name, kept as it is
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(static_cast<char>(c))) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '%':
      return true;
    default:
      return false;
  }
}

UriAuthority fault(const char* why) {
  UriAuthority a;
  // The pointer is stored, not the text, so why must outlive the result, as string literals do.
  a.Fault = why;
  return a;
}

}  // namespace

UriAuthority UriAuthority::Split(std::string_view authority) {
  UriAuthority a;
  // Done before the search for a port, since user information may hold a ':' too: "u:p@h:8" gives
  // "u:p", "h" and 8.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    a.UserInfo = authority.substr(0, at);
    authority = authority.substr(at + 1);
  }
  std::string_view port;
  if (!authority.empty() && authority[0] == '[') {
    // Colons inside the brackets belong to the address, so the port is sought after ']':
    // "[::1]:80" gives "[::1]" and 80.
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return fault("unclosed address");
    a.Host = authority.substr(0, close + 1);
    for (char c : a.Host.substr(1, a.Host.size() - 2))
      if (!is_hex(c) && c != ':' && c != '.') return fault("bad address");
    const auto after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return fault("bad authority");
      port = after.substr(1);
    }
  } else {
    // A second ':' stays in the host, which then fails its check.
    const auto colon = authority.rfind(':');
    // Without a colon this takes the whole authority. "a:1:2" gives host "a:1", which fails on its
    // ':'.
    a.Host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    for (std::size_t i = 0; i < a.Host.size(); ++i) {
      const auto c = static_cast<unsigned char>(a.Host[i]);
      if (!valid_host_char(c)) return fault("bad host");
      if (c == '%' && !(i + 2 < a.Host.size() && is_hex(a.Host[i + 1]) && is_hex(a.Host[i + 2])))
        return fault("bad escape in the host");
    }
  }
  if (!port.empty()) {
    // Five digits keep value at 99999 or less, so it cannot overflow. Leading zeros count:
    // "000080" is refused.
    if (port.size() > 5) return fault("bad port");
    std::int32_t value = 0;
    for (char c : port) {
      if (!is_digit(c)) return fault("bad port");
      value = value * 10 + (c - '0');
    }
    if (value > 65535) return fault("bad port");
    a.Port = value;
  }
  return a;
}

}  // namespace platform::foundation
