#pragma once

#include <cstddef>
#include <memory>

// Letting go of a big tree of objects (a scanned folder tree of a million
// items) in one go would hold the UI thread for as long as the destructors
// take, and a deep one would nest a destructor call per level. An object whose
// destructor would release many others hands them here instead: they are let
// go of on the UI thread, a few at a time, as posted work that takes turns with
// everything else; a destructor that runs here hands its own parts back to the
// queue rather than releasing them in place, so no call nests.
//
// Without an installed UI dispatcher (or on another thread than its own) the
// parts are let go of at once, one after the other, still without nesting.
// Posted work that a dispatcher drops unrun (it is going away) lets go of
// everything still queued when it is dropped.

namespace platform::foundation {

void release_in_pieces(std::shared_ptr<void> part);

// How many parts wait (for tests).
std::size_t parts_waiting_for_release();

}  // namespace platform::foundation
