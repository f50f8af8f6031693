#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::foundation {

// An absolute URI, parsed and canonicalised as the platform's URI type does:
//
//   Uri u("HTTPS://User@Example.COM:8443/a/./b/../c d?q={x}#frag");
//   u.SchemeName()   "https"
//   u.Host()         "example.com"         (user information is not part of it)
//   u.Port()         8443
//   u.Path()         "/a/c%20d"
//   u.Query()        "?q=%7Bx%7D"
//   u.Fragment()     "#frag"
//   u.PathAndQuery() "/a/c%20d?q=%7Bx%7D"
//   u.AbsoluteUri()  "https://User@example.com:8443/a/c%20d?q=%7Bx%7D#frag"
//   u.RawUri()       the text as given
//
// Canonical form: the scheme and the host are lower-cased; characters that
// a URI cannot hold (spaces, controls, "<>\"{}|\\^`", bytes above 127) are
// percent-escaped in the path, query and fragment with upper-case digits; a
// '%' that starts no escape becomes "%25"; escapes already present are kept
// as they are (their digits' case included). Under an authority ("//") the
// path's "." and ".." segments are removed, an empty path becomes "/", and a
// port equal to the scheme's default is left out of AbsoluteUri. A URI
// without an authority ("mailto:a@b.c", "ms-windows-store:pdp/?id=1") keeps
// everything after the scheme's colon as its path and query, and has an
// empty host.
//
// Leading and trailing blanks are trimmed. A text that is not an absolute URI
// (no scheme, a scheme with characters other than letters, digits, '+', '-',
// '.', a port that is not a number up to 65535, a host with characters no
// host can hold, an empty host for a scheme that needs one: http, https, ftp,
// ws, wss) throws PlatformError(InvalidArgument).
class Uri {
 public:
  explicit Uri(std::string_view text);

  const std::string& AbsoluteUri() const { return absolute_; }
  const std::string& RawUri() const { return raw_; }
  const std::string& SchemeName() const { return scheme_; }
  const std::string& Host() const { return host_; }
  // The explicit port, else the scheme's default (http 80, https 443, ftp 21,
  // ws 80, wss 443), else -1.
  std::int32_t Port() const { return port_; }
  const std::string& Path() const { return path_; }
  // With its "?", or empty.
  const std::string& Query() const { return query_; }
  // With its "#", or empty.
  const std::string& Fragment() const { return fragment_; }
  // The path followed by the query, escaped, without the fragment.
  std::string PathAndQuery() const { return path_ + query_; }
  std::string ToString() const { return absolute_; }

  friend bool operator==(const Uri& a, const Uri& b) { return a.absolute_ == b.absolute_; }

 private:
  std::string raw_;
  std::string absolute_;
  std::string scheme_;
  std::string user_info_;
  std::string host_;
  std::int32_t port_ = -1;
  std::string path_;
  std::string query_;
  std::string fragment_;
};

}  // namespace platform::foundation
