#pragma once

// The HTTP servers on 127.0.0.1 of the end-to-end tests (HTTP client,
// analytics, outreach, web view): libsoup's server on the thread's default
// GLib main context, and a raw one on its own thread for replies libsoup's
// server will not make (a body that breaks off, a body held back after the
// headers).

#include <arpa/inet.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/IAsyncOperation.h"
#include "support/Pump.h"

namespace loopback {

// Turning the main loop while a server answers (support/Pump.h).
using test_support::pump_for;
using test_support::wait_for;

// A port on 127.0.0.1 where nothing listens.
inline std::uint16_t closed_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// libsoup's server with canned replies by path (any other path gets the
// fallback reply, by default a 404 without a body); it records every request.
class SoupTestServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::string query;  // as sent, escaped, without the "?"; "" when none
    bool has_query = false;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string header(const std::string& name) const {
      for (const auto& [n, v] : headers)
        if (g_ascii_strcasecmp(n.c_str(), name.c_str()) == 0) return v;
      return {};
    }
  };
  struct Reply {
    unsigned status = 200;
    std::string body;
    std::string content_type = "application/xml";
  };

  SoupTestServer() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(server_, nullptr, &SoupTestServer::handle, this, nullptr);
    GError* error = nullptr;
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      std::string message = error ? error->message : "unknown";
      g_clear_error(&error);
      throw std::runtime_error("cannot listen: " + message);
    }
    GSList* uris = soup_server_get_uris(server_);
    port_ = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~SoupTestServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  SoupTestServer(const SoupTestServer&) = delete;
  SoupTestServer& operator=(const SoupTestServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // "http://127.0.0.1:<port><path>"
  std::string url(const std::string& path) const { return base() + path; }
  void on(const std::string& path, Reply reply) { replies_[path] = std::move(reply); }
  void fallback(Reply reply) { fallback_ = std::move(reply); }
  const std::vector<Request>& requests() const { return requests_; }
  // How many requests asked for path.
  int count(const std::string& path) const {
    int n = 0;
    for (const auto& r : requests_) n += r.path == path ? 1 : 0;
    return n;
  }

 private:
  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self_ptr) {
    auto* self = static_cast<SoupTestServer*>(self_ptr);
    Request r;
    r.method = soup_server_message_get_method(msg);
    r.path = path;
    GUri* uri = soup_server_message_get_uri(msg);
    if (const char* q = g_uri_get_query(uri)) {
      r.query = q;
      r.has_query = true;
    }
    SoupMessageBody* body = soup_server_message_get_request_body(msg);
    if (body && body->data) r.body.assign(body->data, static_cast<std::size_t>(body->length));
    soup_message_headers_foreach(
        soup_server_message_get_request_headers(msg),
        [](const char* n, const char* v, gpointer out) {
          static_cast<std::vector<std::pair<std::string, std::string>>*>(out)->emplace_back(n, v);
        },
        &r.headers);
    self->requests_.push_back(std::move(r));
    auto found = self->replies_.find(path);
    const Reply& reply = found == self->replies_.end() ? self->fallback_ : found->second;
    soup_server_message_set_status(msg, reply.status, nullptr);
    if (!reply.body.empty())
      soup_server_message_set_response(msg, reply.content_type.c_str(), SOUP_MEMORY_COPY, reply.body.data(),
                                       reply.body.size());
  }

  SoupServer* server_;
  std::uint16_t port_ = 0;
  std::map<std::string, Reply> replies_;
  Reply fallback_{404, "", "text/plain"};
  std::vector<Request> requests_;
};

// A raw HTTP server on its own thread for one connection: it reads the
// request head, then writes `parts` in order; before each part after the
// first it waits for release(). Then it closes the connection.
class RawHttpServer {
 public:
  explicit RawHttpServer(std::vector<std::string> parts) : parts_(std::move(parts)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 4) != 0)
      throw std::runtime_error("cannot listen");
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~RawHttpServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      released_ = parts_.size();
    }
    cv_.notify_all();
    thread_.join();
    close(listener_);
  }
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void release() {
    {
      std::lock_guard lock(mutex_);
      ++released_;
    }
    cv_.notify_all();
  }
  std::string request_head() const {
    std::lock_guard lock(mutex_);
    return head_;
  }

 private:
  void serve() {
    pollfd p{listener_, POLLIN, 0};
    int fd = -1;
    while (fd < 0) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
      }
      if (poll(&p, 1, 50) > 0) fd = accept(listener_, nullptr, nullptr);
    }
    std::string head;
    char buf[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      head_ = head;
    }
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      if (i > 0) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(10), [&] { return released_ >= i; });
      }
      send(fd, parts_[i].data(), parts_[i].size(), MSG_NOSIGNAL);
    }
    close(fd);
  }

  std::vector<std::string> parts_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::size_t released_ = 0;
  bool stopping_ = false;
  std::string head_;
};

}  // namespace loopback
