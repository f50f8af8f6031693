/*
 * Pins down how Uri splits an absolute URI, rewrites it into canonical form, refuses other texts
 * and compares two values. Accepted texts sit in a table with their expected parts, refused ones
 * in a list, so a new case is usually just a new entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Uri.h"

using platform::foundation::ErrorCode;
using platform::foundation::PlatformError;
using platform::foundation::Uri;

namespace {

// One input and its expected parts. The query and fragment include their leading "?" or "#" and
// are empty when absent. A port of -1 means that none was written and the scheme has no known
// default.
struct UriCase {
  const char* text;
  const char* scheme;
  const char* host;
  int port;
  const char* path;
  const char* query;
  const char* fragment;
  const char* absolute;
};

// In the second row "." disappears, ".." takes "b" with it and the space is escaped, so
// /a/./b/../c d becomes /a/c%20d. The host is lowercased but the user info is not, and the
// existing %7b keeps its case while a bare brace becomes %7B. Elsewhere, a "%" without two hex
// digits becomes %25, whereas %41 is left undecoded.
const UriCase kValid[] = {
    {"http://example.com", "http", "example.com", 80, "/", "", "", "http://example.com/"},
    {"HTTPS://User:pw@Example.COM:8443/a/./b/../c d?q={waid}&x=%7bwaid%7d#frag", "https", "example.com", 8443,
     "/a/c%20d", "?q=%7Bwaid%7D&x=%7bwaid%7d", "#frag",
     "https://User:pw@example.com:8443/a/c%20d?q=%7Bwaid%7D&x=%7bwaid%7d#frag"},
    {"https://example.com:443/x", "https", "example.com", 443, "/x", "", "", "https://example.com/x"},
    {"http://example.com:8080", "http", "example.com", 8080, "/", "", "", "http://example.com:8080/"},
    {"https://apps.example.com/pdp/?productid=X", "https", "apps.example.com", 443, "/pdp/", "?productid=X",
     "", "https://apps.example.com/pdp/?productid=X"},
    {"ms-windows-store:pdp/?productid=X", "ms-windows-store", "", -1, "pdp/", "?productid=X", "",
     "ms-windows-store:pdp/?productid=X"},
    {"microsoft-edge:http:///a/b", "microsoft-edge", "", -1, "http:///a/b", "", "",
     "microsoft-edge:http:///a/b"},
    {"mailto:someone@example.com", "mailto", "", -1, "someone@example.com", "", "",
     "mailto:someone@example.com"},
    {"file:///etc/passwd", "file", "", -1, "/etc/passwd", "", "", "file:///etc/passwd"},
    {"ms-appx:///MainPage.xaml", "ms-appx", "", -1, "/MainPage.xaml", "", "", "ms-appx:///MainPage.xaml"},
    {"  http://x.org/a \n", "http", "x.org", 80, "/a", "", "", "http://x.org/a"},
    {"http://x.org/100%/\xC3\xA9/%41", "http", "x.org", 80, "/100%25/%C3%A9/%41", "", "",
     "http://x.org/100%25/%C3%A9/%41"},
    {"http://[::1]:8080/", "http", "[::1]", 8080, "/", "", "", "http://[::1]:8080/"},
    {"http://x.org\\a\\b", "http", "x.org", 80, "/a/b", "", "", "http://x.org/a/b"},
    {"http://x.org/a/..?b#c#d", "http", "x.org", 80, "/", "?b", "#c#d", "http://x.org/?b#c#d"},
    {"http://x.org/a/b/", "http", "x.org", 80, "/a/b/", "", "", "http://x.org/a/b/"},
    {"http://x.org/../../a", "http", "x.org", 80, "/a", "", "", "http://x.org/a"},
    {"custom+x.y-z://Host/p", "custom+x.y-z", "host", -1, "/p", "", "", "custom+x.y-z://host/p"},
    {"http://x.org?a=<b>|\"c\"", "http", "x.org", 80, "/", "?a=%3Cb%3E%7C%22c%22", "",
     "http://x.org/?a=%3Cb%3E%7C%22c%22"},
};

}  // namespace

TEST(UriTest, ParsesAndCanonicalisesAbsoluteUris) {
  for (const auto& c : kValid) {
    SCOPED_TRACE(c.text);
    const Uri uri(c.text);
    // The raw text stays exactly as given, even for the row whose surrounding blanks are trimmed
    // from the canonical form.
    EXPECT_EQ(uri.RawUri(), c.text);
    EXPECT_EQ(uri.SchemeName(), c.scheme);
    EXPECT_EQ(uri.Host(), c.host);
    EXPECT_EQ(uri.Port(), c.port);
    EXPECT_EQ(uri.Path(), c.path);
    EXPECT_EQ(uri.Query(), c.query);
    EXPECT_EQ(uri.Fragment(), c.fragment);
    // Plain concatenation is enough because the query carries its own "?".
    EXPECT_EQ(uri.PathAndQuery(), std::string(c.path) + c.query);
    EXPECT_EQ(uri.AbsoluteUri(), c.absolute);
    // The canonical text parses to itself.
    EXPECT_EQ(Uri(uri.AbsoluteUri()).AbsoluteUri(), uri.AbsoluteUri());
  }
}

TEST(UriTest, RejectsTextsThatAreNoAbsoluteUri) {
  const char* invalid[] = {
      "",
      "   ",
      "no-scheme",
      "/relative/path",
      ":x",
      "1http://x",
      "ht tp://x",
      "http://",
      "https:///path",
      "http://exa mple.com/",
      "http://x:99999/",
      "http://x:8a/",
      "C:\\Windows",
      "http://[::1/",
      "http://x<y/",
      "http://%zz/",
  };
  for (const char* text : invalid) {
    SCOPED_TRACE(text);
    try {
      Uri uri(text);
      ADD_FAILURE() << "accepted as " << uri.AbsoluteUri();
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.code(), ErrorCode::InvalidArgument);
      // The message has to quote the refused text, so a failure can be traced to its input.
      EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
  }
}

TEST(UriTest, EqualityFollowsTheCanonicalForm) {
  // Scheme case, host case and an explicit default port do not affect equality, but the case of
  // the path does.
  EXPECT_EQ(Uri("HTTP://Example.com:80"), Uri("http://example.com/"));
  EXPECT_FALSE(Uri("http://example.com/a") == Uri("http://example.com/A"));
}
