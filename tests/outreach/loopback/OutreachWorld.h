#pragma once

// The fake platform with the real HTTP transport (libsoup) on the default
// GLib main context, for the outreach members end to end.

#include <glib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/fake/FakeWorld.h"
#include "backends/gnome/SoupTransport.h"
#include "platform/foundation/UnhandledFailure.h"
#include "platform/net/IHttpTransport.h"
#include "platform/system/AppSettings.h"
#include "support/Pump.h"
#include "util/Utils.h"

namespace outreach_test {

// Hands requests to the real transport and counts what is under way: the
// requests not answered yet and the response bodies still held by someone.
class TrackingTransport final : public platform::net::IHttpTransport {
 public:
  explicit TrackingTransport(std::shared_ptr<platform::net::IHttpTransport> inner)
      : inner_(std::move(inner)) {}

  platform::foundation::IAsyncOperation<platform::net::HttpResponse> SendAsync(
      platform::net::HttpRequest request) override {
    ++started_;
    return send(std::move(request));
  }

  int started() const { return started_; }
  // Every request answered (or failed) and every body released.
  bool idle() const { return started_ > 0 && finished_ == started_ && *live_ == 0; }

 private:
  class Body final : public platform::net::IInputStream {
   public:
    Body(platform::net::IInputStreamPtr inner, std::shared_ptr<int> live)
        : inner_(std::move(inner)), live_(std::move(live)) {
      ++*live_;
    }
    ~Body() override { --*live_; }
    platform::foundation::IAsyncOperation<std::vector<std::uint8_t>> ReadAsync(std::uint32_t count) override {
      return inner_->ReadAsync(count);
    }
    void Close() override { inner_->Close(); }

   private:
    platform::net::IInputStreamPtr inner_;
    std::shared_ptr<int> live_;
  };

  platform::foundation::IAsyncOperation<platform::net::HttpResponse> send(
      platform::net::HttpRequest request) {
    try {
      auto response = co_await inner_->SendAsync(std::move(request));
      response.Content = std::make_shared<Body>(response.Content, live_);
      ++finished_;
      co_return response;
    } catch (...) {
      ++finished_;
      throw;
    }
  }

  std::shared_ptr<platform::net::IHttpTransport> inner_;
  int started_ = 0;
  int finished_ = 0;
  std::shared_ptr<int> live_ = std::make_shared<int>(0);
};

// Turns the GLib main context and the fake UI dispatcher until done() holds
// (false when the time ran out), or for a while (support/Pump.h).
inline bool pump_until(platform::fake::FakeWorld& world, const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return test_support::pump_until(done, limit, [&world] { return world.run() > 0; });
}
inline void pump_for(platform::fake::FakeWorld& world, std::chrono::milliseconds span) {
  test_support::pump_for(span, [&world] { return world.run() > 0; });
}

// A fake world whose HTTP goes through libsoup, with settings of its own and
// the outreach statics reset; failures that escape fire-and-forget methods
// are counted.
struct OutreachWorld {
  platform::fake::FakeWorld world;
  std::shared_ptr<TrackingTransport> http =
      std::make_shared<TrackingTransport>(std::make_shared<platform::gnome::SoupTransport>());
  platform::system::AppSettings::Values values;
  std::vector<std::string> unhandled;
  platform::foundation::UnhandledFailureHandler previous;

  explicit OutreachWorld(platform::system::AppSettings::Values settings) : values(std::move(settings)) {
    world.services().set<platform::net::IHttpTransport>(http);
    world.services().set<platform::system::AppSettings>(
        std::make_shared<platform::system::AppSettings>(values));
    vorta_scanner_free::Utils::url_ads = "https://promo.test/v2/";
    vorta_scanner_free::Utils::advertisingID.clear();
    vorta_scanner_free::Utils::webviewLoading = false;
    previous = platform::foundation::set_unhandled_failure_handler(
        [this](std::exception_ptr e) { unhandled.push_back(platform::foundation::describe_failure(e)); });
  }
  ~OutreachWorld() {
    platform::foundation::set_unhandled_failure_handler(previous);
    vorta_scanner_free::Utils::url_ads.clear();
    vorta_scanner_free::Utils::advertisingID.clear();
    vorta_scanner_free::Utils::webviewLoading = false;
  }
  OutreachWorld(const OutreachWorld&) = delete;
  OutreachWorld& operator=(const OutreachWorld&) = delete;
};

}  // namespace outreach_test
