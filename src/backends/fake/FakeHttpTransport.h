#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/fake/FakeHttpBodyStream.h"
#include "platform/net/IHttpTransport.h"

namespace platform::fake {

// A scripted HTTP transport. Replies are set per address (the exact address
// text); every request is logged. Completions go through the UI dispatcher,
// so a test pumps it to let a response arrive; with Hold() they wait until
// Release().
//
// A request to an address without a reply fails as a host that does not
// resolve does (NetworkError).
class FakeHttpTransport final : public net::IHttpTransport {
 public:
  struct Reply {
    std::uint16_t status = 200;
    std::string reason;  // empty: the usual phrase for the status
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool refused = false;                  // the connection is refused: SendAsync fails
    std::optional<std::size_t> cut_after;  // the body breaks off after so many bytes
    std::size_t chunk = 0;                 // at most so many bytes per read (0: as asked)
  };

  static Reply Ok(std::string body);
  static Reply Status(std::uint16_t status, std::string body = {});
  static Reply Refused();
  static Reply CutOff(std::string body, std::size_t after);

  void Respond(std::string address, Reply reply);
  // Requests wait until Release() (which answers them in the order they came).
  void Hold();
  void Release();

  foundation::IAsyncOperation<net::HttpResponse> SendAsync(net::HttpRequest request) override;

  const std::vector<net::HttpRequest>& Requests() const { return requests_; }
  std::size_t CountFor(const std::string& address) const;
  // The body streams handed out, in the order of the responses.
  const std::vector<std::shared_ptr<FakeHttpBodyStream>>& Bodies() const { return bodies_; }

 private:
  void answer(const net::HttpRequest& request, foundation::AsyncCompleter<net::HttpResponse> done);

  std::map<std::string, Reply> replies_;
  std::vector<net::HttpRequest> requests_;
  std::vector<std::shared_ptr<FakeHttpBodyStream>> bodies_;
  bool held_ = false;
  std::deque<std::pair<net::HttpRequest, foundation::AsyncCompleter<net::HttpResponse>>> waiting_;
};

}  // namespace platform::fake
