/*
 * Checks the steps of Utils::setupAnalytics by their traces in a fake world: the promotion address
 * is completed, the advertising identifier is kept, the package name is written to the settings,
 * and then the kit starts and posts its events. Two tests break this chain at one step each and
 * check that earlier results stay while later ones are missing. Some of the results live in static
 * members of Utils, so the fixture sets them before a test and clears them after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "backends/fake/FakeHttpTransport.h"
#include "backends/fake/FakeWorld.h"
#include "platform/analytics/Tapstream.h"
#include "platform/system/AppSettings.h"
#include "util/Utils.h"

using namespace platform;
using vorta_scanner_free::Utils;

namespace {

// Used both as the setting and as the address the fake transport answers, so the two cannot drift
// apart.
constexpr const char* kEndpoint = "http://analytics.test/v1/event";

struct AnalyticsSetup : ::testing::Test {
  fake::FakeWorld world;
  // Shared with the world's services, which lets a test read the recorded requests afterwards.
  std::shared_ptr<fake::FakeHttpTransport> http = std::make_shared<fake::FakeHttpTransport>();

  AnalyticsSetup() {
    world.services().set<net::IHttpTransport>(http);
    world.services().set<system::AppSettings>(
        std::make_shared<system::AppSettings>(system::AppSettings::Values{
            {system::AppSettings::kAnalyticsAccount, "abc"},
            {system::AppSettings::kAnalyticsSecret, "Zq3-_x9TkLmN0pQrStUvWx"},
            {system::AppSettings::kAnalyticsEndpoint, kEndpoint},
        }));
    http->Respond(kEndpoint, fake::FakeHttpTransport::Ok(""));
    // setupAnalytics extends this address in place, so each test has to start again from the bare
    // one or the query would build on an earlier result.
    Utils::url_ads = "https://promo.test/v2/";
    Utils::advertisingID.clear();
  }
  // The statics outlive the fixture and would leak into other tests of the same program.
  ~AnalyticsSetup() override {
    Utils::url_ads.clear();
    Utils::advertisingID.clear();
  }

  // Tells a missing key and a value of another type apart from a text, so a failed comparison
  // shows which it was. find() is used because operator[] would insert the key it looks for.
  std::string packageName() {
    auto& values = world.settings().values;
    auto it = values.find("TS_PACKAGENAME");
    if (it == values.end()) return "<absent>";
    auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : "<not a text>";
  }
};

TEST_F(AnalyticsSetup, CompletesTheAddressRecordsThePackageNameAndStartsTheKit) {
  world.advertising().id = "ad-1234";
  // An old value is planted to show that the name is overwritten, not just filled in when missing.
  world.settings().values["TS_PACKAGENAME"] = std::string("left over");

  Utils::setupAnalytics("reriziduvirav");
  world.run();

  EXPECT_EQ(Utils::url_ads, "https://promo.test/v2/?uwp=true&slot=reriziduvirav-inline");
  EXPECT_EQ(Utils::advertisingID, "ad-1234");
  EXPECT_EQ(packageName(), "reriziduvirav");
  // The identifier is read once for the router and once for the kit.
  EXPECT_EQ(world.log().count(fake::FakeWorldCall::Kind::AdvertisingId), 2u);
  ASSERT_NE(analytics::Tapstream::Instance(), nullptr);
  EXPECT_TRUE(analytics::Tapstream::Instance()->Active());

  ASSERT_EQ(http->CountFor(kEndpoint), 2u);
  // The bodies are joined so that the checks do not depend on whether the install or the open
  // event went first.
  std::string bodies;
  for (const auto& request : http->Requests())
    bodies += std::string(request.Body.begin(), request.Body.end()) + "\n";
  EXPECT_NE(bodies.find("event=reriziduvirav-install&"), std::string::npos) << bodies;
  EXPECT_NE(bodies.find("event=reriziduvirav-open&"), std::string::npos) << bodies;
  EXPECT_NE(bodies.find("package=reriziduvirav&"), std::string::npos) << bodies;
  EXPECT_NE(bodies.find("hardware=ad-1234"), std::string::npos) << bodies;
  // The kit's own installation identifier is switched off.
  EXPECT_EQ(bodies.find("app-hardware-id"), std::string::npos) << bodies;
}

// The address is completed before the identifier is read, so it is the one result left. The null
// instance also requires that none has survived from an earlier test.
TEST_F(AnalyticsSetup, AnUnreadableAdvertisingIdStopsTheSetUpAfterTheAddress) {
  world.advertising().fail = true;
  Utils::setupAnalytics("reriziduvirav");
  world.run();

  EXPECT_EQ(Utils::url_ads, "https://promo.test/v2/?uwp=true&slot=reriziduvirav-inline");
  EXPECT_EQ(Utils::advertisingID, "");
  EXPECT_EQ(packageName(), "<absent>");
  EXPECT_EQ(analytics::Tapstream::Instance(), nullptr);
  EXPECT_TRUE(http->Requests().empty());
}

// The identifier is read before the write fails and therefore stays, while the kit, which comes
// after the write, is not started.
TEST_F(AnalyticsSetup, ASettingThatCannotBeWrittenStopsTheSetUpBeforeTheKit) {
  world.advertising().id = "ad-1234";
  world.settings().fail_writes = true;
  Utils::setupAnalytics("reriziduvirav");
  world.run();

  EXPECT_EQ(Utils::url_ads, "https://promo.test/v2/?uwp=true&slot=reriziduvirav-inline");
  EXPECT_EQ(Utils::advertisingID, "ad-1234");
  EXPECT_EQ(analytics::Tapstream::Instance(), nullptr);
  EXPECT_TRUE(http->Requests().empty());
}

TEST_F(AnalyticsSetup, WithoutCredentialsNothingIsSent) {
  // Replaces the fixture's settings with ones that keep the endpoint but lack account and secret.
  // The package name is still recorded, so the set-up gets past that step and the silence is due
  // to the credentials.
  world.services().set<system::AppSettings>(std::make_shared<system::AppSettings>(
      system::AppSettings::Values{{system::AppSettings::kAnalyticsEndpoint, kEndpoint}}));
  Utils::setupAnalytics("reriziduvirav");
  world.run();

  EXPECT_EQ(packageName(), "reriziduvirav");
  EXPECT_TRUE(http->Requests().empty());
}

}  // namespace
