#pragma once

// Waiting for the operations of a backend that completes on the GLib main
// loop: the test's thread turns the default main context (support/Pump.h)
// until the operation ends. Only for tests that link GLib.

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/foundation/FireAndForget.h"
#include "platform/foundation/IAsyncOperation.h"
#include "support/Pump.h"

namespace test_support {

// What an awaited operation ended with, and on which thread it resumed.
template <class T>
struct Outcome {
  bool done = false;
  std::thread::id thread;
  std::optional<platform::foundation::detail::Stored<T>> value;
  std::exception_ptr error;
};

template <class T>
platform::foundation::fire_and_forget observe(platform::foundation::IAsyncOperation<T> op,
                                              std::shared_ptr<Outcome<T>> out) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await op;
      out->value.emplace();
    } else {
      out->value.emplace(co_await op);
    }
  } catch (...) {
    out->error = std::current_exception();
  }
  out->thread = std::this_thread::get_id();
  out->done = true;
}

// Awaits op from a coroutine while the main loop runs on this thread, the UI
// thread; checks that op completed in time and resumed on this thread, and
// gives its outcome.
template <class T>
std::shared_ptr<Outcome<T>> settle(platform::foundation::IAsyncOperation<T> op,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto ui = std::this_thread::get_id();
  auto out = std::make_shared<Outcome<T>>();
  observe(std::move(op), out);
  EXPECT_TRUE(pump_until([&] { return out->done; }, timeout)) << "the operation did not complete in time";
  if (out->done) {
    EXPECT_EQ(out->thread, ui) << "the completion resumed off the UI thread";
  }
  return out;
}

// The value of op; a failure is rethrown.
template <class T>
T await_value(platform::foundation::IAsyncOperation<T> op) {
  auto out = settle(std::move(op));
  if (out->error) std::rethrow_exception(out->error);
  if (!out->value) throw std::runtime_error("the operation did not complete");
  if constexpr (!std::is_void_v<T>) return std::move(*out->value);
}

// The message of the failure op ends with ("" when it succeeds).
template <class T>
std::string await_failure(platform::foundation::IAsyncOperation<T> op) {
  auto out = settle(std::move(op));
  EXPECT_TRUE(out->error) << "the operation was expected to fail";
  if (!out->error) return "";
  try {
    std::rethrow_exception(out->error);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "unknown failure";
}

}  // namespace test_support
