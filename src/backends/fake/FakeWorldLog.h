#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/fake/FakeWorldCall.h"

namespace platform::fake {

// The log of every call that reached the fake world.
class FakeWorldLog {
 public:
  void add(FakeWorldCall call) { calls_.push_back(std::move(call)); }

  const std::vector<FakeWorldCall>& calls() const { return calls_; }
  std::vector<FakeWorldCall> calls(FakeWorldCall::Kind kind) const;
  // The text() of every call, or of every call of one kind.
  std::vector<std::string> texts() const;
  std::vector<std::string> texts(FakeWorldCall::Kind kind) const;
  // (start, count) of each page request on the folder at path, in order.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> page_requests(std::string_view path) const;
  std::size_t count(FakeWorldCall::Kind kind) const;
  void clear() { calls_.clear(); }

 private:
  std::vector<FakeWorldCall> calls_;
};

}  // namespace platform::fake
