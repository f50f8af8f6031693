#pragma once

#include <memory>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/IHttpTransport.h"

namespace platform::net {

// The message handler under an HttpClient, with the default settings: it
// hands each request to the installed IHttpTransport (taken from
// foundation::Services when the handler is made). Redirects are followed;
// no time limit, header or cookie of its own is added.
class HttpClientHandler {
 public:
  HttpClientHandler();
  // A handler over the given transport (null: no transport).
  explicit HttpClientHandler(std::shared_ptr<IHttpTransport> transport);
  HttpClientHandler(const HttpClientHandler&) = delete;
  HttpClientHandler& operator=(const HttpClientHandler&) = delete;

  // Completes when the response headers have arrived, whatever the status.
  // Fails (at the await) with a foundation::PlatformError when the address is
  // not a valid http or https address (InvalidArgument), when no transport is
  // installed (NotSupported) or when the transport cannot make the request.
  foundation::IAsyncOperation<HttpResponse> SendAsync(HttpRequest request);

 private:
  std::shared_ptr<IHttpTransport> transport_;
};

}  // namespace platform::net
