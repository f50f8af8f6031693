/*
 * Decodes form bodies for tests: form_fields splits the raw body and unescapes each part, and
 * field and names query the resulting list.
 */
#pragma once

// Splits an application/x-www-form-urlencoded body into its fields, in order.

#include <string>
#include <utility>
#include <vector>

namespace analytics_test {

using Fields = std::vector<std::pair<std::string, std::string>>;

inline std::string form_unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the percent sign; a shorter tail, as in "a%2", is
    // copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

inline Fields form_fields(const std::string& body) {
  Fields out;
  std::size_t start = 0;
  while (start < body.size()) {
    auto end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    auto pair = body.substr(start, end - start);
    // Splitting comes before unescaping, so "a=1%262" yields the value "1&2". Only the first
    // equals sign separates, and a name without one gets an empty value.
    auto eq = pair.find('=');
    out.emplace_back(form_unescape(pair.substr(0, eq)),
                     eq == std::string::npos ? std::string() : form_unescape(pair.substr(eq + 1)));
    start = end + 1;
  }
  return out;
}

// The first of several equal names wins; the marker tells a missing field from an empty one.
inline std::string field(const Fields& fields, const std::string& name) {
  for (const auto& [n, v] : fields)
    if (n == name) return v;
  return "<absent>";
}

inline std::vector<std::string> names(const Fields& fields) {
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f.first);
  return out;
}

}  // namespace analytics_test
