#pragma once

#include <functional>

// Work that waits until the UI thread has finished what it runs now: the end
// of its turn. Element updates that follow a burst of model changes are made
// once there rather than at every change, and still before the UI thread is
// free again (before anything is drawn and before the next queued work runs).
//
// A dispatcher ends a turn after each piece of work it runs (the GLib one
// after each slice of work). Work registered outside any turn asks the
// installed dispatcher for a turn (IDispatcher::request_turn).
// Everything here runs on the UI thread.

namespace platform::foundation {

// Runs hook once, at the end of the current turn.
void at_turn_end(std::function<void()> hook);

// Runs the hooks registered so far, and those they register in turn; a hook
// that throws is reported as an unhandled failure and the others still run.
// Dispatchers call it; a test that changes a model outside any dispatcher
// work calls it to stand for the UI thread going idle.
void end_turn();

// Marks the UI thread as running a turn while it lives, and ends the turn
// when it goes (the outermost one, when they nest).
class TurnScope {
 public:
  TurnScope();
  ~TurnScope();
  TurnScope(const TurnScope&) = delete;
  TurnScope& operator=(const TurnScope&) = delete;
};

}  // namespace platform::foundation
