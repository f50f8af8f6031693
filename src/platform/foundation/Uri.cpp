/*
 * Parses and canonicalises a URI in the constructor by cutting the trimmed text down: scheme,
 * fragment, query, then authority, with the path as what remains. UriAuthority::Split() checks the
 * authority and returns views, which are copied into owned strings in canonical form. The absolute
 * form is joined last from the finished parts. A broken rule leaves through invalid(), which
 * throws, so no half-built Uri exists.
 */
#include "platform/foundation/Uri.h"

#include <vector>

#include "platform/foundation/PlatformError.h"
#include "platform/foundation/UriAuthority.h"

namespace platform::foundation {

namespace {

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_hex(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Changes ASCII letters alone, whatever the locale, so the bytes of a UTF-8 host name stay intact.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string lowered(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = lower(c);
  return out;
}

[[noreturn]] void invalid(std::string_view text, const char* why) {
  throw PlatformError(ErrorCode::InvalidArgument,
                      "not a valid URI (" + std::string(why) + "): \"" + std::string(text) + "\"");
}

// A character that no part of a URI can hold as it is.
bool needs_escape(unsigned char c) {
  // Works per byte, so a two-byte character such as C3 A9 becomes "%C3%A9".
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
      return true;
    default:
      return false;
  }
}

// Percent-escapes what a URI cannot hold; keeps escapes that are present.
std::string escape(std::string_view s) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      // Both digits must lie inside s: "100%" becomes "100%25" while "%2f" stays. Escaping a
      // result again changes nothing.
      if (i + 2 < s.size() && is_hex(s[i + 1]) && is_hex(s[i + 2])) {
        out.append(s.substr(i, 3));
        i += 2;
      } else {
        out += "%25";
      }
    } else if (needs_escape(c)) {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// RFC 3986, 5.2.4: removes "." and ".." segments.
std::string remove_dot_segments(std::string_view path) {
  // The segments are views into path, which must stay unchanged until result is built.
  std::vector<std::string_view> out;
  bool trailing_slash = false;
  std::size_t i = 0;
  if (!path.empty() && path[0] == '/') i = 1;
  // The bound includes path.size() so that a final slash yields an empty last segment: "/a/" gives
  // "a" and "", joined again as "/a/". An empty path likewise becomes "/".
  while (i <= path.size()) {
    const auto end = path.find('/', i);
    const auto segment = path.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    const bool last = end == std::string_view::npos;
    if (segment == ".") {
      trailing_slash = last;
    } else if (segment == "..") {
      // A ".." with nothing left to remove is dropped: "/../x" gives "/x".
      if (!out.empty()) out.pop_back();
      // A dot segment at the end leaves a directory: "/a/b/.." becomes "/a/", not "/a".
      trailing_slash = last;
    } else {
      out.push_back(segment);
      trailing_slash = false;
    }
    if (last) break;
    i = end + 1;
  }
  std::string result;
  for (std::size_t k = 0; k < out.size(); ++k) {
    result += '/';
    result += out[k];
  }
  if (trailing_slash || result.empty()) result += '/';
  return result;
}

std::int32_t default_port(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

// Schemes whose URIs name a host; a backslash in their path is a slash.
bool is_special(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ws" || scheme == "wss";
}

}  // namespace

Uri::Uri(std::string_view text) : raw_(text) {
  // Trim blanks and controls at both ends.
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  const std::string_view s = text.substr(b, e - b);
  if (s.empty()) invalid(text, "empty");

  // Scheme.
  const auto colon = s.find(':');
  if (colon == std::string_view::npos || colon == 0) invalid(text, "no scheme");
  if (!is_alpha(s[0])) invalid(text, "the scheme must begin with a letter");
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = s[i];
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') invalid(text, "bad scheme");
  }
  // A single letter before the colon is a drive ("C:\..."), not a scheme.
  if (colon == 1) invalid(text, "a drive letter is not a scheme");
  // Lower-cased before is_special() and default_port() see it, as both compare with lower-case
  // names.
  scheme_ = lowered(s.substr(0, colon));
  std::string_view rest = s.substr(colon + 1);

  // Fragment and query.
  std::string_view fragment, query;
  // The fragment goes first because a '?' after '#' belongs to it: "#b?c" is all fragment and no
  // query.
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    fragment = rest.substr(hash);
    rest = rest.substr(0, hash);
  }
  if (const auto q = rest.find('?'); q != std::string_view::npos) {
    // The '?' stays with the query, as the '#' does with the fragment, so the parts can simply be
    // joined and a bare "?" survives.
    query = rest.substr(q);
    rest = rest.substr(0, q);
  }

  // Authority.
  const bool has_authority = rest.substr(0, 2) == "//";
  std::string_view path = rest;
  std::int32_t explicit_port = -1;
  if (has_authority) {
    rest.remove_prefix(2);
    const auto slash = rest.find_first_of(is_special(scheme_) ? "/\\" : "/");
    const std::string_view authority = rest.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);

    const UriAuthority parts = UriAuthority::Split(authority);
    if (parts.Fault) invalid(text, parts.Fault);
    user_info_ = escape(parts.UserInfo);
    explicit_port = parts.Port;
    host_ = lowered(parts.Host);
    if (host_.empty() && is_special(scheme_)) invalid(text, "no host");
  }

  // Path: escaped; under an authority, dot segments removed.
  std::string p(path);
  // Must come before escape(), which would turn each backslash into "%5C", and before the dot
  // segments are removed, which splits at '/' alone.
  if (has_authority && is_special(scheme_))
    for (auto& c : p)
      if (c == '\\') c = '/';
  p = escape(p);
  if (has_authority) p = remove_dot_segments(p);
  path_ = std::move(p);
  query_ = escape(query);
  fragment_ = escape(fragment);

  const std::int32_t def = default_port(scheme_);
  port_ = explicit_port >= 0 ? explicit_port : def;

  absolute_ = scheme_ + ":";
  if (has_authority) {
    absolute_ += "//";
    if (!user_info_.empty()) absolute_ += user_info_ + "@";
    absolute_ += host_;
    if (explicit_port >= 0 && explicit_port != def) absolute_ += ":" + std::to_string(explicit_port);
  }
  absolute_ += path_ + query_ + fragment_;
}

}  // namespace platform::foundation
