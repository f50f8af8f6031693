#pragma once

// The pages the web view tests load, on the tests' one HTTP server
// (support/LoopbackServer.h).

#include <string>
#include <utility>

#include "support/LoopbackServer.h"

namespace platform::gnome::testing {

using loopback::closed_port;

// A promotion page with two links (one to a new window), a promotion page
// whose link leads to another page of this server, that other page, and an
// HTML "not here" page with status 404 for every other path.
class LoopbackServer : public loopback::SoupTestServer {
 public:
  LoopbackServer() {
    on("/", html("<!doctype html><html><body style='background:#2a6'><h1>Promotion</h1>"
                 "<a id='out' href='/elsewhere'>elsewhere</a>"
                 "<a id='blank' href='/popup' target='_blank'>popup</a></body></html>"));
    on("/promo/", html("<!doctype html><html><body style='background:#fc3'><h2>Offer</h2><a id='out' href='" +
                       url("/elsewhere") + "'>more</a></body></html>"));
    on("/elsewhere", html("<html><body>elsewhere</body></html>"));
    on("/popup", html("<html><body>elsewhere</body></html>"));
    fallback({404, "<html><body>not here</body></html>", "text/html"});
  }

  // Serves html at path from now on (in place of a built-in page).
  void add_page(const std::string& path, std::string html_text) { on(path, html(std::move(html_text))); }
  // How many requests asked for path.
  int requests(const std::string& path) const { return count(path); }
  // The body and one header (by name, in any case) of the last request to path ("" when none).
  std::string last_body(const std::string& path) const {
    const Request* r = last(path);
    return r ? r->body : std::string();
  }
  std::string last_header(const std::string& path, const std::string& name) const {
    const Request* r = last(path);
    return r ? r->header(name) : std::string();
  }

 private:
  static Reply html(std::string page) { return {200, std::move(page), "text/html"}; }
  const Request* last(const std::string& path) const {
    const auto& all = SoupTestServer::requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->path == path) return &*it;
    return nullptr;
  }
};

}  // namespace platform::gnome::testing
