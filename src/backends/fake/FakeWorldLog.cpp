/*
 * Answers questions about the recorded calls by scanning them in stored order. Results are copies,
 * so calls logged later do not show up in a list already obtained.
 */
#include "backends/fake/FakeWorldLog.h"

#include <algorithm>

namespace platform::fake {

std::vector<FakeWorldCall> FakeWorldLog::calls(FakeWorldCall::Kind kind) const {
  std::vector<FakeWorldCall> out;
  for (const auto& c : calls_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

std::vector<std::string> FakeWorldLog::texts() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.text());
  return out;
}

std::vector<std::string> FakeWorldLog::texts(FakeWorldCall::Kind kind) const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (c.kind == kind) out.push_back(c.text());
  return out;
}

// Paths are compared as exact strings, so "/p/" does not match "/p". Repeated requests stay in the
// list: pages of ten fetched twice from the start give (0, 10), (0, 10).
std::vector<std::pair<std::uint32_t, std::uint32_t>> FakeWorldLog::page_requests(
    std::string_view path) const {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  for (const auto& c : calls_)
    if (c.kind == FakeWorldCall::Kind::GetFiles && c.path == path) out.emplace_back(c.start, c.count);
  return out;
}

std::size_t FakeWorldLog::count(FakeWorldCall::Kind kind) const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [kind](const FakeWorldCall& c) { return c.kind == kind; }));
}

}  // namespace platform::fake
