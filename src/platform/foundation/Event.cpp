#include "platform/foundation/Event.h"

#include <atomic>
#include <utility>
#include <vector>

namespace platform::foundation::detail {

namespace {

std::vector<std::shared_ptr<const void>>& retired() {
  thread_local std::vector<std::shared_ptr<const void>> lists;
  return lists;
}

}  // namespace

void RaiseDepth::Retire(std::shared_ptr<const void> list) {
  retired().push_back(std::move(list));
  lists_retired = true;
}

void RaiseDepth::release_retired() {
  // A retired list's subscribers may hold what raises again: let it go outside the count.
  auto lists = std::move(retired());
  retired().clear();
  lists_retired = false;
}

std::int64_t next_event_token() {
  static std::atomic<std::int64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::foundation::detail
