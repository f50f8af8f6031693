#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "outreach/loopback/OutreachWorld.h"
#include "page/MainPage.h"
#include "page/PageTypes.h"
#include "support/CaseNames.h"
#include "support/LoopbackServer.h"

using namespace platform;
using outreach_test::OutreachWorld;
using outreach_test::pump_until;
using vorta_scanner_free::MainPage;

namespace {

// The page built against a configuration server at base; answers showStars
// once the remote review switch has finished.
struct ReviewSwitch {
  // Declared before page, so that the page is destroyed first and the world it was built in
  // outlives it.
  OutreachWorld outreach;
  std::shared_ptr<MainPage> page;

  explicit ReviewSwitch(const std::string& base, bool rated = false)
      : outreach({{system::AppSettings::kConfigurationBase, base + "/v2/"}}) {
    if (rated) outreach.world.settings().values["rated"] = std::string();
  }

  // Creating the page is what sets off the request, so the settings must be complete by the time
  // this is called.
  bool run() {
    // Registered ahead of the page that uses the types. The rated test comes through here twice in
    // one process, so repeated registration has to work.
    vorta_scanner_free::PageTypes::Register();
    page = std::make_shared<MainPage>();
    EXPECT_TRUE(pump_until(outreach.world, [this] { return outreach.http->idle(); }))
        << "the configuration request did not finish";
    // An idle transport says that the exchange is over, not that its result was used; the extra 20
    // ms let work queued by the reply run before showStars is read.
    outreach_test::pump_for(outreach.world, std::chrono::milliseconds(20));
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(outreach.unhandled.empty()) << outreach.unhandled.front();
    return page->showStars;
  }
};

// The name becomes the suffix of the generated test, so it must be unique and made of letters,
// digits or underscores.
struct DocumentCase {
  const char* name;
  std::string document;
  bool showStars;
};

void PrintTo(const DocumentCase& c, std::ostream* os) {
  *os << c.name;
}

struct ReviewDocuments : ::testing::TestWithParam<DocumentCase> {};

TEST_P(ReviewDocuments, OnlyALastEntryOfOneLeavesTheSwitchOn) {
  loopback::SoupTestServer server;
  server.on("/v2/", {200, GetParam().document});
  ReviewSwitch s(server.base());
  EXPECT_EQ(s.run(), GetParam().showStars);
  // A false showStars could also come from a page that never asked, so the request is counted too.
  ASSERT_EQ(server.requests().size(), 1u);
}

const char* const kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

INSTANTIATE_TEST_SUITE_P(
    Documents, ReviewDocuments,
    ::testing::Values(
        DocumentCase{
            "One", std::string(kHead) + "<config><entry name=\"enable-review\" value=\"1\"/></config>", true},
        DocumentCase{"ZeroThenOne",
                     "<c><e name=\"enable-review\" value=\"0\"/><e name=\"enable-review\" value=\"1\"/></c>",
                     true},
        DocumentCase{"OneThenZero",
                     "<c><e name=\"enable-review\" value=\"1\"/><e name=\"enable-review\" value=\"0\"/></c>",
                     false},
        DocumentCase{"NoValue", "<c><e name=\"enable-review\"/></c>", false},
        DocumentCase{"OneThenNoValue",
                     "<c><e name=\"enable-review\" value=\"1\"/><e name=\"enable-review\"/></c>", false},
        DocumentCase{"BlankBeforeOne", "<c><e name=\"enable-review\" value=\" 1\"/></c>", false},
        DocumentCase{"LeadingZero", "<c><e name=\"enable-review\" value=\"01\"/></c>", false},
        DocumentCase{"True", "<c><e name=\"enable-review\" value=\"true\"/></c>", false},
        DocumentCase{"OnePointZero", "<c><e name=\"enable-review\" value=\"1.0\"/></c>", false},
        DocumentCase{"OtherCase", "<c><e name=\"Enable-Review\" value=\"1\"/></c>", false},
        DocumentCase{"OtherEntriesOnly", "<c><e name=\"enable-rating\" value=\"1\"/><e value=\"1\"/></c>",
                     false},
        DocumentCase{"DeepInTheTree",
                     "<a xmlns=\"urn:a\"><b><c>text<d><x:knob xmlns:x=\"urn:x\" name=\"enable-review\" "
                     "value=\"1\"/></d></c></b><!-- note --></a>",
                     true},
        DocumentCase{"MalformedAfterOne", "<c><e name=\"enable-review\" value=\"1\"/><e name=></c>", true},
        DocumentCase{"MalformedBeforeAnyEntry", "<c><e name=<e name=\"enable-review\" value=\"1\"/></c>",
                     false},
        DocumentCase{"DocumentTypeDeclaration",
                     std::string(kHead) + "<!DOCTYPE c><c><e name=\"enable-review\" value=\"1\"/></c>",
                     false},
        DocumentCase{"Empty", "", false}),
    test_support::ByName());

TEST(ReviewSwitch, AsksTheConfigurationServerWithTheSlugAndRevision) {
  loopback::SoupTestServer server;
  server.on("/v2/", {200, "<c/>"});
  ReviewSwitch s(server.base());
  s.run();
  ASSERT_EQ(server.requests().size(), 1u);
  const auto& r = server.requests().front();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.path, "/v2/");
  EXPECT_EQ(r.query, "slug=reriziduvirav&rev=1");
  EXPECT_TRUE(r.body.empty());
}

// The body would turn the switch on if it came with status 200, so the status alone makes the
// difference.
TEST(ReviewSwitch, ANotFoundStatusTurnsItOff) {
  loopback::SoupTestServer server;
  server.on("/v2/", {404, "<c><e name=\"enable-review\" value=\"1\"/></c>"});
  ReviewSwitch s(server.base());
  EXPECT_FALSE(s.run());
  EXPECT_EQ(server.requests().size(), 1u);
}

// Nothing listens on the port, so the request fails without a reply; run() also checks that this
// failure does not surface as an unhandled one.
TEST(ReviewSwitch, ARefusedConnectionTurnsItOff) {
  ReviewSwitch s("http://127.0.0.1:" + std::to_string(loopback::closed_port()));
  EXPECT_FALSE(s.run());
}

TEST(ReviewSwitch, ABodyCutOffAfterAOneLeavesItOn) {
  // Content-Length promises 400 bytes but far fewer are sent. The first entry is complete and the
  // second breaks off inside its value, so the 1 is read before the failure.
  const std::string partial = "<c><e name=\"enable-review\" value=\"1\"/><e name=\"other\" value=\"";
  loopback::RawHttpServer server(
      {"HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: 400\r\n\r\n" + partial});
  ReviewSwitch s(server.base());
  EXPECT_TRUE(s.run());
  EXPECT_NE(server.request_head().find("GET /v2/?slug=reriziduvirav&rev=1 HTTP/1.1\r\n"), std::string::npos);
}

// The cut falls inside the name of the first entry, so there is no complete entry to go by.
TEST(ReviewSwitch, ABodyCutOffBeforeAnyEntryTurnsItOff) {
  loopback::RawHttpServer server(
      {"HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: 400\r\n\r\n<c><e name=\"enab"});
  ReviewSwitch s(server.base());
  EXPECT_FALSE(s.run());
}

TEST(ReviewSwitch, RatedKeepsItOffWhateverTheDocumentSays) {
  loopback::SoupTestServer server;
  server.on("/v2/", {200, "<c><e name=\"enable-review\" value=\"1\"/></c>"});
  ReviewSwitch rated(server.base(), true);
  EXPECT_FALSE(rated.run());

  // The control: the same server and document without the stored rating give true, so the false
  // above comes from the rating.
  ReviewSwitch unrated(server.base(), false);
  EXPECT_TRUE(unrated.run());
}

}  // namespace
