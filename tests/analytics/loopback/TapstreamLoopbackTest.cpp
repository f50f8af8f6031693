/*
 * Runs the analytics kit against an HTTP server inside the test process and checks what really
 * arrives there. Each call of start() plays one start of the application: it builds a new fake
 * world, puts the real HTTP transport and the server's address into it, creates the kit and pumps
 * the event loop until sending ends. Settings, requests and printed output outlive the single
 * start, so a test can call start() several times and then judge the whole sequence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/FormBody.h"
#include "backends/fake/FakeWorld.h"
#include "backends/gnome/SoupTransport.h"
#include "platform/analytics/Config.h"
#include "platform/analytics/EventSignature.h"
#include "platform/analytics/Tapstream.h"
#include "platform/system/AppSettings.h"
#include "support/LoopbackServer.h"

using namespace platform;
using analytics::Config;
using analytics::Tapstream;
using analytics_test::field;
using analytics_test::form_fields;

namespace {

const std::string kSlug = "reriziduvirav";
const std::string kAccount = "abc";
const std::string kSecret = "Zt0-_yWq7secretSecr3tQ";

// Starts of the application against one analytics server; the local settings
// carry over from start to start.
struct TapstreamLoopbackTest : ::testing::Test {
  loopback::SoupTestServer server;
  // The settings as the last start left them. The kit can tell from them that the install event
  // has already gone out, so a start without them would count as a first one.
  std::map<std::string, foundation::PropertyValue> kept;
  std::string output;

  TapstreamLoopbackTest() { server.on("/v1/event", {204, "", "text/plain"}); }

  void start(const std::string& account, const std::string& secret) {
    fake::FakeWorld world;
    // Both services are in place before Create below, so the kit finds them whenever it first
    // looks them up.
    world.services().set<net::IHttpTransport>(std::make_shared<gnome::SoupTransport>());
    world.services().set<system::AppSettings>(std::make_shared<system::AppSettings>(
        system::AppSettings::Values{{system::AppSettings::kAnalyticsEndpoint, server.base() + "/v1/event"}}));
    // This assignment replaces the whole map, so the package name has to be set after it; in the
    // other order the first start, where kept is empty, would lose it.
    world.settings().values = kept;
    world.settings().values[Tapstream::kPackageNameSetting] = kSlug;
    Config config;
    config.InstallEventName(kSlug + "-install");
    config.OpenEventName(kSlug + "-open");
    config.CollectAppSpecificHardwareId(false);
    config.Hardware("");

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Tapstream::Create(account, secret, config);
    auto kit = Tapstream::Instance();
    // A kit that never finishes ends the loop after ten seconds and fails the Sending() check
    // below instead of hanging the test run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (kit->Sending() && std::chrono::steady_clock::now() < deadline)
      loopback::pump_for(std::chrono::milliseconds(5));
    loopback::pump_for(std::chrono::milliseconds(50));  // anything further would arrive now
    output += ::testing::internal::GetCapturedStdout();
    output += ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(kit->Sending());
    // The world ends with this function, so its settings must be copied out here.
    kept = world.settings().values;
  }

  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& r : server.requests()) out.push_back(field(form_fields(r.body), "event"));
    return out;
  }
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(TapstreamLoopbackTest, TheServerGetsTheInstallEventOnceAndTheOpenEventAtEveryStart) {
  start(kAccount, kSecret);
  EXPECT_EQ(events(), (Events{kSlug + "-install", kSlug + "-open"}));
  start(kAccount, kSecret);
  // The server's list grows across starts: two events from the first and one from the second make
  // three.
  EXPECT_EQ(events(), (Events{kSlug + "-install", kSlug + "-open", kSlug + "-open"}));

  for (const auto& r : server.requests()) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/v1/event");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(field(form_fields(r.body), "package"), kSlug);
    EXPECT_EQ(field(form_fields(r.body), "account"), kAccount);
    // The signature is computed again over the body as received, so a body altered between signing
    // and sending would fail here.
    EXPECT_EQ(r.header(Tapstream::kSignatureHeader),
              "hmac-sha256=" + analytics::event_signature(kSecret, r.body));
    // The secret is in no part of what the server received.
    EXPECT_EQ(r.path.find(kSecret), std::string::npos);
    EXPECT_EQ(r.query.find(kSecret), std::string::npos);
    EXPECT_EQ(r.body.find(kSecret), std::string::npos);
    for (const auto& [n, v] : r.headers) EXPECT_EQ((n + v).find(kSecret), std::string::npos);
  }
  EXPECT_EQ(output.find(kSecret), std::string::npos);
  EXPECT_EQ(output, "");
}

TEST_F(TapstreamLoopbackTest, NothingArrivesWithoutCredentials) {
  // The three starts lack both credentials, then the secret, then the account. Requests add up, so
  // one check at the end covers them all.
  start("", "");
  start(kAccount, "");
  start("", kSecret);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(output, "");
}
