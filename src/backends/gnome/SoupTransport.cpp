/*
 * Sends requests through one libsoup session and turns each answer into a response whose body is
 * still to be read. SendAsync checks the address, builds the message and passes a SendCall to
 * libsoup; on_sent takes it back and completes or fails the operation. An HTTP error status such
 * as 404 is a completed response, while a send that yields no stream is a failure.
 */
#include "backends/gnome/SoupTransport.h"

#include <memory>
#include <string>

#include "backends/gnome/SoupBodyStream.h"
#include "platform/foundation/PlatformError.h"
#include "platform/net/HttpAddress.h"

namespace platform::gnome {

using foundation::ErrorCode;
using foundation::PlatformError;

namespace {

// Owned by the pending send. It holds its own reference to the message because on_sent reads the
// status and headers from it after SendAsync has returned.
struct SendCall {
  GObjectPtr<SoupMessage> message;
  foundation::AsyncCompleter<net::HttpResponse> done;
  std::string address_for_messages;
};

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<SendCall> call(static_cast<SendCall*>(data));
  GError* raw_error = nullptr;
  GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &raw_error);
  GErrorPtr error(raw_error);
  if (!stream) {
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      call->done.fail(PlatformError(ErrorCode::Cancelled,
                                    "the request to " + call->address_for_messages + " was cancelled"));
    } else {
      call->done.fail(PlatformError(ErrorCode::NetworkError,
                                    "the request to " + call->address_for_messages +
                                        " failed: " + (error ? error->message : "unknown error")));
    }
    return;
  }
  net::HttpResponse response;
  // The body object adopts the reference returned by the finish call, so nothing is unreferenced
  // here.
  response.Content = std::make_shared<SoupBodyStream>(stream);
  response.StatusCode = static_cast<std::uint16_t>(soup_message_get_status(call->message.get()));
  // The phrase can be null, for instance with HTTP/2, which has none; ReasonPhrase then keeps its
  // initial value.
  if (const char* reason = soup_message_get_reason_phrase(call->message.get()))
    response.ReasonPhrase = reason;
  // libsoup calls back once per header line, so two Set-Cookie lines become two entries.
  soup_message_headers_foreach(
      soup_message_get_response_headers(call->message.get()),
      [](const char* name, const char* value, gpointer headers) {
        static_cast<decltype(response.Headers)*>(headers)->emplace_back(name, value);
      },
      &response.Headers);
  call->done.complete(std::move(response));
}

}  // namespace

SoupTransport::SoupTransport() : session_(soup_session_new()) {}

SoupTransport::~SoupTransport() {
  soup_session_abort(session_.get());
}

foundation::IAsyncOperation<net::HttpResponse> SoupTransport::SendAsync(net::HttpRequest request) {
  auto address = net::HttpAddress::Parse(request.Address);
  GUri* raw_uri =
      address ? g_uri_parse(request.Address.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr)
              : nullptr;
  std::unique_ptr<GUri, FnDeleter<g_uri_unref>> uri(raw_uri);
  // Both parsers must accept the address. A rejected one leaves raw_uri null, so past this check
  // address holds a value and can be dereferenced below.
  if (!uri)
    return foundation::failed_operation<net::HttpResponse>(std::make_exception_ptr(
        PlatformError(ErrorCode::InvalidArgument, "the address is not a valid http or https address")));
  GObjectPtr<SoupMessage> message(soup_message_new_from_uri(request.Method.c_str(), uri.get()));
  if (!message)
    return foundation::failed_operation<net::HttpResponse>(
        std::make_exception_ptr(PlatformError(ErrorCode::InvalidArgument, "the request could not be made")));

  auto* headers = soup_message_get_request_headers(message.get());
  // Appending keeps repeated names as separate headers, where replacing would leave just the last
  // value.
  for (const auto& [name, value] : request.Headers)
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  // A content type with an empty body still sets a body of zero bytes; with both empty the message
  // gets none. g_bytes_new copies the data, so the bytes do not depend on the lifetime of request.
  if (!request.Body.empty() || !request.ContentType.empty()) {
    std::unique_ptr<GBytes, FnDeleter<g_bytes_unref>> body(
        g_bytes_new(request.Body.data(), request.Body.size()));
    soup_message_set_request_body_from_bytes(
        message.get(), request.ContentType.empty() ? nullptr : request.ContentType.c_str(), body.get());
  }

  auto [op, done] = foundation::make_async<net::HttpResponse>();
  auto call = std::make_unique<SendCall>(
      SendCall{ref_object(message.get()), std::move(done), address->ForMessages()});
  // Ownership of the call passes to on_sent, which frees it on success and on failure.
  soup_session_send_async(session_.get(), message.get(), G_PRIORITY_DEFAULT, nullptr, &on_sent,
                          call.release());
  return op;
}

}  // namespace platform::gnome
