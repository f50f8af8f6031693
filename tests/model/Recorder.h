/*
 * Collects the PropertyChanged notifications of several items into one list, so that a test can
 * compare the order across items as well as within one. A test watches its items, changes
 * something, and compares notes with an expected list built from notes_of() and operator+; clear()
 * starts a new phase without dropping the subscriptions. The name lists at the end are the
 * sequences that recur in the tests.
 */
#pragma once

// Records the change notifications of items as (sender, name) pairs, in the
// order a subscriber hears them.

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "model/vortaItem.h"

namespace test_model {

// The sender is compared and printed as an address and is not dereferenced, so a note says which
// item raised, not what it held.
struct Note {
  const platform::foundation::Object* sender;
  std::string name;
  friend bool operator==(const Note&, const Note&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "(" << n.sender << ", " << n.name << ")";
}

class Recorder {
 public:
  Recorder() = default;
  // The handlers capture this, and a copy would remove the same tokens a second time; hence no
  // copying.
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  // The stored shared pointers keep the items alive until here, so each handler can be removed
  // before the recorder it points to is gone.
  ~Recorder() {
    for (auto& [item, token] : subscriptions_) item->PropertyChanged(token);
  }

  void watch(const vorta_scanner_free::vortaItemPtr& item) {
    auto token = item->PropertyChanged([this](platform::foundation::Object* sender,
                                              const platform::foundation::PropertyChangedEventArgs& e) {
      notes.push_back({sender, e.PropertyName()});
    });
    subscriptions_.emplace_back(item, token);
  }
  // The fold calls watch() from left to right.
  template <class... Items>
  void watch_all(const Items&... items) {
    (watch(items), ...);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& n : notes) out.push_back(n.name);
    return out;
  }
  void clear() { notes.clear(); }

  std::vector<Note> notes;

 private:
  std::vector<std::pair<vorta_scanner_free::vortaItemPtr, platform::foundation::event_token>> subscriptions_;
};

// The expected notes of one item for a list of names.
inline std::vector<Note> notes_of(const vorta_scanner_free::vortaItemPtr& item,
                                  const std::vector<std::string>& names) {
  std::vector<Note> out;
  for (const auto& n : names) out.push_back({item.get(), n});
  return out;
}

// The left side is taken by value, so a chain of sums leaves its operands unchanged.
inline std::vector<Note> operator+(std::vector<Note> a, const std::vector<Note>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline const std::vector<std::string> kSizeNames = {"size", "displaysize", "sizetext", "color"};
inline const std::vector<std::string> kSizeNamesOverMax = {"size", "displaysize", "sizetext", "color",
                                                           "maxinvalidated"};
inline const std::vector<std::string> kNineNames = {"path", "name",  "size",  "displaysize", "sizetext",
                                                    "max",  "count", "color", "textcolor"};

}  // namespace test_model
