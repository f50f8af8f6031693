/*
 * Reads XML documents from fake body streams through XmlReader and checks the nodes, attributes
 * and errors that come out. Most tests call trace(), which repeats ReadAsync, turns the dispatcher
 * after each call and writes one line per node until the document ends or a read fails. The
 * resulting Trace keeps the nodes met before a failure, so a test can check both how far reading
 * got and why it stopped. Tests about a single step, a second read or the lifetime of reader and
 * stream work on the reader directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/fake/FakeHttpBodyStream.h"
#include "platform/foundation/ManualDispatcher.h"
#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Services.h"
#include "platform/net/XmlException.h"
#include "platform/net/XmlReader.h"

using namespace platform;
using fake::FakeHttpBodyStream;
using foundation::ErrorCode;
using foundation::PlatformError;
using net::XmlNodeType;
using net::XmlReader;

namespace {

// What a read through a document met: one line per node, then how it ended.
struct Trace {
  std::vector<std::string> nodes;
  // Set only when a read answered false, so a trace stopped by an error or by the step limit
  // leaves it unset.
  bool ended = false;
  std::optional<ErrorCode> error;
  // Also filled without an error code, when a read stays open or the step limit is reached.
  std::string message;
  bool xml_error = false;  // an XmlException, rather than the stream's own failure
};

const char* kind(XmlNodeType t) {
  switch (t) {
    case XmlNodeType::Element:
      return "start";
    case XmlNodeType::EndElement:
      return "end";
    case XmlNodeType::Text:
      return "text";
    case XmlNodeType::Comment:
      return "comment";
    case XmlNodeType::CDATA:
      return "cdata";
    case XmlNodeType::ProcessingInstruction:
      return "pi";
    // Both whitespace kinds share one word, so a trace does not depend on which of them the reader
    // reports.
    case XmlNodeType::Whitespace:
    case XmlNodeType::SignificantWhitespace:
      return "space";
    default:
      return "other";
  }
}

struct XmlReaderTest : ::testing::Test {
  foundation::ServicesGuard guard;
  std::shared_ptr<foundation::ManualDispatcher> ui = std::make_shared<foundation::ManualDispatcher>();
  XmlReaderTest() { guard.set<foundation::IDispatcher>(ui); }

  // Steps through the whole document. An element is written as
  // "start <name> <depth>" followed by " name=<value>" when it has a "name"
  // attribute.
  Trace trace(XmlReader& reader, std::size_t max_steps = 10'000) {
    Trace t;
    // The limit turns a reader that never reaches an end into a failed expectation instead of a
    // hanging test.
    for (std::size_t i = 0; i < max_steps; ++i) {
      auto op = reader.ReadAsync();
      ui->run_until_idle();
      // The queue is empty at this point, so nothing is left in it that could complete the read.
      // Returning here avoids calling get() on an open operation.
      if (!op.done()) {
        t.message = "the read did not complete";
        return t;
      }
      try {
        if (!op.get()) {
          t.ended = true;
          return t;
        }
      } catch (const net::XmlException& e) {
        // This handler alone sets xml_error. The one below leaves it false, which is how a test
        // tells a parse failure from a failure of the stream.
        t.error = e.code();
        t.message = e.what();
        t.xml_error = true;
        return t;
      } catch (const PlatformError& e) {
        t.error = e.code();
        t.message = e.what();
        return t;
      }
      // The separating space is added before the value, so the comment " head " gives "comment
      // head " with two spaces.
      std::string line = std::string(kind(reader.NodeType())) + " ";
      if (reader.NodeType() == XmlNodeType::Element || reader.NodeType() == XmlNodeType::EndElement) {
        line += reader.Name() + " " + std::to_string(reader.Depth());
      } else {
        line += reader.Value();
      }
      // Asked on every kind of node, not just on elements, so an end tag or text that still showed
      // the attributes of an earlier element would spoil the expected line.
      if (auto name = reader.GetAttribute("name")) line += " name=" + *name;
      t.nodes.push_back(line);
    }
    t.message = "too many steps";
    return t;
  }

  Trace trace(const std::string& document, std::size_t chunk = 0) {
    // A chunk of 0 delivers the document in one piece; other values are the size of the pieces.
    auto stream = std::make_shared<FakeHttpBodyStream>(document, chunk);
    auto reader = XmlReader::Create(stream);
    return trace(*reader);
  }
};

using Nodes = std::vector<std::string>;

}  // namespace

TEST_F(XmlReaderTest, StepsThroughTheDocumentInOrder) {
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!-- head -->"
      "<config name=\"top\"><a name=\"enable-review\" value=\"1\"/>"
      "<deep><deeper><x name=\"x\">t&amp;t</x></deeper></deep><![CDATA[<raw>]]></config>";
  // The XML declaration and the line break after it give no node. The self-closed "a" has a start
  // line and no end line, and the entity in "t&amp;t" is already resolved.
  const Nodes expected = {"comment  head ",
                          "start config 0 name=top",
                          "start a 1 name=enable-review",
                          "start deep 1",
                          "start deeper 2",
                          "start x 3 name=x",
                          "text t&t",
                          "end x 3",
                          "end deeper 2",
                          "end deep 1",
                          "cdata <raw>",
                          "end config 0"};
  // However the body arrives, in one piece or byte by byte.
  for (std::size_t chunk : {0, 1, 5}) {
    SCOPED_TRACE(chunk);
    auto t = trace(doc, chunk);
    // The same list has to come out for each chunk size, so "t&t" must be one text node even when
    // its bytes arrive one by one.
    EXPECT_EQ(t.nodes, expected);
    EXPECT_TRUE(t.ended) << t.message;
  }
}

TEST_F(XmlReaderTest, ReadsFalseAtTheEndAndAgainAfterIt) {
  auto reader = XmlReader::Create(std::make_shared<FakeHttpBodyStream>("<r/>"));
  // Before the first read the reader stands on no node, the same state it returns to after the
  // end.
  EXPECT_EQ(reader->NodeType(), XmlNodeType::None);
  auto first = reader->ReadAsync();
  ui->run_until_idle();
  ASSERT_TRUE(first.get());
  EXPECT_EQ(reader->Name(), "r");
  EXPECT_TRUE(reader->IsEmptyElement());
  // The first round meets the end and the second reads past it. Neither turns the dispatcher, so
  // both answers must be there when ReadAsync returns.
  for (int i = 0; i < 2; ++i) {
    auto op = reader->ReadAsync();
    ASSERT_TRUE(op.done()) << "the body is in; later reads complete at once";
    EXPECT_FALSE(op.get());
    EXPECT_EQ(reader->NodeType(), XmlNodeType::None);
    EXPECT_FALSE(reader->GetAttribute("name").has_value());
  }
}

TEST_F(XmlReaderTest, AttributeLookupIsByExactName) {
  // The prefix p is declared on the same element, which keeps the document valid for a parser that
  // knows namespaces.
  auto reader = XmlReader::Create(std::make_shared<FakeHttpBodyStream>(
      "<r xmlns:p=\"urn:p\" name=\"plain\" Name=\"upper\" p:value=\"prefixed\" empty=\"\" "
      "coded=\"a&lt;b&#x41;\"><c/></r>"));
  auto op = reader->ReadAsync();
  ui->run_until_idle();
  ASSERT_TRUE(op.get());
  EXPECT_EQ(reader->GetAttribute("name"), "plain");
  EXPECT_EQ(reader->GetAttribute("Name"), "upper");
  EXPECT_EQ(reader->GetAttribute("NAME"), std::nullopt);
  EXPECT_EQ(reader->GetAttribute("value"), std::nullopt) << "a prefixed attribute has another name";
  EXPECT_EQ(reader->GetAttribute("p:value"), "prefixed");
  EXPECT_EQ(reader->GetAttribute("empty"), "") << "present and empty is not absent";
  // Both escapes are decoded: &lt; becomes "<" and &#x41; is the character with code 0x41, "A".
  EXPECT_EQ(reader->GetAttribute("coded"), "a<bA");
  EXPECT_EQ(reader->GetAttribute("missing"), std::nullopt);
}

TEST_F(XmlReaderTest, EndElementsAndOtherNodesHaveNoAttributes) {
  // The inner entry must stay the last match: the outer end tag does not
  // count as a second one.
  auto t =
      trace("<r><e name=\"enable-review\" value=\"1\"><f name=\"enable-review\" value=\"0\"/></e>text</r>");
  // "e" and "text" stand after the inner "f", and neither line carries a name. Had the end tag
  // kept its attributes, its line would read "end e 1 name=enable-review".
  EXPECT_EQ(t.nodes, (Nodes{"start r 0", "start e 1 name=enable-review", "start f 2 name=enable-review",
                            "end e 1", "text text", "end r 0"}));
  EXPECT_TRUE(t.ended);
}

TEST_F(XmlReaderTest, ADocumentTypeDeclarationIsAnError) {
  const char* docs[] = {
      "<!DOCTYPE r><r name=\"enable-review\"/>",
      "<?xml version=\"1.0\"?>\n<!-- c --><?pi x?><!DOCTYPE r [<!ENTITY e \"v\">]><r>&e;</r>",
      "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>",
      // A billion laughs: refused before the parser sees any declaration.
      "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
      "<r a=\"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">&f;&f;&f;&f;</r>",
  };
  for (const char* doc : docs) {
    SCOPED_TRACE(doc);
    // Byte by byte, the keyword is split over many reads, so it must be recognised without being
    // whole in any one of them.
    for (std::size_t chunk : {0, 1}) {
      auto t = trace(doc, chunk);
      // The second document has a comment and a processing instruction ahead of its declaration,
      // yet even these must not be reported.
      EXPECT_TRUE(t.nodes.empty());
      EXPECT_TRUE(t.xml_error);
      EXPECT_NE(t.message.find("document type"), std::string::npos) << t.message;
    }
  }
}

TEST_F(XmlReaderTest, ADocumentTypeDeclarationInUtf16IsAnErrorToo) {
  const std::string ascii = "<!DOCTYPE r><r/>";
  std::string le = "\xFF\xFE";
  // After the little-endian byte order mark, each ASCII character becomes its own byte followed by
  // a zero byte, so "<" is 3C 00. A search for the plain ASCII keyword would not find it in these
  // bytes.
  for (char c : ascii) le += std::string{c, '\0'};
  auto t = trace(le);
  EXPECT_TRUE(t.xml_error);
  EXPECT_NE(t.message.find("document type"), std::string::npos) << t.message;

  // The counterpart: the same encoding without a declaration has to read normally, so the error
  // above comes from the declaration and not from UTF-16.
  std::string plain = "\xFF\xFE";
  for (char c : std::string("<r name=\"x\"/>")) plain += std::string{c, '\0'};
  auto ok = trace(plain);
  EXPECT_EQ(ok.nodes, (Nodes{"start r 0 name=x"}));
  EXPECT_TRUE(ok.ended) << ok.message;
}

TEST_F(XmlReaderTest, DoctypeTextOutsideTheDeclarationPlaceIsFine) {
  auto t = trace("<!-- <!DOCTYPE x> --><?pi <!DOCTYPE?><r><![CDATA[<!DOCTYPE r>]]></r>");
  EXPECT_TRUE(t.ended) << t.message;
  // The five are the comment, the processing instruction, the start of "r", the CDATA section and
  // the end of "r".
  EXPECT_EQ(t.nodes.size(), 5u);
}

TEST_F(XmlReaderTest, MalformedXmlFailsWhereItIsMet) {
  struct Case {
    const char* doc;
    Nodes before;
  };
  // The nodes listed are those complete before the fault. An element whose own tag is at fault is
  // not among them: neither "f" with its unfinished value nor "e" with a repeated attribute
  // appears. A document that is empty or just spaces is an error too, not an early end.
  const Case cases[] = {
      {"<r><e name=\"enable-review\" value=\"1\"/><b></c></r>",
       {"start r 0", "start e 1 name=enable-review", "start b 1"}},
      {"<r><e name=\"enable-review\" value=\"1\"/>", {"start r 0", "start e 1 name=enable-review"}},
      {"<r><e name=\"enable-review\" value=\"1\"/><f name=\"x",
       {"start r 0", "start e 1 name=enable-review"}},
      {"<r><e name=\"enable-review\" value=\"1\"/>&undefined;</r>",
       {"start r 0", "start e 1 name=enable-review"}},
      {"<r><e name='a' name='b'/></r>", {"start r 0"}},
      {"<r><a/></r><second/>", {"start r 0", "start a 1", "end r 0"}},
      {"", {}},
      {"   ", {}},
      {"not xml", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    auto t = trace(c.doc);
    EXPECT_EQ(t.nodes, c.before);
    EXPECT_FALSE(t.ended);
    EXPECT_TRUE(t.xml_error) << t.message;
  }
}

TEST_F(XmlReaderTest, TheErrorNamesItsPlaceAndStays) {
  auto reader = XmlReader::Create(std::make_shared<FakeHttpBodyStream>("<r>\n<a>\n</b></r>"));
  auto t = trace(*reader);
  ASSERT_TRUE(t.xml_error);
  EXPECT_NE(t.message.find("line 3"), std::string::npos) << t.message;
  // The failure is kept, so a further read reports it at once without the dispatcher being turned.
  auto again = reader->ReadAsync();
  ASSERT_TRUE(again.done());
  EXPECT_THROW(again.get(), net::XmlException);
}

TEST_F(XmlReaderTest, ABodyThatBreaksOffFailsWithTheStreamsErrorAfterTheNodesBeforeIt) {
  const std::string doc = "<r><e name=\"enable-review\" value=\"1\"/><f name=\"later\"/></r>";
  // The stream breaks off at byte 38, where "<f" begins. In pieces of 7 that is five full ones and
  // a last one of 3, so "e" is complete before the failure.
  auto stream = std::make_shared<FakeHttpBodyStream>(doc, 7, doc.find("<f"));
  auto reader = XmlReader::Create(stream);
  auto t = trace(*reader);
  EXPECT_EQ(t.nodes, (Nodes{"start r 0", "start e 1 name=enable-review"}));
  // The stream's failure has to come through as it is. Wrapped in an XmlException it would look
  // like a malformed document.
  EXPECT_FALSE(t.xml_error);
  EXPECT_EQ(t.error, ErrorCode::NetworkError) << t.message;
}

TEST_F(XmlReaderTest, TheReaderNeverClosesItsStream) {
  auto stream = std::make_shared<FakeHttpBodyStream>("<r><a/></r>");
  {
    auto reader = XmlReader::Create(stream);
    auto op = reader->ReadAsync();
    ui->run_until_idle();
    ASSERT_TRUE(op.get());
  }
  EXPECT_FALSE(stream->Closed());
  // The second case ends in an error, since "<r>" is never closed. The stream must stay open after
  // a failed read just as after a reader dropped halfway.
  auto malformed = std::make_shared<FakeHttpBodyStream>("<r>");
  {
    auto reader = XmlReader::Create(malformed);
    trace(*reader);
  }
  EXPECT_FALSE(malformed->Closed());
}

TEST_F(XmlReaderTest, OneReadAtATime) {
  auto reader = XmlReader::Create(std::make_shared<FakeHttpBodyStream>("<r/>"));
  auto first = reader->ReadAsync();
  // The dispatcher has not been turned, so the first read is still open. The second is refused on
  // the spot instead of being queued.
  auto second = reader->ReadAsync();
  ASSERT_TRUE(second.done());
  try {
    second.get();
    ADD_FAILURE() << "a second read under way must fail";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.code(), ErrorCode::InvalidOperation);
  }
  // The refused call must leave the first read untouched, which now completes as usual.
  ui->run_until_idle();
  EXPECT_TRUE(first.get());
}

TEST_F(XmlReaderTest, ReleasingTheReaderWhileItWaitsIsSafe) {
  auto stream = std::make_shared<FakeHttpBodyStream>("<r name=\"a\"/>", 2);
  auto reader = XmlReader::Create(stream);
  auto op = reader->ReadAsync();
  // The 13 bytes arrive two at a time, so the read still waits for data when the last outside
  // reference to the reader goes away. The pending operation has to keep alive what it needs.
  reader.reset();
  ui->run_until_idle();
  ASSERT_TRUE(op.done());
  EXPECT_TRUE(op.get()) << "the read carries on and still completes";
}

TEST_F(XmlReaderTest, ADocumentLargerThanTheLimitFailsAtTheLimit) {
  std::string doc = "<r name=\"big\">";
  // The text alone fills the limit, and the 14 bytes of the start tag and 4 of the end tag take
  // the document 18 bytes over it.
  doc += std::string(XmlReader::MaxDocumentBytes, 'x');
  doc += "</r>";
  auto stream = std::make_shared<FakeHttpBodyStream>(doc);
  auto reader = XmlReader::Create(stream);
  auto started = std::chrono::steady_clock::now();
  auto t = trace(*reader);
  // A generous bound that catches work growing much faster than the input, such as scanning the
  // whole buffer again for each piece.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  // The start tag is reported, but the oversized text is not, not even in part.
  EXPECT_EQ(t.nodes, (Nodes{"start r 0 name=big"}));
  EXPECT_TRUE(t.xml_error);
  EXPECT_NE(t.message.find("larger than"), std::string::npos) << t.message;
  // The extra 64 KiB leave room for the block being read when the limit is passed.
  EXPECT_LE(stream->Delivered(), XmlReader::MaxDocumentBytes + 64 * 1024) << "reading stops near the limit";
}
