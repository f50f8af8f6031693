#pragma once

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <map>
#include <string>

namespace platform::gnome::testing {

// An HTTP server on 127.0.0.1 that serves a few pages and counts requests.
class LoopbackServer {
 public:
  LoopbackServer() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(server_, nullptr, &LoopbackServer::serve, this, nullptr);
    GError* error = nullptr;
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      ADD_FAILURE() << "cannot listen: " << error->message;
      g_error_free(error);
      return;
    }
    GSList* uris = soup_server_get_uris(server_);
    if (uris) port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~LoopbackServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Serves html at path from now on (before the built-in pages).
  void add_page(const std::string& path, std::string html) { pages_[path] = std::move(html); }
  // The body and one header (by name, in any case) of the last request to path ("" when none).
  std::string last_body(const std::string& path) const {
    auto it = bodies_.find(path);
    return it == bodies_.end() ? std::string() : it->second;
  }
  std::string last_header(const std::string& path, const std::string& name) const {
    gchar* lower = g_ascii_strdown(name.c_str(), -1);
    auto it = headers_.find(path + "\n" + lower);
    g_free(lower);
    return it == headers_.end() ? std::string() : it->second;
  }
  int requests(const std::string& path) const {
    auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
  }

 private:
  static void serve(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
    auto* self = static_cast<LoopbackServer*>(data);
    ++self->requests_[path];
    SoupMessageBody* body = soup_server_message_get_request_body(msg);
    self->bodies_[path] =
        body && body->data ? std::string(body->data, static_cast<std::size_t>(body->length)) : "";
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      gchar* lower = g_ascii_strdown(name, -1);
      self->headers_[std::string(path) + "\n" + lower] = value;
      g_free(lower);
    }
    const std::string p(path);
    if (auto added = self->pages_.find(p); added != self->pages_.end()) {
      soup_server_message_set_status(msg, 200, nullptr);
      soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_COPY, added->second.data(),
                                       added->second.size());
    } else if (p == "/") {
      static const char page[] =
          "<!doctype html><html><body style='background:#2a6'><h1>Promotion</h1>"
          "<a id='out' href='/elsewhere'>elsewhere</a>"
          "<a id='blank' href='/popup' target='_blank'>popup</a></body></html>";
      soup_server_message_set_status(msg, 200, nullptr);
      soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_STATIC, page, sizeof page - 1);
    } else if (p == "/promo/") {
      // The promotion page: its link leads to another page of this server.
      const std::string page =
          "<!doctype html><html><body style='background:#fc3'><h2>Offer</h2><a id='out' href='" +
          self->url("/elsewhere") + "'>more</a></body></html>";
      soup_server_message_set_status(msg, 200, nullptr);
      soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_COPY, page.data(), page.size());
    } else if (p == "/elsewhere" || p == "/popup") {
      static const char page[] = "<html><body>elsewhere</body></html>";
      soup_server_message_set_status(msg, 200, nullptr);
      soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_STATIC, page, sizeof page - 1);
    } else {
      static const char page[] = "<html><body>not here</body></html>";
      soup_server_message_set_status(msg, 404, nullptr);
      soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_STATIC, page, sizeof page - 1);
    }
  }

  SoupServer* server_;
  int port_ = 0;
  std::map<std::string, int> requests_;
  std::map<std::string, std::string> pages_;
  std::map<std::string, std::string> bodies_;
  std::map<std::string, std::string> headers_;  // "<path>\n<name>"
};

// A local port on which nobody listens.
inline int closed_port() {
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, any, FALSE, nullptr);
  GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
  const int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(any);
  g_object_unref(loopback);
  g_socket_close(socket, nullptr);
  g_object_unref(socket);
  return port;
}

}  // namespace platform::gnome::testing
