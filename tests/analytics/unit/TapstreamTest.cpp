/*
 * Checks which requests the Tapstream kit sends, using a fake transport that records them and
 * answers as told. start() stands for one process: it builds a world, registers transport and
 * settings, puts `kept` in, creates the kit, runs the world and takes the settings out again. A
 * test can thus write the history of an installation as a row of start() calls, with the mark that
 * the install event was sent travelling in `kept`. Two tests register their services by hand, one
 * to call Create() twice and one to go without local settings.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analytics/FormBody.h"
#include "backends/fake/FakeHttpTransport.h"
#include "backends/fake/FakeWorld.h"
#include "platform/analytics/Config.h"
#include "platform/analytics/EventSignature.h"
#include "platform/analytics/Tapstream.h"
#include "platform/system/AppSettings.h"

using namespace platform;
using analytics::Config;
using analytics::Tapstream;
using analytics_test::field;
using analytics_test::form_fields;
using fake::FakeHttpTransport;

namespace {

const std::string kSlug = "reriziduvirav";
const std::string kAccount = "abc";
const std::string kSecret = "Qx7-_0aZ9secretSecr3tZ";  // 22 characters of the URL-safe alphabet
const std::string kEndpoint = "https://analytics.invalid/v1/event";

// The configuration the page's analytics set-up makes.
Config page_config() {
  Config c;
  c.InstallEventName(kSlug + "-install");
  c.OpenEventName(kSlug + "-open");
  // Together with the empty Hardware value below, this keeps all hardware fields out of the body.
  c.CollectAppSpecificHardwareId(false);
  c.Hardware("");
  return c;
}

struct Credentials {
  std::string account = kAccount;
  std::string secret = kSecret;
};

// Each start of the application is a fresh world (a process) whose local
// settings carry over from the start before, as they do on disk.
struct TapstreamTest : ::testing::Test {
  std::map<std::string, foundation::PropertyValue> kept;
  // Read anew by each start(), so a test changes the endpoint here before it calls start().
  system::AppSettings::Values app_settings = {{system::AppSettings::kAnalyticsEndpoint, kEndpoint}};
  std::string captured_output;
  // Collects over all starts of a test, whereas start() returns the requests of its own start
  // only.
  std::vector<net::HttpRequest> all_requests;

  // The defaults describe an ordinary start that succeeds; a test changes only what it is about.
  struct Options {
    Credentials credentials;
    Config config = page_config();
    FakeHttpTransport::Reply reply = FakeHttpTransport::Status(204);
    // When false, the setting is merely not written here; a name already in `kept` would still be
    // in force.
    bool write_package_name = true;
  };

  std::vector<net::HttpRequest> start(const Options& o) {
    fake::FakeWorld world;
    // A new transport for each start, so its record holds nothing from earlier ones.
    auto http = std::make_shared<FakeHttpTransport>();
    http->Respond(kEndpoint, o.reply);
    world.services().set<net::IHttpTransport>(http);
    world.services().set<system::AppSettings>(std::make_shared<system::AppSettings>(app_settings));
    // Replaces the whole map, so it has to come before the package name is written.
    world.settings().values = kept;
    if (o.write_package_name) world.settings().values[Tapstream::kPackageNameSetting] = kSlug;

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Tapstream::Create(o.credentials.account, o.credentials.secret, o.config);
    // Create() only sets the work going; this carries the requests and their answers to the end,
    // which the Sending() check below confirms.
    world.run();
    // The captures end before the first expectation, so a failure message of the test itself is
    // not taken for output of the kit.
    captured_output += ::testing::internal::GetCapturedStdout();
    captured_output += ::testing::internal::GetCapturedStderr();

    // Relies on Create() leaving an instance even when the credentials are empty, since the tests
    // without credentials come through here too.
    EXPECT_FALSE(Tapstream::Instance()->Sending());
    kept = world.settings().values;
    all_requests.insert(all_requests.end(), http->Requests().begin(), http->Requests().end());
    return http->Requests();
  }

  std::vector<net::HttpRequest> start() { return start(Options()); }

  static std::string body(const net::HttpRequest& r) { return std::string(r.Body.begin(), r.Body.end()); }
  static std::vector<std::string> events(const std::vector<net::HttpRequest>& requests) {
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(field(form_fields(body(r)), "event"));
    return out;
  }
  // Takes the first header whose name matches exactly, letter case included. A missing header
  // gives an empty string, which can't equal an expected "hmac-sha256=..." value, so the
  // comparison fails as it should.
  static std::string header(const net::HttpRequest& r, const std::string& name) {
    for (const auto& [n, v] : r.Headers)
      if (n == name) return v;
    return {};
  }
};

using Events = std::vector<std::string>;

}  // namespace

// The key is the first argument and the message the second; swapping them would give another
// digest. The result is lower-case hex without a prefix, which the header adds.
TEST(EventSignature, IsHmacSha256) {
  // RFC 4231, test case 2.
  EXPECT_EQ(analytics::event_signature("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST_F(TapstreamTest, SendsTheInstallAndOpenEventsNamedAfterTheSlug) {
  auto requests = start();
  ASSERT_EQ(events(requests), (Events{kSlug + "-install", kSlug + "-open"}));
  // A set drops duplicates, so two requests leave two entries only if their nonces differ.
  std::set<std::string> nonces;
  for (const auto& r : requests) {
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Address, kEndpoint);
    EXPECT_EQ(r.ContentType, "application/x-www-form-urlencoded");
    auto fields = form_fields(body(r));
    // Compares the whole list of names, so an extra field fails the test just as a missing one
    // does.
    EXPECT_EQ(analytics_test::names(fields),
              (std::vector<std::string>{"account", "event", "package", "time", "nonce"}))
        << "no hardware fields with the page's configuration";
    EXPECT_EQ(field(fields, "account"), kAccount);
    EXPECT_EQ(field(fields, "package"), kSlug) << "the package name is read back from TS_PACKAGENAME";
    EXPECT_EQ(field(fields, "nonce").size(), 32u);
    nonces.insert(field(fields, "nonce"));
    // The time and the nonce are part of the body, so the signature covers them as well.
    EXPECT_EQ(header(r, Tapstream::kSignatureHeader),
              "hmac-sha256=" + analytics::event_signature(kSecret, body(r)));
  }
  EXPECT_EQ(nonces.size(), 2u);
}

TEST_F(TapstreamTest, TheInstallEventGoesOutOncePerInstallation) {
  EXPECT_EQ(events(start()), (Events{kSlug + "-install", kSlug + "-open"}));
  // The success answer of the first start left the mark in `kept`, which holds the install event
  // back from here on.
  EXPECT_EQ(events(start()), (Events{kSlug + "-open"}));
  EXPECT_EQ(events(start()), (Events{kSlug + "-open"}));
}

TEST_F(TapstreamTest, AnInstallEventThatWasNotTakenIsSentAgain) {
  Options refused;
  refused.reply = FakeHttpTransport::Refused();
  Options failing;
  failing.reply = FakeHttpTransport::Status(500);
  // A failed install event does not hold back the open event. The starts are refused, answered
  // with 500, then with 204: the install event goes out in all three and is gone from the fourth.
  // The open event is not caught up on; there is one per start, whatever became of the last.
  EXPECT_EQ(events(start(refused)), (Events{kSlug + "-install", kSlug + "-open"}));
  EXPECT_EQ(events(start(failing)), (Events{kSlug + "-install", kSlug + "-open"}));
  EXPECT_EQ(events(start()), (Events{kSlug + "-install", kSlug + "-open"}));
  EXPECT_EQ(events(start()), (Events{kSlug + "-open"}));
}

TEST_F(TapstreamTest, NothingIsSentWithoutCredentialsOrEndpoint) {
  struct Case {
    const char* what;
    std::string account;
    std::string secret;
    std::string endpoint;
  };
  const Case cases[] = {
      {"no account", "", kSecret, kEndpoint},
      {"no secret", kAccount, "", kEndpoint},
      {"neither", "", "", kEndpoint},
      {"no endpoint", kAccount, kSecret, ""},
      {"an endpoint that is no address", kAccount, kSecret, "analytics.invalid/v1/event"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last case has a host and a path but no scheme, and has to be treated like a missing
    // endpoint.
    app_settings[system::AppSettings::kAnalyticsEndpoint] = c.endpoint;
    Options o;
    o.credentials = {c.account, c.secret};
    EXPECT_TRUE(start(o).empty());
    // Without the mark, an installation that gets its credentials later can still report its
    // install. The cases share `kept`, so a mark set in one of them would show in those after it
    // too.
    EXPECT_FALSE(kept.count(Tapstream::kInstallSentSetting));
  }
}

TEST_F(TapstreamTest, OneInstancePerProcess) {
  fake::FakeWorld world;
  auto http = std::make_shared<FakeHttpTransport>();
  http->Respond(kEndpoint, FakeHttpTransport::Status(200));
  world.services().set<net::IHttpTransport>(http);
  world.services().set<system::AppSettings>(std::make_shared<system::AppSettings>(app_settings));
  // A new world begins without an instance, which is what lets start() stand for a new process.
  EXPECT_EQ(Tapstream::Instance(), nullptr);
  Tapstream::Create(kAccount, kSecret, page_config());
  auto first = Tapstream::Instance();
  ASSERT_NE(first, nullptr);
  // The second call must neither replace the instance nor send anything: below there are still two
  // requests, both with the first account.
  Tapstream::Create("xyz", "another-secret-value12", Config());
  EXPECT_EQ(Tapstream::Instance(), first);
  world.run();
  EXPECT_EQ(events(http->Requests()), (Events{kSlug + "-install", kSlug + "-open"}));
  for (const auto& r : http->Requests()) EXPECT_EQ(field(form_fields(body(r)), "account"), kAccount);
}

TEST_F(TapstreamTest, TheSecretAppearsNowhere) {
  Options failing;
  // The failing starts are included because error handling is where a secret could slip into a
  // message or a stored value.
  failing.reply = FakeHttpTransport::Status(401, "bad signature");
  start(failing);
  Options refused;
  refused.reply = FakeHttpTransport::Refused();
  start(refused);
  start();
  start();
  // Two requests each from the 401, the refused and the first successful start, then one open
  // event: 2 + 2 + 2 + 1. The count also keeps the loop below from passing on an empty list.
  ASSERT_EQ(all_requests.size(), 7u);
  for (const auto& r : all_requests) {
    EXPECT_EQ(r.Address.find(kSecret), std::string::npos);
    EXPECT_EQ(body(r).find(kSecret), std::string::npos);
    for (const auto& [n, v] : r.Headers) {
      EXPECT_EQ(n.find(kSecret), std::string::npos);
      EXPECT_EQ(v.find(kSecret), std::string::npos);
    }
  }
  EXPECT_EQ(captured_output, "") << "the kit writes nothing";
  for (const auto& [key, value] : kept) {
    // Settings hold values of several types; only text could contain the secret.
    if (auto* text = std::get_if<std::string>(&value)) {
      EXPECT_EQ(text->find(kSecret), std::string::npos) << key;
    }
  }
}

TEST_F(TapstreamTest, TheDefaultConfiguration) {
  Config c;
  EXPECT_TRUE(c.FireAutomaticInstallEvent());
  EXPECT_TRUE(c.FireAutomaticOpenEvent());
  EXPECT_TRUE(c.GlobalEventParams().empty());
  EXPECT_TRUE(c.CollectAppSpecificHardwareId());

  // Default names follow the package name; the installation's identifier is
  // made once and kept.
  Options o;
  o.config = Config();
  // With no package name in the settings, the event names are built on "vorta-scanner".
  o.write_package_name = false;
  auto first = start(o);
  ASSERT_EQ(events(first), (Events{"vorta-scanner-install", "vorta-scanner-open"}));
  auto id = field(form_fields(body(first[0])), "app-hardware-id");
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(field(form_fields(body(first[1])), "app-hardware-id"), id);
  o.write_package_name = true;
  // The package name now changes the name of the open event, but the identifier stays, and the
  // install event is not repeated under its new name: the mark does not depend on the name.
  auto second = start(o);
  ASSERT_EQ(events(second), (Events{kSlug + "-open"}));
  EXPECT_EQ(field(form_fields(body(second[0])), "app-hardware-id"), id);
}

TEST_F(TapstreamTest, OptionalFieldsGoWithEveryEvent) {
  Options o;
  o.config.Hardware("hw 1");
  // The ampersand tests the form encoding: left unescaped, it would end the field at "odin" and
  // start another one named "1".
  o.config.Odin1("odin&1");
  o.config.GlobalEventParams()["tier"] = "free";
  auto requests = start(o);
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    auto fields = form_fields(body(r));
    EXPECT_EQ(field(fields, "hardware"), "hw 1");
    EXPECT_EQ(field(fields, "odin1"), "odin&1");
    EXPECT_EQ(field(fields, "custom-tier"), "free");
    // field() returns this text for a name that is not in the body, so a missing field differs
    // from an empty one.
    EXPECT_EQ(field(fields, "app-hardware-id"), "<absent>");
  }
}

TEST_F(TapstreamTest, AutomaticEventsCanBeTurnedOff) {
  struct Case {
    bool install;
    bool open;
    Events expected;
  };
  const Case cases[] = {
      {false, true, {kSlug + "-open"}}, {true, false, {kSlug + "-install"}}, {false, false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.install << c.open);
    // Each case begins as a new installation, so the install event depends on the flag alone and
    // not on the order of the cases.
    kept.clear();
    Options o;
    o.config.FireAutomaticInstallEvent(c.install);
    o.config.FireAutomaticOpenEvent(c.open);
    EXPECT_EQ(events(start(o)), c.expected);
  }
}

TEST_F(TapstreamTest, WithoutLocalSettingsOnlyTheOpenEventGoesOut) {
  foundation::ServicesGuard guard;
  auto ui = std::make_shared<foundation::ManualDispatcher>();
  auto http = std::make_shared<FakeHttpTransport>();
  http->Respond(kEndpoint, FakeHttpTransport::Status(200));
  // No local settings are registered. With nowhere to keep the mark, the install event is held
  // back, as it would otherwise repeat at every start.
  guard.set<foundation::IDispatcher>(ui).set<net::IHttpTransport>(http).set<system::AppSettings>(
      std::make_shared<system::AppSettings>(app_settings));
  Tapstream::Create(kAccount, kSecret, page_config());
  // The dispatcher runs queued work only when told to, so the requests are looked at after this
  // call.
  ui->run_until_idle();
  EXPECT_EQ(events(http->Requests()), (Events{kSlug + "-open"}));
}
