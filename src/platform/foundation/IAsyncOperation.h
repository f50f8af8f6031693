#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/foundation/Dispatcher.h"
#include "platform/foundation/SmallBlocks.h"
#include "platform/foundation/ThreadRule.h"

// Asynchronous operations of the platform and of the system's own code.
//
// An IAsyncOperation<T> is hot: its work has started when it is returned.
// It may be awaited once; its completion resumes the awaiting coroutine on the
// UI thread (every completion happens there: backends hand results to the UI
// dispatcher first). Awaiting an operation that has already completed goes on
// at once. An operation may be dropped un-awaited; its result is then
// discarded. A failure is an exception that rethrows at the co_await.
//
// A function returning IAsyncOperation<T> may itself be a coroutine: it runs
// eagerly up to its first real wait and completes when it returns.
//
// If the producer of an operation goes away without completing it (a world
// torn down at the end of a test, a backend shut down), the operation is
// abandoned: a coroutine waiting for it is destroyed, not resumed, which
// releases everything it holds and abandons its own operation in turn.
//
// Operations and completers follow the thread rule (ThreadRule.h): debug
// builds stop when one is completed, abandoned or dropped off the UI thread.

namespace platform::foundation {

enum class AsyncStatus { Started, Completed, Error, Abandoned };

class OperationAbandoned : public std::runtime_error {
 public:
  OperationAbandoned() : std::runtime_error("the asynchronous operation was abandoned") {}
};

template <class T>
class IAsyncOperation;
using IAsyncAction = IAsyncOperation<void>;

namespace detail {

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
class AsyncState : public std::enable_shared_from_this<AsyncState<T>> {
 public:
  AsyncState() = default;
  AsyncState(const AsyncState&) = delete;
  AsyncState& operator=(const AsyncState&) = delete;
  // The result (and whatever it holds) goes where the operation was made.
  ~AsyncState() { home_.check("an asynchronous operation dropped"); }

  void check_thread(const char* what) const { home_.check(what); }

  AsyncStatus status() const { return status_; }
  bool done() const { return status_ == AsyncStatus::Completed || status_ == AsyncStatus::Error; }
  bool pending() const { return status_ == AsyncStatus::Started; }

  void set_value(Stored<T> v) {
    home_.check("an asynchronous operation completed");
    if (!pending()) return;
    value_.emplace(std::move(v));
    status_ = AsyncStatus::Completed;
  }
  void set_error(std::exception_ptr e) {
    home_.check("an asynchronous operation failed");
    if (!pending()) return;
    error_ = std::move(e);
    status_ = AsyncStatus::Error;
  }

  // The coroutine (or callback) that waits for this state, taken out.
  std::coroutine_handle<> take_waiter() { return std::exchange(waiter_, {}); }
  std::function<void()> take_callback() { return std::exchange(callback_, {}); }

  // Wakes whoever waits, on the calling (UI) thread.
  void notify() {
    home_.check("an asynchronous operation's waiter woken");
    if (auto h = take_waiter()) h.resume();
    if (auto cb = take_callback()) cb();
  }

  void abandon() {
    home_.check("an asynchronous operation abandoned");
    if (!pending()) return;
    auto keep = this->shared_from_this();
    status_ = AsyncStatus::Abandoned;
    callback_ = nullptr;
    if (auto h = take_waiter()) h.destroy();
  }

  void begin_await() {
    if (awaited_) throw std::logic_error("an asynchronous operation may be awaited only once");
    awaited_ = true;
  }
  void set_waiter(std::coroutine_handle<> h) { waiter_ = h; }
  void set_callback(std::function<void()> cb) { callback_ = std::move(cb); }

  Stored<T> take_result() {
    if (status_ == AsyncStatus::Error) std::rethrow_exception(error_);
    if (status_ == AsyncStatus::Abandoned) throw OperationAbandoned();
    if (status_ != AsyncStatus::Completed)
      throw std::logic_error("the asynchronous operation has not completed");
    return std::move(*value_);
  }
  const Stored<T>& peek_result() const {
    if (status_ == AsyncStatus::Error) std::rethrow_exception(error_);
    if (status_ == AsyncStatus::Abandoned) throw OperationAbandoned();
    if (status_ != AsyncStatus::Completed)
      throw std::logic_error("the asynchronous operation has not completed");
    return *value_;
  }
  std::exception_ptr error() const { return error_; }

 private:
  AsyncStatus status_ = AsyncStatus::Started;
  std::optional<Stored<T>> value_;
  std::exception_ptr error_;
  std::coroutine_handle<> waiter_;
  std::function<void()> callback_;
  bool awaited_ = false;
  HomeThread home_;
};

template <class T>
std::shared_ptr<AsyncState<T>> make_state() {
  return make_small_shared<AsyncState<T>>();
}

template <class T>
struct AsyncPromiseBase {
  std::shared_ptr<AsyncState<T>> state = make_state<T>();

  // Coroutine frames come from the small blocks.
  static void* operator new(std::size_t bytes) { return allocate_small(bytes); }
  static void operator delete(void* frame, std::size_t bytes) noexcept { deallocate_small(frame, bytes); }

  AsyncPromiseBase() = default;
  AsyncPromiseBase(const AsyncPromiseBase&) = delete;
  AsyncPromiseBase& operator=(const AsyncPromiseBase&) = delete;
  ~AsyncPromiseBase() {
    // Destroyed before completing: the coroutine was abandoned while it waited.
    if (state->pending()) state->abandon();
  }

  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      auto st = h.promise().state;
      h.destroy();  // the frame is gone; only st is used from here on
      auto waiter = st->take_waiter();
      if (auto cb = st->take_callback()) cb();
      // A long chain of completions (a deep walk unwinding) gives the loop
      // its turn between two links instead of running in one dispatch.
      if (waiter && resume_later(waiter)) return std::noop_coroutine();
      return waiter ? waiter : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() { state->set_error(std::current_exception()); }
};

template <class T>
struct AsyncPromise : AsyncPromiseBase<T> {
  IAsyncOperation<T> get_return_object();
  template <class U>
  void return_value(U&& v) {
    this->state->set_value(Stored<T>(std::forward<U>(v)));
  }
};

template <>
struct AsyncPromise<void> : AsyncPromiseBase<void> {
  IAsyncOperation<void> get_return_object();
  void return_void() { this->state->set_value(std::monostate{}); }
};

}  // namespace detail

template <class T>
class IAsyncOperation {
 public:
  using promise_type = detail::AsyncPromise<T>;
  using State = detail::AsyncState<T>;

  IAsyncOperation() = default;
  explicit IAsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

  explicit operator bool() const { return state_ != nullptr; }
  AsyncStatus Status() const { return state_ ? state_->status() : AsyncStatus::Abandoned; }
  bool done() const { return state_ && state_->done(); }

  // The result of a completed operation, without waiting (for tests and for
  // code that checked done()). Rethrows a failure.
  decltype(auto) get() const {
    if constexpr (std::is_void_v<T>) {
      state_->peek_result();
    } else {
      return state_->peek_result();
    }
  }

  // Calls cb on the UI thread once the operation has completed or failed (at
  // once if it already has). Counts as the one await of the operation.
  void then(std::function<void()> cb) {
    state_->begin_await();
    if (state_->done()) {
      cb();
    } else {
      state_->set_callback(std::move(cb));
    }
  }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() {
      state->begin_await();
      return state->done() || state->status() == AsyncStatus::Abandoned;
    }
    void await_suspend(std::coroutine_handle<> h) { state->set_waiter(h); }
    T await_resume() {
      if constexpr (std::is_void_v<T>) {
        state->take_result();
      } else {
        return state->take_result();
      }
    }
  };
  Awaiter operator co_await() const& { return Awaiter{state_}; }
  Awaiter operator co_await() && { return Awaiter{std::move(state_)}; }

 private:
  std::shared_ptr<State> state_;
};

namespace detail {
template <class T>
IAsyncOperation<T> AsyncPromise<T>::get_return_object() {
  return IAsyncOperation<T>(this->state);
}
inline IAsyncOperation<void> AsyncPromise<void>::get_return_object() {
  return IAsyncOperation<void>(state);
}
}  // namespace detail

// The producer's side of an operation. Copyable; every copy completes the
// same operation (the first completion wins). Must be completed, failed and
// dropped on the UI thread: a worker thread posts it to the dispatcher first
// (complete_on_ui, fail_on_ui). When the last copy is dropped without a
// completion, the operation is abandoned.
template <class T>
class AsyncCompleter {
 public:
  using State = detail::AsyncState<T>;
  AsyncCompleter() = default;
  explicit AsyncCompleter(std::shared_ptr<State> state)
      : producer_(make_small_shared<Producer>(std::move(state))) {}
  AsyncCompleter(const AsyncCompleter&) = default;
  AsyncCompleter(AsyncCompleter&&) noexcept = default;
  AsyncCompleter& operator=(const AsyncCompleter& other) {
    auto kept = other.producer_;
    drop();
    producer_ = std::move(kept);
    return *this;
  }
  AsyncCompleter& operator=(AsyncCompleter&& other) noexcept {
    if (this == &other) return *this;
    drop();
    producer_ = std::move(other.producer_);
    return *this;
  }
  // Any copy, not only the last, is dropped on the UI thread: which copy is
  // the last is a matter of timing, the rule is not.
  ~AsyncCompleter() { drop(); }

  bool pending() const { return producer_ && producer_->state->pending(); }

  template <class U = T>
  requires(!std::is_void_v<U>) void complete(U value) {
    if (!pending()) return;
    auto st = producer_->state;
    st->set_value(std::move(value));
    st->notify();
  }
  template <class U = T>
  requires std::is_void_v<U>
  void complete() {
    if (!pending()) return;
    auto st = producer_->state;
    st->set_value(std::monostate{});
    st->notify();
  }
  void fail(std::exception_ptr error) {
    if (!pending()) return;
    auto st = producer_->state;
    st->set_error(std::move(error));
    st->notify();
  }
  template <class E>
  requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>) void fail(E&& error) {
    fail(std::make_exception_ptr(std::forward<E>(error)));
  }

 private:
  void drop() {
    if (producer_) producer_->state->check_thread("an AsyncCompleter dropped");
    producer_.reset();
  }

  struct Producer {
    explicit Producer(std::shared_ptr<State> s) : state(std::move(s)) {}
    ~Producer() {
      if (state->pending()) state->abandon();
    }
    std::shared_ptr<State> state;
  };
  std::shared_ptr<Producer> producer_;
};

template <class T>
std::pair<IAsyncOperation<T>, AsyncCompleter<T>> make_async() {
  auto state = detail::make_state<T>();
  return {IAsyncOperation<T>(state), AsyncCompleter<T>(state)};
}

template <class T>
IAsyncOperation<T> completed_operation(T value) {
  auto state = detail::make_state<T>();
  state->set_value(std::move(value));
  return IAsyncOperation<T>(state);
}

inline IAsyncAction completed_action() {
  auto state = detail::make_state<void>();
  state->set_value(std::monostate{});
  return IAsyncAction(state);
}

template <class T>
IAsyncOperation<T> failed_operation(std::exception_ptr error) {
  auto state = detail::make_state<T>();
  state->set_error(std::move(error));
  return IAsyncOperation<T>(state);
}

// Completes from any thread: the completion is posted to the UI dispatcher.
template <class T, class U>
void complete_on_ui(IDispatcher& dispatcher, AsyncCompleter<T> completer, U value) {
  dispatcher.post([c = std::move(completer), v = std::move(value)]() mutable { c.complete(std::move(v)); });
}
inline void complete_on_ui(IDispatcher& dispatcher, AsyncCompleter<void> completer) {
  dispatcher.post([c = std::move(completer)]() mutable { c.complete(); });
}
template <class T>
void fail_on_ui(IDispatcher& dispatcher, AsyncCompleter<T> completer, std::exception_ptr error) {
  dispatcher.post([c = std::move(completer), e = std::move(error)]() mutable { c.fail(e); });
}

}  // namespace platform::foundation
