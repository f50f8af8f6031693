#pragma once

#include <stdexcept>
#include <string>

namespace platform::xaml {

// A markup error: malformed XML, an unknown element, property or event, a value that does not convert,
// a connection id that is not a number. The message reads "<file>:<line>: <element>: <what>".
class XamlParseException : public std::runtime_error {
 public:
  XamlParseException(std::string file, int line, std::string element, const std::string& what)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " +
                           (element.empty() ? "" : "<" + element + ">: ") + what),
        file_(std::move(file)),
        line_(line),
        element_(std::move(element)),
        reason_(what) {}

  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  // The element's markup name ("Grid", "Grid.RowDefinitions"); empty for an error outside any element.
  const std::string& Element() const { return element_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string file_;
  int line_;
  std::string element_;
  std::string reason_;
};

}  // namespace platform::xaml
