/*
 * Turns a text into a checked http or https address, or into nothing. Parse() tests the characters
 * of the whole text, then cuts off scheme, authority and tail, and stores owned copies. The scheme
 * is lower-cased; host, path and query stay as written.
 */
#include "platform/net/HttpAddress.h"

#include <cctype>

#include "platform/foundation/UriAuthority.h"

namespace platform::net {

namespace {

bool is_hex(char c) {
  // The cast matters: isxdigit() is undefined for negative values other than EOF, and char may be
  // signed.
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Printable ASCII without blanks, with well-formed escapes.
bool is_clean(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c >= 0x7F) return false;
    if (c == '%' && (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2]))) return false;
  }
  return true;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<HttpAddress> HttpAddress::Parse(std::string_view text) {
  if (!is_clean(text)) return std::nullopt;
  auto colon = text.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  HttpAddress a;
  a.text_ = std::string(text);
  a.scheme_ = lower(text.substr(0, colon));
  if (a.scheme_ != "http" && a.scheme_ != "https") return std::nullopt;

  auto rest = text.substr(colon + 3);
  auto authority_end = rest.find_first_of("/?#");
  auto authority = rest.substr(0, authority_end);
  auto tail = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);

  // An address names a host; "[]" is no address literal.
  const auto parts = foundation::UriAuthority::Split(authority);
  if (parts.Fault || parts.Host.empty() || parts.Host == "[]") return std::nullopt;
  // Split() has capped the port at 65535, so the cast loses nothing. Without a written port, port_
  // stays empty.
  if (parts.Port >= 0) a.port_ = static_cast<std::uint16_t>(parts.Port);
  a.host_ = std::string(parts.Host);

  // The fragment is cut before the query is sought, so a '?' inside it starts no query.
  auto fragment = tail.find('#');
  auto no_fragment = tail.substr(0, fragment);
  auto query = no_fragment.find('?');
  a.path_ = std::string(no_fragment.substr(0, query));
  if (a.path_.empty()) a.path_ = "/";
  a.path_and_query_ = a.path_;
  if (query != std::string_view::npos) a.path_and_query_ += std::string(no_fragment.substr(query));
  return a;
}

std::string HttpAddress::ForMessages() const {
  std::string out = scheme_ + "://" + host_;
  // Tests whether a port was written, not its value, so ":0" is shown too.
  if (port_) out += ":" + std::to_string(*port_);
  return out + path_;
}

}  // namespace platform::net
