/*
 * Sends requests through an owned handler. SendAsync() returns the handler's operation as it is,
 * while GetStreamAsync() wraps it in a coroutine that awaits the response and turns a status
 * outside the success range into an error.
 */
#include "platform/net/HttpClient.h"

#include <string>

#include "platform/foundation/PlatformError.h"
#include "platform/net/HttpAddress.h"

namespace platform::net {

using foundation::ErrorCode;
using foundation::IAsyncOperation;
using foundation::PlatformError;

namespace {

// Takes only what it needs by value, so the client may be released while the
// request runs.
IAsyncOperation<IInputStreamPtr> stream_of_success(IAsyncOperation<HttpResponse> sending,
                                                   std::string address_for_messages) {
  HttpResponse response = co_await std::move(sending);
  if (!response.IsSuccessStatusCode()) {
    // The caller gets an exception and never sees this stream, so it is closed here.
    if (response.Content) response.Content->Close();
    std::string message = "HTTP status " + std::to_string(response.StatusCode);
    if (!response.ReasonPhrase.empty()) message += " (" + response.ReasonPhrase + ")";
    throw PlatformError(ErrorCode::NetworkError, message + " for " + address_for_messages);
  }
  if (!response.Content) throw PlatformError(ErrorCode::NetworkError, "the response has no body stream");
  co_return response.Content;
}

}  // namespace

HttpClient::HttpClient() : handler_(std::make_unique<HttpClientHandler>()) {}

HttpClient::HttpClient(std::unique_ptr<HttpClientHandler> handler) : handler_(std::move(handler)) {
  // Keeps handler_ non-null, which both request methods rely on.
  if (!handler_) handler_ = std::make_unique<HttpClientHandler>();
}

IAsyncOperation<IInputStreamPtr> HttpClient::GetStreamAsync(std::string_view address) {
  // Parsed for the error text alone. An invalid address is still sent on, and the handler's own
  // check makes the operation fail, so the empty string is never shown.
  auto parsed = HttpAddress::Parse(address);
  HttpRequest request;
  // Copied because the request may outlive the text behind address.
  request.Address = std::string(address);
  auto sending = handler_->SendAsync(std::move(request));
  return stream_of_success(std::move(sending), parsed ? parsed->ForMessages() : std::string());
}

IAsyncOperation<HttpResponse> HttpClient::SendAsync(HttpRequest request) {
  return handler_->SendAsync(std::move(request));
}

}  // namespace platform::net
