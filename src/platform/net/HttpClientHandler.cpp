#include "platform/net/HttpClientHandler.h"

#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Services.h"
#include "platform/net/HttpAddress.h"

namespace platform::net {

using foundation::ErrorCode;
using foundation::PlatformError;

HttpClientHandler::HttpClientHandler() : transport_(foundation::Services::find<IHttpTransport>()) {}

HttpClientHandler::HttpClientHandler(std::shared_ptr<IHttpTransport> transport)
    : transport_(std::move(transport)) {}

foundation::IAsyncOperation<HttpResponse> HttpClientHandler::SendAsync(HttpRequest request) {
  // The address text itself stays out of the message: it is not known to be
  // an address, and it may hold anything.
  if (!HttpAddress::Parse(request.Address))
    return foundation::failed_operation<HttpResponse>(std::make_exception_ptr(
        PlatformError(ErrorCode::InvalidArgument, "the address is not a valid http or https address")));
  if (!transport_)
    return foundation::failed_operation<HttpResponse>(
        std::make_exception_ptr(PlatformError(ErrorCode::NotSupported, "no HTTP transport is installed")));
  return transport_->SendAsync(std::move(request));
}

}  // namespace platform::net
