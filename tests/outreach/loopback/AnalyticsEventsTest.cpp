#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outreach/loopback/OutreachWorld.h"
#include "platform/foundation/Services.h"
#include "platform/storage/IStorageService.h"
#include "platform/system/IAdvertisingService.h"
#include "support/LoopbackServer.h"

using namespace platform;
using outreach_test::OutreachWorld;
using outreach_test::pump_until;
using vorta_scanner_free::Utils;

namespace {

constexpr const char* kSecret = "Zq3-_x9TkLmN0pQrStUvWx";

// The fields of a form body.
std::map<std::string, std::string> fields(const std::string& body) {
  // Splits at "&" and then at the first "=", without decoding escapes. For "a=1&b" the result is a
  // with "1" and b with an empty value; a repeated name keeps its last value.
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  while (start < body.size()) {
    auto end = body.find('&', start);
    // The last pair has no "&" after it. Its end becomes the body size, which moves start past the
    // end and stops the loop.
    if (end == std::string::npos) end = body.size();
    auto pair = body.substr(start, end - start);
    auto eq = pair.find('=');
    out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    start = end + 1;
  }
  return out;
}

struct AnalyticsEvents : ::testing::Test {
  // Has to be declared before outreach, whose initializer asks the server for its base address.
  loopback::SoupTestServer server;
  OutreachWorld outreach{{
      {system::AppSettings::kAnalyticsAccount, "abc"},
      {system::AppSettings::kAnalyticsSecret, kSecret},
      {system::AppSettings::kAnalyticsEndpoint, server.base() + "/v1/event"},
  }};

  AnalyticsEvents() { server.on("/v1/event", {200, "", "text/plain"}); }

  std::vector<std::string> events() const {
    std::vector<std::string> out;
    // A request without an event field shows up as an empty string, so it still counts in the
    // comparison.
    for (const auto& r : server.requests()) out.push_back(fields(r.body)["event"]);
    return out;
  }
  bool received(std::size_t count) {
    // Waits for at least this many requests. Whether there were too many is left to the comparison
    // of events() afterwards.
    return pump_until(outreach.world, [&] { return server.requests().size() >= count; });
  }
};

TEST_F(AnalyticsEvents, InstallAndOpenAreNamedAfterTheSlug) {
  outreach.world.advertising().id = "ad-77";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Utils::setupAnalytics("reriziduvirav");
  const bool arrived = received(2);
  // Keeps pumping after the second request so that a surplus event has time to arrive and fail the
  // comparison below.
  outreach_test::pump_for(outreach.world, std::chrono::milliseconds(50));
  // Taken before the first ASSERT, because a fatal failure returns from the test and would leave
  // the output captured.
  const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  ASSERT_TRUE(arrived);

  EXPECT_EQ(events(), (std::vector<std::string>{"reriziduvirav-install", "reriziduvirav-open"}));
  for (const auto& r : server.requests()) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/v1/event");
    auto f = fields(r.body);
    EXPECT_EQ(f["account"], "abc");
    EXPECT_EQ(f["package"], "reriziduvirav");
    EXPECT_EQ(f["hardware"], "ad-77");
    // The advertising id takes the place of this field. count() is used because operator[] would
    // add the missing name.
    EXPECT_EQ(f.count("app-hardware-id"), 0u);
    EXPECT_NE(r.header("X-TS-Signature"), "");
    // The secret travels nowhere: not in the body, the query or any header.
    EXPECT_EQ(r.body.find(kSecret), std::string::npos);
    EXPECT_EQ(r.query.find(kSecret), std::string::npos);
    for (const auto& [name, value] : r.headers) EXPECT_EQ(value.find(kSecret), std::string::npos) << name;
  }
  EXPECT_EQ(output.find(kSecret), std::string::npos);
  EXPECT_EQ(output.find("ad-77"), std::string::npos);
  EXPECT_TRUE(outreach.unhandled.empty());
}

TEST_F(AnalyticsEvents, TheInstallEventIsSentOnceAcrossTwoStarts) {
  Utils::setupAnalytics("reriziduvirav");
  ASSERT_TRUE(received(2));

  {
    // A second start of the application on the same installation: a new
    // process (a fresh set of services) over the same local settings.
    auto dispatcher = foundation::Services::find<foundation::IDispatcher>();
    // The shared services are looked up before the second guard exists, since its own set starts
    // empty. Keeping the same storage is what lets the second start know that the install event
    // was sent.
    auto storage = foundation::Services::find<storage::IStorageService>();
    auto advertising = foundation::Services::find<system::IAdvertisingService>();
    foundation::ServicesGuard second;
    second.set<foundation::IDispatcher>(dispatcher)
        .set<storage::IStorageService>(storage)
        .set<system::IAdvertisingService>(advertising)
        .set<net::IHttpTransport>(outreach.http)
        .set<system::AppSettings>(std::make_shared<system::AppSettings>(outreach.values));
    Utils::url_ads = "https://promo.test/v2/";
    Utils::setupAnalytics("reriziduvirav");
    // The server's log runs on over both starts, so three means the two earlier events and one new
    // one.
    ASSERT_TRUE(received(3));
    outreach_test::pump_for(outreach.world, std::chrono::milliseconds(100));
  }
  EXPECT_EQ(events(),
            (std::vector<std::string>{"reriziduvirav-install", "reriziduvirav-open", "reriziduvirav-open"}));
}

TEST_F(AnalyticsEvents, NothingIsSentWithoutAccountOrSecret) {
  for (const char* missing :
       {system::AppSettings::kAnalyticsAccount, system::AppSettings::kAnalyticsSecret}) {
    SCOPED_TRACE(missing);
    // A fresh copy for each round, so that exactly one of the two settings is missing.
    auto values = outreach.values;
    values.erase(missing);
    // A process of its own, without the account name or the secret.
    fake::FakeWorld process;
    process.services().set<net::IHttpTransport>(outreach.http);
    process.services().set<system::AppSettings>(std::make_shared<system::AppSettings>(values));
    Utils::setupAnalytics("reriziduvirav");
    outreach_test::pump_for(process, std::chrono::milliseconds(200));
    // Shows that the setup did run and stored the package name, so the empty request log is not
    // just the result of nothing having happened.
    EXPECT_EQ(process.settings().values.count("TS_PACKAGENAME"), 1u);
  }
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
