#include "platform/foundation/Services.h"

#include <coroutine>
#include <memory>
#include <utility>

#include "platform/foundation/Dispatcher.h"

namespace platform::foundation {

namespace {

using Registry = std::vector<std::pair<std::type_index, std::shared_ptr<void>>>;

Registry& registry() {
  static Registry r;
  return r;
}

void release_in_reverse(Registry& r) {
  // Released one by one, newest first; a service's destructor may still look
  // up the services installed before it.
  while (!r.empty()) {
    // Taken out of the list first, so a destructor's lookup no longer finds the service being
    // destroyed.
    auto last = std::move(r.back().second);
    r.pop_back();
    last.reset();
  }
}

}  // namespace

std::shared_ptr<void> Services::find_raw(const std::type_info& type) {
  for (auto& [key, value] : registry())
    if (key == std::type_index(type)) return value;
  return nullptr;
}

void Services::set_raw(const std::type_info& type, std::shared_ptr<void> service) {
  auto& r = registry();
  for (auto it = r.begin(); it != r.end(); ++it) {
    if (it->first == std::type_index(type)) {
      r.erase(it);
      break;
    }
  }
  // A replacement joins at the back: replacing A in A, B gives B, A, so A is released first. Null
  // only uninstalls.
  if (service) r.emplace_back(std::type_index(type), std::move(service));
}

ServicesGuard::ServicesGuard() {
  saved_.swap(registry());
}

ServicesGuard::~ServicesGuard() {
  // Must precede the swap, so dying services look up their own set, not the restored one.
  release_in_reverse(registry());
  registry().swap(saved_);
}

IDispatcher& ui_dispatcher() {
  return Services::get<IDispatcher>();
}

namespace {

// A coroutine resumption waiting in the dispatcher's queue; dropped unrun, it
// destroys the coroutine instead.
class PendingResume {
 public:
  explicit PendingResume(std::coroutine_handle<> h) : h_(h) {}
  PendingResume(const PendingResume&) = delete;
  PendingResume& operator=(const PendingResume&) = delete;
  ~PendingResume() {
    if (h_) h_.destroy();
  }
  void resume() {
    if (auto h = std::exchange(h_, {})) h.resume();
  }
  void release() { h_ = {}; }

 private:
  std::coroutine_handle<> h_;
};

}  // namespace

bool resume_later(std::coroutine_handle<> waiter) noexcept {
  try {
    auto dispatcher = Services::find<IDispatcher>();
    if (!dispatcher || !dispatcher->should_yield()) return false;
    auto pending = std::make_shared<PendingResume>(waiter);
    try {
      dispatcher->post([pending] { pending->resume(); });
    } catch (...) {
      pending->release();  // not queued: the caller resumes it at once
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace platform::foundation
