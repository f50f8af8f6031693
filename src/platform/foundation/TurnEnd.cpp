/*
 * Keeps a per-thread queue of hooks and drains it when the outermost TurnScope closes or end_turn
 * is called directly. A dispatcher is asked for a turn only when no scope is open and no drain is
 * under way, since either will reach the new hook anyway.
 */
#include "platform/foundation/TurnEnd.h"

#include <exception>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatcher.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/UnhandledFailure.h"

namespace platform::foundation {

namespace {

struct TurnState {
  std::vector<std::function<void()>> hooks;
  int depth = 0;  // nested TurnScopes
  bool ending = false;
};

TurnState& state() {
  thread_local TurnState turn;
  return turn;
}

}  // namespace

void at_turn_end(std::function<void()> hook) {
  auto& turn = state();
  turn.hooks.push_back(std::move(hook));
  if (turn.depth > 0 || turn.ending) return;
  // The dispatcher asks for one turn however often it is asked before that turn.
  if (auto dispatcher = Services::find<IDispatcher>()) dispatcher->request_turn();
}

void end_turn() {
  auto& turn = state();
  // A hook that opens and closes a TurnScope lands here again; the outer loop runs whatever it
  // queued.
  if (turn.ending) return;
  turn.ending = true;
  struct Done {
    TurnState& turn;
    ~Done() { turn.ending = false; }
  } done{turn};
  while (!turn.hooks.empty()) {
    // Moved out first, because a hook may call at_turn_end, and growing the vector being iterated
    // would invalidate the loop.
    auto hooks = std::exchange(turn.hooks, {});
    for (auto& hook : hooks) {
      try {
        hook();
      } catch (...) {
        report_unhandled_failure(std::current_exception());
      }
    }
  }
}

TurnScope::TurnScope() {
  ++state().depth;
}

TurnScope::~TurnScope() {
  if (--state().depth == 0) end_turn();
}

}  // namespace platform::foundation
