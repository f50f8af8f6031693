#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/net/IInputStream.h"
#include "platform/net/XmlNodeType.h"

namespace platform::net {

// A forward-only pull reader of an XML document that arrives on an input
// stream, with the default settings:
//
// - ReadAsync steps to the next node in document order and completes with
//   true, or with false at the end of the document (and at every call after
//   that).
// - A document type declaration is refused: the read that meets it fails with
//   an XmlException. No entity is ever expanded from a declaration, no
//   external entity or DTD is loaded, nothing is fetched from the network.
// - A document that is not well-formed fails the read that meets the fault
//   with an XmlException; the nodes before it are delivered first. A body
//   that breaks off fails there with the stream's own error. After a
//   failure, every further read fails with the same error.
// - GetAttribute(name) gives the value of the current element's attribute of
//   exactly that qualified name, or none (also on any node that is not an
//   element start, end elements included).
// - The reader never closes its stream, not even when it is released.
//
// How the stream is read: libxml2's pull parser asks for bytes synchronously,
// while the stream delivers them asynchronously. So the first ReadAsync
// reads the body to its end (or to its failure, or to MaxDocumentBytes)
// before the parser sees any of it; every read after that completes at once.
// The parser is then fed in small pieces, each ending at a markup delimiter,
// so that a fault is reported where it stands in the document and the nodes
// before it are not lost with it. (libxml2 looks one node ahead in two
// places: a text node directly before a fault, and a root element written as
// an empty tag, fail with the fault instead of coming out first.) A document larger than MaxDocumentBytes is
// treated as cut off there: the read that reaches the limit fails.
//
// One read at a time: ReadAsync called while another read is under way
// fails. The node accessors may be called between reads; before the first
// read and after the end or a failure they describe no node (None, empty
// texts).
class XmlReader {
 public:
  static constexpr std::size_t MaxDocumentBytes = 4u << 20;

  static std::unique_ptr<XmlReader> Create(IInputStreamPtr input);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  foundation::IAsyncOperation<bool> ReadAsync();

  XmlNodeType NodeType() const;
  // The qualified name of an element, attribute, processing instruction or
  // entity reference; "#text", "#comment" and so on for the others.
  std::string Name() const;
  // The text of a text, whitespace, CDATA, comment or processing-instruction
  // node; empty for the others.
  std::string Value() const;
  // The nesting depth of the current node (the root element is at 0).
  int Depth() const;
  bool IsEmptyElement() const;
  std::optional<std::string> GetAttribute(std::string_view name) const;

 private:
  struct State;
  explicit XmlReader(std::shared_ptr<State> state);
  // Holds the state by a shared pointer: a step may outlive the reader object
  // while it waits for the stream.
  static foundation::IAsyncOperation<bool> ReadStep(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace platform::net
