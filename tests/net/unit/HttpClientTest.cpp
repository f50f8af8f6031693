/*
 * Drives net::HttpClient against a scripted transport and a dispatcher that moves when the test
 * turns it. The fixture registers both as services, so a request goes from GetStreamAsync to the
 * fake transport and its answer comes back through the dispatcher queue. A test therefore scripts
 * the reply first, starts the operation, and then calls finish() or failure(), which run the queue
 * and take the result or the error. The transport's logs of requests and bodies show what the
 * client really did.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/fake/FakeHttpTransport.h"
#include "platform/foundation/ManualDispatcher.h"
#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Services.h"
#include "platform/net/HttpClient.h"

using namespace platform;
using fake::FakeHttpTransport;
using foundation::ErrorCode;
using foundation::PlatformError;

namespace {

constexpr const char* kAddress = "https://config.invalid/v2/?slug=reriziduvirav&rev=1";

struct HttpClientTest : ::testing::Test {
  foundation::ServicesGuard guard;
  std::shared_ptr<foundation::ManualDispatcher> ui = std::make_shared<foundation::ManualDispatcher>();
  std::shared_ptr<FakeHttpTransport> http = std::make_shared<FakeHttpTransport>();
  HttpClientTest() {
    guard.set<foundation::IDispatcher>(ui);
    guard.set<net::IHttpTransport>(http);
  }

  template <class T>
  const T& finish(foundation::IAsyncOperation<T>& op) {
    // EXPECT_TRUE does not stop the function, so get() is called even on an unfinished operation.
    // The result comes back by reference, which is why callers keep the operation in a named
    // variable.
    ui->run_until_idle();
    EXPECT_TRUE(op.done());
    return op.get();
  }

  // The failure of an operation that must fail.
  template <class T>
  PlatformError failure(foundation::IAsyncOperation<T>& op) {
    ui->run_until_idle();
    EXPECT_EQ(op.Status(), foundation::AsyncStatus::Error);
    try {
      op.get();
    } catch (const PlatformError& e) {
      return e;
    }
    ADD_FAILURE() << "the operation did not fail with a PlatformError";
    // Reached when get() returns normally. ADD_FAILURE only records the failure, so the function
    // still has to return something.
    return PlatformError(ErrorCode::Fail, "");
  }

  std::string read_all(net::IInputStream& stream) {
    std::string out;
    for (;;) {
      // Asking for three bytes at a time makes even the four bytes of "<r/>" take more than one
      // read. An empty result marks the end of the body.
      auto op = stream.ReadAsync(3);
      const auto& bytes = finish(op);
      if (bytes.empty()) return out;
      out.append(bytes.begin(), bytes.end());
    }
  }
};

}  // namespace

TEST_F(HttpClientTest, GetStreamCompletesAtTheHeadersWithTheBody) {
  http->Respond(kAddress, FakeHttpTransport::Ok("<r/>"));
  net::HttpClient client(std::make_unique<net::HttpClientHandler>());
  auto op = client.GetStreamAsync(kAddress);
  EXPECT_FALSE(op.done()) << "the response arrives through the dispatcher";
  auto stream = finish(op);
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(http->Requests().size(), 1u);
  EXPECT_EQ(http->Requests()[0].Method, "GET");
  EXPECT_EQ(http->Requests()[0].Address, kAddress);
  EXPECT_TRUE(http->Requests()[0].Headers.empty());
  EXPECT_EQ(http->Bodies()[0]->Reads(), 0u) << "the body is left to the caller";
  EXPECT_EQ(read_all(*stream), "<r/>");
  EXPECT_FALSE(http->Bodies()[0]->Closed());
}

TEST_F(HttpClientTest, OnlySuccessStatusesGiveAStream) {
  struct Case {
    std::uint16_t status;
    bool success;
  };
  // 200 and 299 are the edges of the accepted range and 199 lies just below it. A redirect such as
  // 301 counts as a failure here and is not followed.
  const Case cases[] = {{200, true},  {204, true},  {299, true},  {199, false},
                        {301, false}, {404, false}, {500, false}, {503, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // A separate address per status keeps the scripted replies apart. The token in the query is
    // what the error message is searched for below.
    std::string address = "https://config.invalid/v2/?status=" + std::to_string(c.status) + "&token=hidden";
    http->Respond(address, FakeHttpTransport::Status(c.status, "body"));
    net::HttpClient client;
    auto op = client.GetStreamAsync(address);
    if (c.success) {
      EXPECT_NE(finish(op), nullptr);
      continue;
    }
    auto e = failure(op);
    EXPECT_EQ(e.code(), ErrorCode::NetworkError);
    std::string what = e.what();
    EXPECT_NE(what.find(std::to_string(c.status)), std::string::npos) << what;
    EXPECT_NE(what.find("https://config.invalid/v2/"), std::string::npos) << what;
    EXPECT_EQ(what.find("hidden"), std::string::npos) << "the query stays out of messages: " << what;
    EXPECT_TRUE(http->Bodies().back()->Closed()) << "a refused body is released";
  }
}

TEST_F(HttpClientTest, InvalidAddressFailsWithoutARequest) {
  // In order: nothing at all, no scheme, a scheme other than HTTP, and a space inside the host.
  for (const char* address :
       {"", "config.invalid/v2/", "ftp://config.invalid/", "https://config .invalid/"}) {
    SCOPED_TRACE(address);
    net::HttpClient client;
    auto op = client.GetStreamAsync(address);
    EXPECT_EQ(failure(op).code(), ErrorCode::InvalidArgument);
  }
  // Checked once after the loop, since the request log covers the four attempts together.
  EXPECT_TRUE(http->Requests().empty());
}

TEST_F(HttpClientTest, FailedRequestsFail) {
  http->Respond(kAddress, FakeHttpTransport::Refused());
  net::HttpClient client;
  auto refused = client.GetStreamAsync(kAddress);
  EXPECT_EQ(failure(refused).code(), ErrorCode::NetworkError);
  // No reply was scripted for this address, and the fake reports that as a network error as well.
  auto unknown = client.GetStreamAsync("https://nobody.invalid/");
  EXPECT_EQ(failure(unknown).code(), ErrorCode::NetworkError);
}

TEST_F(HttpClientTest, WithoutATransportTheRequestFails) {
  // The inner guard starts without the fixture's registrations, so the dispatcher has to be set
  // again while the transport stays absent.
  foundation::ServicesGuard empty;
  empty.set<foundation::IDispatcher>(ui);
  net::HttpClient client;
  auto op = client.GetStreamAsync(kAddress);
  EXPECT_EQ(failure(op).code(), ErrorCode::NotSupported);
}

TEST_F(HttpClientTest, ResultArrivesAfterTheClientIsReleased) {
  http->Respond(kAddress, FakeHttpTransport::Ok("x"));
  // Declared outside the block so that the operation outlives the client that started it.
  foundation::IAsyncOperation<net::IInputStreamPtr> op;
  {
    net::HttpClient client;
    op = client.GetStreamAsync(kAddress);
  }
  EXPECT_NE(finish(op), nullptr);
}

TEST_F(HttpClientTest, ABodyThatBreaksOffFailsTheReadThatMeetsTheBreak) {
  // Four of the six bytes arrive before the break. With chunks of three the reads give 3 bytes,
  // then 1, then the error, although 100 are asked for each time.
  auto reply = FakeHttpTransport::CutOff("abcdef", 4);
  reply.chunk = 3;
  http->Respond(kAddress, reply);
  net::HttpClient client;
  auto op = client.GetStreamAsync(kAddress);
  auto stream = finish(op);
  auto first = stream->ReadAsync(100);
  EXPECT_EQ(finish(first).size(), 3u);
  auto second = stream->ReadAsync(100);
  EXPECT_EQ(finish(second).size(), 1u);
  auto third = stream->ReadAsync(100);
  EXPECT_EQ(failure(third).code(), ErrorCode::NetworkError);
}

TEST_F(HttpClientTest, HeldRequestsWaitForTheirRelease) {
  http->Respond(kAddress, FakeHttpTransport::Ok("x"));
  http->Hold();
  net::HttpClient client;
  auto op = client.GetStreamAsync(kAddress);
  // Running the queue dry shows that the hold, not a queue nobody turned, keeps the operation
  // open.
  ui->run_until_idle();
  EXPECT_FALSE(op.done());
  EXPECT_EQ(http->Requests().size(), 1u) << "the request is logged when it is made";
  http->Release();
  EXPECT_FALSE(op.done()) << "the answer still goes through the dispatcher";
  EXPECT_NE(finish(op), nullptr);
}
