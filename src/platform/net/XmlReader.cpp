/*
 * Gathers an XML document from an asynchronous stream into memory, then steps through its nodes
 * with libxml2's synchronous pull parser. The coroutine ReadStep does both: the first call
 * collects the body and opens the parser, and each successful step moves it one node on. The
 * parser draws its bytes through the feed callback, which passes them through PrologGuard.
 * Callbacks, coroutine and accessors share one State; a callback only records why it stopped, and
 * ReadStep turns that into an exception once libxml2 has returned.
 */
#include "platform/net/XmlReader.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/foundation/PlatformError.h"
#include "platform/net/XmlException.h"

namespace platform::net {

using foundation::ErrorCode;
using foundation::IAsyncOperation;
using foundation::PlatformError;

namespace {

// The stream is read in pieces of this size.
constexpr std::uint32_t kStreamChunk = 16 * 1024;
// The parser gets at most this many bytes at a time (below libxml2's own
// chunk of 512 bytes, so that each of our pieces is parsed on its own).
constexpr std::size_t kParserPiece = 256;

// External entities are refused while one of our readers works. The loader
// is process-wide in libxml2, so ours passes every other parser's requests
// on to the loader that was there before it.
thread_local int refusing_depth = 0;
xmlExternalEntityLoader previous_loader = nullptr;

xmlParserInputPtr refusing_loader(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (refusing_depth > 0) return nullptr;
  return previous_loader ? previous_loader(url, id, context) : nullptr;
}

// The old loader is fetched before ours is set; in the other order refusing_loader would end up
// calling itself without end.
void install_refusing_loader() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    previous_loader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(refusing_loader);
  });
}

// A counter lets scopes nest. It belongs to the thread, so a scope must enclose only synchronous
// parser calls and never a co_await, after which other code may run here or the coroutine may
// resume elsewhere.
struct RefusingScope {
  RefusingScope() { ++refusing_depth; }
  ~RefusingScope() { --refusing_depth; }
  RefusingScope(const RefusingScope&) = delete;
  RefusingScope& operator=(const RefusingScope&) = delete;
};

// Watches the bytes before the root element and stops at "<!" that does not
// open a comment: a document type declaration (or a markup declaration that
// is malformed there anyway). It stops before the parser sees the
// declaration, so no internal subset is ever parsed. It reads ASCII
// characters in UTF-8 and in the UTF-16 and UCS-4 forms libxml2 detects from
// the first bytes.
class PrologGuard {
 public:
  // Finds the size of a code unit and which of its bytes holds an ASCII character. The four-byte
  // forms are tested first because FF FE 00 00 also begins with the UTF-16 mark FF FE. Without a
  // match, units stay one byte wide.
  void start(const std::uint8_t* head, std::size_t size) {
    auto is = [&](std::initializer_list<int> bytes) {
      if (size < bytes.size()) return false;
      std::size_t i = 0;
      for (int b : bytes)
        if (head[i++] != b) return false;
      return true;
    };
    if (is({0, 0, 0, 0x3C}) || is({0, 0, 0xFE, 0xFF})) {
      width_ = 4, significant_ = 3;
    } else if (is({0x3C, 0, 0, 0}) || is({0xFF, 0xFE, 0, 0})) {
      width_ = 4, significant_ = 0;
    } else if (is({0xFE, 0xFF}) || is({0, 0x3C})) {
      width_ = 2, significant_ = 1;
    } else if (is({0xFF, 0xFE}) || is({0x3C, 0})) {
      width_ = 2, significant_ = 0;
    }
  }

  // False when this byte completes a refused "<!".
  bool accept(std::uint8_t byte) {
    if (state_ == State::Done) return true;
    // A unit may be split between two calls of feed, so its bytes are kept here until it is
    // complete.
    unit_[filled_++] = byte;
    if (filled_ < width_) return true;
    filled_ = 0;
    int c = unit_[significant_];
    // A unit with another non-zero byte is not ASCII: in little-endian UTF-16, 3C 01 is U+013C and
    // must not pass for '<'. The -1 matches no markup character.
    for (std::size_t i = 0; i < width_; ++i)
      if (i != significant_ && unit_[i] != 0) c = -1;
    if (c >= 0x80) c = -1;
    return step(c);
  }

 private:
  enum class State { Prolog, Open, Bang, BangDash, Comment, Instruction, Done };

  // For "<!D" the states run Prolog, Open, Bang, and 'D' is refused. Any character but '?' or '!'
  // after '<' starts the root element, and from Done on nothing is checked.
  bool step(int c) {
    switch (state_) {
      case State::Prolog:
        if (c == '<') state_ = State::Open;
        return true;
      case State::Open:
        state_ = c == '?' ? State::Instruction : c == '!' ? State::Bang : State::Done;
        // Counting starts after the opening, so the dashes of "<!--" do not help to close the
        // comment and "<?>" does not end an instruction.
        marks_ = 0;
        return true;
      case State::Bang:
        if (c != '-') return false;
        state_ = State::BangDash;
        return true;
      case State::BangDash:
        if (c != '-') return false;
        state_ = State::Comment;
        return true;
      case State::Comment:
        if (c == '>' && marks_ >= 2) {
          state_ = State::Prolog;
        } else {
          marks_ = c == '-' ? marks_ + 1 : 0;
        }
        return true;
      case State::Instruction:
        if (c == '>' && marks_ > 0) {
          state_ = State::Prolog;
        } else {
          marks_ = c == '?' ? 1 : 0;
        }
        return true;
      case State::Done:
        return true;
    }
    return true;
  }

  std::size_t width_ = 1;
  std::size_t significant_ = 0;
  std::uint8_t unit_[4] = {};
  std::size_t filled_ = 0;
  State state_ = State::Prolog;
  // The run of dashes just read in a comment, or 1 after a '?' in an instruction.
  int marks_ = 0;
};

struct ReaderFree {
  void operator()(xmlTextReaderPtr r) const noexcept { xmlFreeTextReader(r); }
};

std::string text_of(const xmlChar* text) {
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

const char* kDoctypeMessage = "a document type declaration is not allowed";

}  // namespace

struct XmlReader::State {
  // Why feed stopped delivering. The first reason stays, since every later call returns at once.
  enum class Stop { None, StreamFailed, TooLarge, Doctype };

  IInputStreamPtr input;
  std::vector<std::uint8_t> body;
  std::size_t fed = 0;
  bool body_done = false;
  // Kept until the parser has used up the bytes that did arrive, so the nodes before the break
  // come out first.
  std::exception_ptr stream_error;
  bool too_large = false;
  PrologGuard guard;
  Stop stop = Stop::None;

  bool busy = false;
  bool positioned = false;
  bool finished = false;
  std::exception_ptr failure;

  bool has_parser_error = false;
  std::string parser_error;
  int error_line = 0;
  int error_column = 0;

  // Last, so that it is released first: it calls back into this state.
  std::unique_ptr<xmlTextReader, ReaderFree> reader;

  // The read callback of libxml2: a positive result is a byte count, 0 the end of input, -1 an
  // error. The body is complete before the parser runs, so running out of bytes is a real end.
  static int feed(void* context, char* buffer, int length) {
    auto& s = *static_cast<State*>(context);
    if (s.stop != Stop::None) return -1;
    if (s.fed == s.body.size()) {
      if (s.stream_error) {
        s.stop = Stop::StreamFailed;
        return -1;
      }
      if (s.too_large) {
        s.stop = Stop::TooLarge;
        return -1;
      }
      return 0;
    }
    std::size_t limit =
        std::min({static_cast<std::size_t>(std::max(length, 0)), kParserPiece, s.body.size() - s.fed});
    std::size_t n = 0;
    while (n < limit) {
      std::uint8_t b = s.body[s.fed + n];
      // The refused byte is not counted. Bytes accepted before it still go out, and the next call
      // returns -1.
      if (!s.guard.accept(b)) {
        s.stop = Stop::Doctype;
        break;
      }
      ++n;
      // The delimiter belongs to the piece it ends: "<a>hi</a>" is fed as "<", "a>", "hi<", "/a>".
      if (b == '<' || b == '>') break;
    }
    if (n == 0) return s.stop == Stop::None ? 0 : -1;
    std::memcpy(buffer, s.body.data() + s.fed, n);
    s.fed += n;
    return static_cast<int>(n);
  }

  // Keeps only the first report; for parser errors libxml2 puts the column in int2.
  static void on_error(void* context, xmlErrorPtr error) {
    auto& s = *static_cast<State*>(context);
    if (s.has_parser_error || !error) return;
    s.has_parser_error = true;
    s.parser_error = error->message ? error->message : "the document is not well-formed";
    while (!s.parser_error.empty() && (s.parser_error.back() == '\n' || s.parser_error.back() == ' '))
      s.parser_error.pop_back();
    s.error_line = error->line;
    s.error_column = error->int2;
  }

  // Needs the collected body, as the guard looks at its first bytes. libxml2 keeps the raw this
  // pointer, so the State must stay at one address while the reader lives.
  void open() {
    install_refusing_loader();
    guard.start(body.data(), body.size());
    RefusingScope refusing;
    reader.reset(xmlReaderForIO(&State::feed, nullptr, this, nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader) throw PlatformError(ErrorCode::Fail, "the XML reader could not be created");
    xmlTextReaderSetStructuredErrorHandler(reader.get(), &State::on_error, this);
  }

  std::exception_ptr error_here(const std::string& message) const {
    return std::make_exception_ptr(XmlException(message, xmlTextReaderGetParserLineNumber(reader.get()),
                                                xmlTextReaderGetParserColumnNumber(reader.get())));
  }

  // A stop set by feed comes before the parser's own error, which may merely be the result of the
  // input being cut short.
  std::exception_ptr failure_after_read() const {
    switch (stop) {
      case Stop::StreamFailed:
        return stream_error;
      case Stop::TooLarge:
        return error_here("the document is larger than " + std::to_string(MaxDocumentBytes) + " bytes");
      case Stop::Doctype:
        return error_here(kDoctypeMessage);
      case Stop::None:
        break;
    }
    if (has_parser_error)
      return std::make_exception_ptr(XmlException(parser_error, error_line, error_column));
    return error_here("the document is not well-formed");
  }

  // Null unless the last step delivered a node, which gives the accessors their default results.
  xmlTextReaderPtr at_node() const { return positioned ? reader.get() : nullptr; }
};

namespace {

struct BusyFlag {
  explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyFlag() { flag_ = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  bool& flag_;
};

}  // namespace

XmlReader::XmlReader(std::shared_ptr<State> state) : state_(std::move(state)) {}

XmlReader::~XmlReader() = default;

std::unique_ptr<XmlReader> XmlReader::Create(IInputStreamPtr input) {
  if (!input) throw PlatformError(ErrorCode::InvalidArgument, "the XML reader needs an input stream");
  auto state = std::make_shared<State>();
  state->input = std::move(input);
  return std::unique_ptr<XmlReader>(new XmlReader(std::move(state)));
}

IAsyncOperation<bool> XmlReader::ReadAsync() {
  return ReadStep(state_);
}

IAsyncOperation<bool> XmlReader::ReadStep(std::shared_ptr<State> s) {
  // Checked before BusyFlag is made, so a rejected call does not clear the flag of the read under
  // way.
  if (s->busy)
    throw PlatformError(ErrorCode::InvalidOperation, "a read of this XML reader is already under way");
  if (s->failure) std::rethrow_exception(s->failure);
  if (s->finished) co_return false;
  BusyFlag busy(s->busy);

  while (!s->body_done) {
    std::vector<std::uint8_t> chunk;
    try {
      chunk = co_await s->input->ReadAsync(kStreamChunk);
    } catch (...) {
      s->stream_error = std::current_exception();
      s->body_done = true;
      break;
    }
    if (chunk.empty()) {
      s->body_done = true;
    } else {
      // The body never exceeds the limit, so this cannot wrap. With 4,190,000 bytes held, room is
      // 4,304: a chunk of 16,384 is cut to that and marks the document too large. A body of
      // exactly 4,194,304 bytes passes if the next read is empty.
      std::size_t room = XmlReader::MaxDocumentBytes - s->body.size();
      s->body.insert(s->body.end(), chunk.begin(), chunk.begin() + std::min(room, chunk.size()));
      if (chunk.size() > room) {
        s->too_large = true;
        s->body_done = true;
      }
    }
  }

  try {
    if (!s->reader) s->open();
    int rc;
    {
      RefusingScope refusing;
      rc = xmlTextReaderRead(s->reader.get());
    }
    if (rc == 1) {
      // Catches a declaration that the guard did not recognise but the parser did.
      if (xmlTextReaderNodeType(s->reader.get()) == XML_READER_TYPE_DOCUMENT_TYPE)
        std::rethrow_exception(s->error_here(kDoctypeMessage));
      s->positioned = true;
      co_return true;
    }
    s->positioned = false;
    if (rc == 0) {
      s->finished = true;
      co_return false;
    }
    std::rethrow_exception(s->failure_after_read());
  } catch (...) {
    s->positioned = false;
    // Stored so that later calls rethrow the same error without touching the parser again.
    s->failure = std::current_exception();
  }
  std::rethrow_exception(s->failure);
}

XmlNodeType XmlReader::NodeType() const {
  auto r = state_->at_node();
  // The cast relies on XmlNodeType having the same numbers as libxml2's xmlReaderTypes.
  return r ? static_cast<XmlNodeType>(xmlTextReaderNodeType(r)) : XmlNodeType::None;
}

std::string XmlReader::Name() const {
  auto r = state_->at_node();
  return r ? text_of(xmlTextReaderConstName(r)) : std::string();
}

std::string XmlReader::Value() const {
  auto r = state_->at_node();
  return r ? text_of(xmlTextReaderConstValue(r)) : std::string();
}

int XmlReader::Depth() const {
  auto r = state_->at_node();
  return r ? xmlTextReaderDepth(r) : 0;
}

bool XmlReader::IsEmptyElement() const {
  auto r = state_->at_node();
  return r && xmlTextReaderIsEmptyElement(r) == 1;
}

std::optional<std::string> XmlReader::GetAttribute(std::string_view name) const {
  auto r = state_->at_node();
  // The explicit type check keeps an end tag from answering with the attributes of its element.
  if (!r || xmlTextReaderNodeType(r) != XML_READER_TYPE_ELEMENT) return std::nullopt;
  // A string_view need not end in a zero byte, which libxml2 expects.
  std::string key(name);
  xmlChar* value = xmlTextReaderGetAttribute(r, reinterpret_cast<const xmlChar*>(key.c_str()));
  if (!value) return std::nullopt;
  std::string out = text_of(value);
  // The returned value is an allocated copy that the caller must free, unlike the strings behind
  // Name and Value, which the reader owns.
  xmlFree(value);
  return out;
}

}  // namespace platform::net
