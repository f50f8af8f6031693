#include "platform/foundation/Event.h"

#include <atomic>
#include <utility>
#include <vector>

namespace platform::foundation::detail {

namespace {

struct Raises {
  int depth = 0;
  std::vector<std::shared_ptr<const void>> retired;
};

Raises& raises() {
  thread_local Raises state;
  return state;
}

}  // namespace

RaiseDepth::RaiseDepth() {
  ++raises().depth;
}

RaiseDepth::~RaiseDepth() {
  auto& state = raises();
  if (--state.depth > 0 || state.retired.empty()) return;
  // A retired list's subscribers may hold what raises again: let it go outside the count.
  auto retired = std::move(state.retired);
  state.retired.clear();
}

bool RaiseDepth::Any() {
  return raises().depth > 0;
}

void RaiseDepth::Retire(std::shared_ptr<const void> list) {
  raises().retired.push_back(std::move(list));
}

std::int64_t next_event_token() {
  static std::atomic<std::int64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::foundation::detail
