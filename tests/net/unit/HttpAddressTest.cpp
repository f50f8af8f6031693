#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/net/HttpAddress.h"

using platform::net::HttpAddress;

namespace {

struct Valid {
  const char* text;
  const char* scheme;
  const char* host;
  std::optional<int> port;
  const char* path_and_query;
  const char* for_messages;
};

}  // namespace

TEST(HttpAddress, SplitsValidAddresses) {
  const Valid cases[] = {
      {"https://config.invalid/v2/?slug=reriziduvirav&rev=1",
       "https",
       "config.invalid",
       {},
       "/v2/?slug=reriziduvirav&rev=1",
       "https://config.invalid/v2/"},
      {"HTTP://Example.invalid", "http", "Example.invalid", {}, "/", "http://Example.invalid/"},
      {"http://127.0.0.1:8080/a/b?x=%7Bwaid%7D#frag", "http", "127.0.0.1", 8080, "/a/b?x=%7Bwaid%7D",
       "http://127.0.0.1:8080/a/b"},
      {"https://user:pass@host.invalid:443/p?secret=1", "https", "host.invalid", 443, "/p?secret=1",
       "https://host.invalid:443/p"},
      {"http://[::1]:99/x", "http", "[::1]", 99, "/x", "http://[::1]:99/x"},
      {"https://h.invalid?q", "https", "h.invalid", {}, "/?q", "https://h.invalid/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto a = HttpAddress::Parse(c.text);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->Scheme(), c.scheme);
    EXPECT_EQ(a->Host(), c.host);
    EXPECT_EQ(a->Port() ? std::optional<int>(*a->Port()) : std::nullopt, c.port);
    EXPECT_EQ(a->PathAndQuery(), c.path_and_query);
    EXPECT_EQ(a->ForMessages(), c.for_messages);
  }
}

TEST(HttpAddress, RefusesWhatIsNotAnHttpAddress) {
  const char* cases[] = {
      "",
      "promo.invalid/v2/",
      "/v2/?slug=x",
      "ftp://host.invalid/",
      "file:///etc/passwd",
      "ms-windows-store:pdp/?productid=X",
      "https://",
      "https:///path",
      "https://:80/",
      "https://host.invalid:65536/",
      "https://host.invalid:8a/",
      "https://host.invalid/a b",
      "https://host.invalid/\n",
      "https://ho st.invalid/",
      "https://host.invalid/%zz",
      "https://host.invalid/%4",
      "https://[::1/",
      "https://[]/",
      "https://[::1]x/",
      "https://host.invalid:1:2/",
      "https://host.invalid\\x/",
      "https://host\xC3\xA9.invalid/",
  };
  for (const char* text : cases) EXPECT_FALSE(HttpAddress::Parse(text).has_value()) << text;
}
