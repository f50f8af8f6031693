/*
 * Plays the server for HTTP code: a request is logged, then answered directly or parked while the
 * transport is held. The answer finds the reply by the exact address text and posts either a
 * failure or a response with a new body stream, so one reply can serve many requests. The lookup
 * happens at answering time, so a reply set while requests are held still applies to them.
 */
#include "backends/fake/FakeHttpTransport.h"

#include "platform/foundation/Dispatcher.h"
#include "platform/foundation/PlatformError.h"
#include "platform/net/HttpAddress.h"

namespace platform::fake {

using foundation::ErrorCode;
using foundation::PlatformError;

namespace {

std::string usual_phrase(std::uint16_t status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return {};
  }
}

}  // namespace

FakeHttpTransport::Reply FakeHttpTransport::Ok(std::string body) {
  Reply r;
  r.body = std::move(body);
  return r;
}

FakeHttpTransport::Reply FakeHttpTransport::Status(std::uint16_t status, std::string body) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

FakeHttpTransport::Reply FakeHttpTransport::Refused() {
  Reply r;
  r.refused = true;
  return r;
}

// CutOff("abcdef", 2) lets the request succeed with status 200 and "ab"; the read after that
// fails.
FakeHttpTransport::Reply FakeHttpTransport::CutOff(std::string body, std::size_t after) {
  Reply r;
  r.body = std::move(body);
  r.cut_after = after;
  return r;
}

void FakeHttpTransport::Respond(std::string address, Reply reply) {
  // A later reply for the same address replaces the earlier one.
  replies_[std::move(address)] = std::move(reply);
}

void FakeHttpTransport::Hold() {
  held_ = true;
}

void FakeHttpTransport::Release() {
  // Cleared first, so a request sent from now on no longer joins the queue being drained.
  held_ = false;
  while (!waiting_.empty()) {
    auto [request, done] = std::move(waiting_.front());
    waiting_.pop_front();
    answer(request, std::move(done));
  }
}

// Requests are logged when sent, so held and failed ones count too.
std::size_t FakeHttpTransport::CountFor(const std::string& address) const {
  std::size_t n = 0;
  for (const auto& r : requests_)
    if (r.Address == address) ++n;
  return n;
}

foundation::IAsyncOperation<net::HttpResponse> FakeHttpTransport::SendAsync(net::HttpRequest request) {
  requests_.push_back(request);
  auto [op, done] = foundation::make_async<net::HttpResponse>();
  if (held_) {
    waiting_.emplace_back(std::move(request), std::move(done));
  } else {
    answer(request, std::move(done));
  }
  return op;
}

void FakeHttpTransport::answer(const net::HttpRequest& request,
                               foundation::AsyncCompleter<net::HttpResponse> done) {
  auto& ui = foundation::ui_dispatcher();
  auto address = net::HttpAddress::Parse(request.Address);
  auto found = replies_.find(request.Address);
  // The address is tested first because the other two messages read its host. A malformed address
  // fails with InvalidArgument even if a reply was set for it; an unscripted or refused one fails
  // with NetworkError.
  if (!address || found == replies_.end() || found->second.refused) {
    std::string message = !address ? "the address is not a valid http or https address"
                          : found == replies_.end()
                              ? "could not resolve host " + address->Host()
                              : "could not connect to " + address->Host() + ": connection refused";
    auto code = address ? ErrorCode::NetworkError : ErrorCode::InvalidArgument;
    foundation::fail_on_ui(ui, std::move(done), std::make_exception_ptr(PlatformError(code, message)));
    return;
  }
  const Reply& reply = found->second;
  auto body = std::make_shared<FakeHttpBodyStream>(reply.body, reply.chunk, reply.cut_after);
  // Keeps the stream alive after the client drops it, so its reads and closing can still be
  // checked.
  bodies_.push_back(body);
  net::HttpResponse response;
  response.StatusCode = reply.status;
  // A status outside the table, such as 418, has an empty phrase unless the reply gives one.
  response.ReasonPhrase = reply.reason.empty() ? usual_phrase(reply.status) : reply.reason;
  response.Headers = reply.headers;
  response.Content = body;
  foundation::complete_on_ui(ui, std::move(done), std::move(response));
}

}  // namespace platform::fake
