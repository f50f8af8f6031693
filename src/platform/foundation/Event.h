#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/ThreadRule.h"

namespace platform::foundation {

namespace detail {

// The raises under way on this thread: a subscriber list an event replaces while one of them runs
// is kept here until the outermost one returns (Event::operator()).
inline thread_local int raise_depth = 0;
inline thread_local bool lists_retired = false;
struct RaiseDepth {
  RaiseDepth() { ++raise_depth; }
  ~RaiseDepth() {
    if (--raise_depth == 0 && lists_retired) release_retired();
  }
  RaiseDepth(const RaiseDepth&) = delete;
  RaiseDepth& operator=(const RaiseDepth&) = delete;
  static bool Any() { return raise_depth > 0; }
  static void Retire(std::shared_ptr<const void> list);

 private:
  static void release_retired();
};

// Tokens are unique across all events.
std::int64_t next_event_token();

}  // namespace detail

struct event_token {
  std::int64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(event_token, event_token) = default;
};

// An event's subscriber list. Subscribers are called in the order in which
// they subscribed. Adding and removing are safe from any thread: each builds a
// new immutable list from the one it read and installs it with one
// compare-and-exchange, starting again if another thread got there first. The
// list is a std::atomic<std::shared_ptr>, which libstdc++ does not make
// lock-free: every load and exchange takes a short internal lock, so neither
// adding, removing nor raising is lock-free. Raising calls one snapshot of the
// list: a subscriber removed while an event is raised may still receive that
// one call. The UI thread keeps the last snapshot it raised with and takes the
// list again only when a change was made since (a version counter says so), so
// a raise costs no lock while the subscribers stay the same.
//
// An event is raised and dropped on the UI thread, the thread that made it
// (ThreadRule.h; debug builds check it).
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    home_.check("an event dropped");
    // Dropped by one of its own subscribers: the raise under way still walks the snapshot.
    if (raised_ && detail::RaiseDepth::Any()) detail::RaiseDepth::Retire(std::move(raised_));
  }

  event_token add(Handler handler) {
    const event_token token{detail::next_event_token()};
    auto current = list_.load(std::memory_order_acquire);
    for (;;) {
      auto next = std::make_shared<List>(current ? *current : List{});
      next->push_back(Entry{token, handler});
      std::shared_ptr<const List> desired = std::move(next);
      if (list_.compare_exchange_weak(current, desired, std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
        version_.fetch_add(1, std::memory_order_acq_rel);
        return token;
      }
    }
  }

  // Answers whether the token was subscribed (and so is removed now).
  bool remove(event_token token) {
    auto current = list_.load(std::memory_order_acquire);
    for (;;) {
      if (!current) return false;
      auto next = std::make_shared<List>();
      next->reserve(current->size());
      bool found = false;
      for (const auto& e : *current) {
        if (e.token == token) {
          found = true;
        } else {
          next->push_back(e);
        }
      }
      if (!found) return false;
      std::shared_ptr<const List> desired;
      if (!next->empty()) desired = std::move(next);
      if (list_.compare_exchange_weak(current, desired, std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
        version_.fetch_add(1, std::memory_order_acq_rel);
        return true;
      }
    }
  }

  // Calls every subscriber of one snapshot. A subscriber's failure propagates
  // to the caller, and the subscribers after it are not called.
  template <class... A>
  void operator()(A&&... args) const {
    home_.check("an event raised");
    const std::uint32_t version = version_.load(std::memory_order_acquire);
    if (version != raised_version_) {
      auto fresh = list_.load(std::memory_order_acquire);
      // A raise under way may still walk the old snapshot.
      if (raised_ && detail::RaiseDepth::Any()) detail::RaiseDepth::Retire(std::move(raised_));
      raised_ = std::move(fresh);
      raised_version_ = version;
    }
    const List* snapshot = raised_.get();
    if (!snapshot) return;
    detail::RaiseDepth depth;
    for (const auto& e : *snapshot) e.handler(args...);
  }

  bool empty() const {
    auto snapshot = list_.load(std::memory_order_acquire);
    return !snapshot || snapshot->empty();
  }
  std::size_t size() const {
    auto snapshot = list_.load(std::memory_order_acquire);
    return snapshot ? snapshot->size() : 0;
  }

 private:
  struct Entry {
    event_token token;
    Handler handler;
  };
  using List = std::vector<Entry>;
  std::atomic<std::shared_ptr<const List>> list_;
  // Counts the changes of list_; the UI thread's last snapshot and the count it was taken at.
  std::atomic<std::uint32_t> version_{0};
  mutable std::uint32_t raised_version_ = 0;
  mutable std::shared_ptr<const List> raised_;
  detail::HomeThread home_;
};

}  // namespace platform::foundation
