#pragma once

#include "platform/foundation/IAsyncOperation.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace platform::net {

// The platform service that carries HTTP requests (installed in
// foundation::Services: libsoup in the application, a scripted fake in
// tests).
//
// SendAsync completes on the UI thread as soon as the response headers have
// arrived, with the status and a stream of the body, whatever the status
// (redirects are followed). It fails with a foundation::PlatformError when
// the request cannot be made: an address the transport cannot use
// (InvalidArgument), a host that does not resolve, a refused or broken
// connection (NetworkError). A transport never puts request headers or
// bodies into its error messages.
class IHttpTransport {
 public:
  virtual ~IHttpTransport() = default;
  virtual foundation::IAsyncOperation<HttpResponse> SendAsync(HttpRequest request) = 0;
};

}  // namespace platform::net
