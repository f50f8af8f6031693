#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/gnome/SoupTransport.h"
#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Services.h"
#include "platform/net/HttpClient.h"
#include "platform/net/XmlException.h"
#include "platform/net/XmlReader.h"
#include "support/LoopbackServer.h"

using namespace platform;
using foundation::ErrorCode;
using foundation::PlatformError;
using loopback::wait_for;

namespace {

struct SoupTransportTest : ::testing::Test {
  foundation::ServicesGuard guard;
  std::shared_ptr<gnome::SoupTransport> transport = std::make_shared<gnome::SoupTransport>();
  SoupTransportTest() { guard.set<net::IHttpTransport>(transport); }

  template <class T>
  PlatformError failure(foundation::IAsyncOperation<T>& op) {
    EXPECT_TRUE(wait_for(op));
    try {
      op.get();
    } catch (const PlatformError& e) {
      return e;
    }
    ADD_FAILURE() << "the operation did not fail with a PlatformError";
    return PlatformError(ErrorCode::Fail, "");
  }

  // The "name" attributes of the elements, then "end" or the error's message.
  std::vector<std::string> names(net::IInputStreamPtr stream) {
    std::vector<std::string> out;
    auto reader = net::XmlReader::Create(std::move(stream));
    for (;;) {
      auto op = reader->ReadAsync();
      if (!wait_for(op)) {
        out.push_back("timeout");
        return out;
      }
      try {
        if (!op.get()) {
          out.push_back("end");
          return out;
        }
      } catch (const net::XmlException& e) {
        out.push_back(std::string("xml error: ") + e.what());
        return out;
      } catch (const PlatformError& e) {
        out.push_back(std::string("stream error: ") + foundation::to_string(e.code()));
        return out;
      }
      if (auto name = reader->GetAttribute("name"))
        out.push_back(*name + "=" + reader->GetAttribute("value").value_or("-"));
    }
  }
};

}  // namespace

TEST_F(SoupTransportTest, PathAndQueryArriveExactly) {
  loopback::SoupTestServer server;
  server.on("/v2/", {200, "<r/>"});
  server.on("/a/b", {200, "<r/>"});
  struct Case {
    std::string tail;
    std::string path;
    std::string query;
    bool has_query;
  };
  const std::vector<Case> cases = {
      {"/v2/?slug=reriziduvirav&rev=1", "/v2/", "slug=reriziduvirav&rev=1", true},
      {"/a/b?x=%7Bwaid%7D&y=%2F", "/a/b", "x=%7Bwaid%7D&y=%2F", true},
      {"/a/b", "/a/b", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    net::HttpClient client;
    auto op = client.GetStreamAsync(server.base() + c.tail);
    ASSERT_TRUE(wait_for(op));
    ASSERT_NE(op.get(), nullptr);
    const auto& r = server.requests().back();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.query, c.query);
    EXPECT_EQ(r.has_query, c.has_query);
  }
  EXPECT_EQ(server.requests().size(), cases.size());
}

TEST_F(SoupTransportTest, TheBodyReadsAsADocument) {
  loopback::SoupTestServer server;
  server.on("/v2/", {200,
                     "<?xml version=\"1.0\"?><config><entry name=\"other\" value=\"x\"/>"
                     "<group><item name=\"enable-review\" value=\"1\"/></group></config>"});
  net::HttpClient client;
  auto op = client.GetStreamAsync(server.base() + "/v2/?slug=reriziduvirav&rev=1");
  ASSERT_TRUE(wait_for(op));
  EXPECT_EQ(names(op.get()), (std::vector<std::string>{"other=x", "enable-review=1", "end"}));
}

TEST_F(SoupTransportTest, NotFoundFailsWithTheStatusAndTheAddress) {
  loopback::SoupTestServer server;
  net::HttpClient client;
  auto op = client.GetStreamAsync(server.base() + "/v2/?slug=reriziduvirav&rev=1");
  auto e = failure(op);
  EXPECT_EQ(e.code(), ErrorCode::NetworkError);
  std::string what = e.what();
  EXPECT_NE(what.find("404"), std::string::npos) << what;
  EXPECT_NE(what.find(server.base() + "/v2/"), std::string::npos) << what;
  EXPECT_EQ(what.find("reriziduvirav"), std::string::npos) << what;
}

TEST_F(SoupTransportTest, ARefusedConnectionFails) {
  net::HttpClient client;
  auto op = client.GetStreamAsync("http://127.0.0.1:" + std::to_string(loopback::closed_port()) + "/v2/");
  EXPECT_EQ(failure(op).code(), ErrorCode::NetworkError);
}

TEST_F(SoupTransportTest, GetStreamCompletesWhenTheHeadersHaveArrived) {
  const std::string doc = "<r><e name=\"first\" value=\"1\"/><e name=\"second\" value=\"2\"/></r>";
  const std::size_t half = doc.size() / 2;
  loopback::RawHttpServer server({"HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " +
                                      std::to_string(doc.size()) + "\r\n\r\n" + doc.substr(0, half),
                                  doc.substr(half)});
  net::HttpClient client;
  auto op = client.GetStreamAsync(server.base() + "/v2/?slug=reriziduvirav&rev=1");
  ASSERT_TRUE(wait_for(op)) << "the rest of the body is held back";
  auto stream = op.get();
  EXPECT_NE(server.request_head().find("GET /v2/?slug=reriziduvirav&rev=1 HTTP/1.1\r\n"), std::string::npos);

  auto reader = net::XmlReader::Create(stream);
  auto first = reader->ReadAsync();
  loopback::pump_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(first.done()) << "the reader waits for the rest of the body";
  server.release();
  ASSERT_TRUE(wait_for(first));
  EXPECT_TRUE(first.get());
  std::vector<std::string> seen;
  for (;;) {
    if (auto name = reader->GetAttribute("name")) seen.push_back(*name);
    auto next = reader->ReadAsync();
    ASSERT_TRUE(next.done());
    if (!next.get()) break;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SoupTransportTest, ABodyThatBreaksOffFailsAfterTheNodesBeforeIt) {
  loopback::RawHttpServer server(
      {"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n"
       "<r><e name=\"enable-review\" value=\"1\"/><f"});
  net::HttpClient client;
  auto op = client.GetStreamAsync(server.base() + "/v2/");
  ASSERT_TRUE(wait_for(op));
  EXPECT_EQ(names(op.get()), (std::vector<std::string>{"enable-review=1", "stream error: network error"}));
}

TEST_F(SoupTransportTest, ADocumentTypeFromTheServerIsAnError) {
  loopback::SoupTestServer server;
  server.on("/v2/",
            {200,
             "<!DOCTYPE config [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><config name=\"enable-review\" "
             "value=\"1\">&x;</config>"});
  net::HttpClient client;
  auto op = client.GetStreamAsync(server.base() + "/v2/");
  ASSERT_TRUE(wait_for(op));
  auto seen = names(op.get());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("xml error"), std::string::npos) << seen[0];
  EXPECT_NE(seen[0].find("document type"), std::string::npos) << seen[0];
}

TEST_F(SoupTransportTest, APostCarriesItsHeadersAndBody) {
  loopback::SoupTestServer server;
  server.on("/events", {204, ""});
  net::HttpRequest request;
  request.Method = "POST";
  request.Address = server.base() + "/events";
  request.Headers = {{"X-Test", "yes"}};
  request.ContentType = "application/x-www-form-urlencoded";
  const std::string body = "a=1&b=two";
  request.Body.assign(body.begin(), body.end());
  net::HttpClient client;
  auto op = client.SendAsync(request);
  ASSERT_TRUE(wait_for(op));
  EXPECT_EQ(op.get().StatusCode, 204);
  ASSERT_EQ(server.requests().size(), 1u);
  const auto& r = server.requests()[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.body, body);
  EXPECT_EQ(r.header("X-Test"), "yes");
  EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(SoupTransportTest, ReleasingTheTransportCancelsWhatIsUnderWay) {
  loopback::RawHttpServer server({"", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
  foundation::IAsyncOperation<net::IInputStreamPtr> op;
  {
    net::HttpClient client;
    op = client.GetStreamAsync(server.base() + "/slow");
  }
  loopback::pump_for(std::chrono::milliseconds(50));
  guard.set<net::IHttpTransport>(nullptr);
  transport.reset();
  EXPECT_EQ(failure(op).code(), ErrorCode::Cancelled);
  server.release();
}
