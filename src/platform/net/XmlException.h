#pragma once

#include <string>

#include "platform/foundation/PlatformError.h"

namespace platform::net {

// A document that is not well-formed XML, or that holds what the reader
// refuses (a document type declaration), at the given place (1-based line and
// column; 0 when not known).
class XmlException : public foundation::PlatformError {
 public:
  XmlException(const std::string& message, int line, int column)
      : foundation::PlatformError(foundation::ErrorCode::InvalidArgument, compose(message, line, column)),
        line_(line),
        column_(column) {}

  int LineNumber() const { return line_; }
  int LinePosition() const { return column_; }

 private:
  static std::string compose(const std::string& message, int line, int column) {
    if (line <= 0) return "XML: " + message;
    return "XML, line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
  }
  int line_;
  int column_;
};

}  // namespace platform::net
