#pragma once

#include <libsoup/soup.h>

#include "backends/gnome/GlibHandles.h"
#include "platform/net/IHttpTransport.h"

namespace platform::gnome {

// The HTTP transport of the application: libsoup 3 on the GLib main context
// of the thread that makes it (the UI thread), which is also where every
// completion is delivered. A request completes when the response headers
// have arrived (soup_session_send_async); the body is read as it arrives.
// Redirects are followed; no header, time limit or cookie of our own is
// added beyond libsoup's defaults.
class SoupTransport final : public net::IHttpTransport {
 public:
  SoupTransport();
  // Aborts what is under way; those requests fail with Cancelled.
  ~SoupTransport() override;
  SoupTransport(const SoupTransport&) = delete;
  SoupTransport& operator=(const SoupTransport&) = delete;

  foundation::IAsyncOperation<net::HttpResponse> SendAsync(net::HttpRequest request) override;

 private:
  GObjectPtr<SoupSession> session_;
};

}  // namespace platform::gnome
