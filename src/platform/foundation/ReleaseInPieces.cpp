#include "platform/foundation/ReleaseInPieces.h"

#include <chrono>
#include <deque>
#include <utility>

#include "platform/foundation/Dispatcher.h"
#include "platform/foundation/Services.h"

namespace platform::foundation {

namespace {

// A slice of the UI thread's time for one piece of the work.
constexpr auto kSlice = std::chrono::milliseconds(4);

struct Parts {
  std::deque<std::shared_ptr<void>> waiting;
  bool releasing = false;  // a release loop runs on this thread
  bool posted = false;     // a release is posted to the UI dispatcher

  // The thread ends with parts still waiting: they go now, one after the other.
  ~Parts() {
    releasing = true;
    while (!waiting.empty()) {
      std::shared_ptr<void> part = std::move(waiting.front());
      waiting.pop_front();
      part.reset();
    }
  }
};

Parts& parts() {
  thread_local Parts state;
  return state;
}

// Lets go of waiting parts, the ones their destructors hand back included,
// until none is left or, with a deadline, the deadline has passed.
void release_waiting(const std::chrono::steady_clock::time_point* until) {
  auto& state = parts();
  state.releasing = true;
  while (!state.waiting.empty()) {
    std::shared_ptr<void> part = std::move(state.waiting.front());
    state.waiting.pop_front();
    part.reset();
    // A part can be a whole list of items: the clock is read after each.
    if (until && std::chrono::steady_clock::now() >= *until) break;
  }
  state.releasing = false;
}

void post_release(IDispatcher& dispatcher);

// The posted work: releases for a slice and posts itself again while parts
// wait. Dropped unrun (its dispatcher is going away), it releases them all.
class PostedRelease {
 public:
  PostedRelease() = default;
  PostedRelease(const PostedRelease&) = delete;
  PostedRelease& operator=(const PostedRelease&) = delete;
  ~PostedRelease() {
    if (ran_) return;
    parts().posted = false;
    release_waiting(nullptr);
  }
  void run() {
    ran_ = true;
    auto& state = parts();
    state.posted = false;
    const auto until = std::chrono::steady_clock::now() + kSlice;
    release_waiting(&until);
    if (state.waiting.empty()) return;
    if (auto dispatcher = Services::find<IDispatcher>(); dispatcher && dispatcher->has_thread_access())
      post_release(*dispatcher);
    else
      release_waiting(nullptr);
  }

 private:
  bool ran_ = false;
};

void post_release(IDispatcher& dispatcher) {
  auto& state = parts();
  if (state.posted) return;
  state.posted = true;
  // std::function needs a copyable target: the work is held by a shared handle.
  auto work = std::make_shared<PostedRelease>();
  dispatcher.post([work] { work->run(); });
}

}  // namespace

void release_in_pieces(std::shared_ptr<void> part) {
  if (!part) return;
  auto& state = parts();
  state.waiting.push_back(std::move(part));
  if (state.releasing) return;  // the loop under way takes it
  auto dispatcher = Services::find<IDispatcher>();
  if (dispatcher && dispatcher->has_thread_access()) {
    post_release(*dispatcher);
    return;
  }
  release_waiting(nullptr);
}

std::size_t parts_waiting_for_release() {
  return parts().waiting.size();
}

}  // namespace platform::foundation
