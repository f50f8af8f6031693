#pragma once

#include <memory>
#include <string_view>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/net/HttpClientHandler.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/IInputStream.h"

namespace platform::net {

// An HTTP client over a message handler that it owns.
//
// Operations started by a client carry on when the client is released: their
// results are still delivered.
class HttpClient {
 public:
  // A client over a new HttpClientHandler with the default settings.
  HttpClient();
  explicit HttpClient(std::unique_ptr<HttpClientHandler> handler);
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A GET of address. Completes once the response headers have arrived, with
  // a readable stream of the body. Fails (at the await) with a
  // foundation::PlatformError when the address is not a valid http or https
  // address (InvalidArgument), when the request cannot be made (NetworkError)
  // or when the status is not a success status (NetworkError; the message
  // names the status and the address without its query). The body of a
  // failed response is closed.
  foundation::IAsyncOperation<IInputStreamPtr> GetStreamAsync(std::string_view address);

  // Any request: completes once the response headers have arrived, whatever
  // the status; fails as the handler's SendAsync does.
  foundation::IAsyncOperation<HttpResponse> SendAsync(HttpRequest request);

 private:
  std::unique_ptr<HttpClientHandler> handler_;
};

}  // namespace platform::net
