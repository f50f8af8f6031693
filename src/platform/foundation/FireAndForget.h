#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>

#include "platform/foundation/SmallBlocks.h"
#include "platform/foundation/UnhandledFailure.h"

namespace platform::foundation {

// The return type of a coroutine that nobody waits for. It runs eagerly to its
// first wait; a failure that leaves it goes to report_unhandled_failure().
//
// Note for lambdas: a coroutine lambda's captures die with the lambda object.
// Pass what the coroutine needs as parameters (they live in its frame).
struct fire_and_forget {
  struct promise_type {
    static void* operator new(std::size_t bytes) { return allocate_small(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept { deallocate_small(frame, bytes); }
    fire_and_forget get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { report_unhandled_failure(std::current_exception()); }
  };
};

}  // namespace platform::foundation
