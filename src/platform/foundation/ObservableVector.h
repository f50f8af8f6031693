#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/foundation/Event.h"
#include "platform/foundation/Object.h"

namespace platform::foundation {

enum class CollectionChange { Reset, ItemInserted, ItemRemoved, ItemChanged, ItemMoved };

// What changed in an observable list. For ItemMoved, OldIndex is where the item
// was and Index where it is now; otherwise OldIndex equals Index.
struct VectorChangedEventArgs {
  foundation::CollectionChange CollectionChange = foundation::CollectionChange::Reset;
  std::uint32_t Index = 0;
  std::uint32_t OldIndex = 0;
};

class IObservableVectorBase;
using VectorChangedEventHandler =
    std::function<void(IObservableVectorBase& sender, const VectorChangedEventArgs& e)>;

// The view of an observable list that bound views (list views, presenters)
// see: its items as objects, and its change announcements.
class IObservableVectorBase : public Object {
 public:
  virtual std::uint32_t Size() const = 0;
  virtual ObjectPtr GetObjectAt(std::uint32_t index) const = 0;

  event_token VectorChanged(VectorChangedEventHandler handler) { return changed_.add(std::move(handler)); }
  void VectorChanged(event_token token) { changed_.remove(token); }

 protected:
  void raise(const VectorChangedEventArgs& e) { changed_(*this, e); }

 private:
  Event<IObservableVectorBase&, const VectorChangedEventArgs&> changed_;
};

// An ordered list of objects (T is a shared_ptr to an Object type) that
// announces every insertion, removal, move, replacement and clearing.
template <class T>
class ObservableVector final : public IObservableVectorBase {
 public:
  using value_type = T;

  std::string GetRuntimeClassName() const override { return "ObservableCollection"; }

  std::uint32_t Size() const override { return static_cast<std::uint32_t>(items_.size()); }
  ObjectPtr GetObjectAt(std::uint32_t index) const override { return GetAt(index); }

  const T& GetAt(std::uint32_t index) const {
    check(index, items_.size());
    return items_[index];
  }
  // The position of value (by identity), or false.
  bool IndexOf(const T& value, std::uint32_t& index) const {
    auto it = std::find(items_.begin(), items_.end(), value);
    if (it == items_.end()) return false;
    index = static_cast<std::uint32_t>(it - items_.begin());
    return true;
  }

  void InsertAt(std::uint32_t index, T value) {
    check(index, items_.size() + 1);
    items_.insert(items_.begin() + index, std::move(value));
    raise({CollectionChange::ItemInserted, index, index});
  }
  void Append(T value) {
    items_.push_back(std::move(value));
    const auto index = static_cast<std::uint32_t>(items_.size() - 1);
    raise({CollectionChange::ItemInserted, index, index});
  }
  void SetAt(std::uint32_t index, T value) {
    check(index, items_.size());
    items_[index] = std::move(value);
    raise({CollectionChange::ItemChanged, index, index});
  }
  void RemoveAt(std::uint32_t index) {
    check(index, items_.size());
    // Keep the item alive while observers hear of its removal.
    T removed = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    raise({CollectionChange::ItemRemoved, index, index});
  }
  // Moves the item at old_index so that it ends at new_index.
  void Move(std::uint32_t old_index, std::uint32_t new_index) {
    check(old_index, items_.size());
    check(new_index, items_.size());
    if (old_index == new_index) return;
    T moving = std::move(items_[old_index]);
    items_.erase(items_.begin() + old_index);
    items_.insert(items_.begin() + new_index, std::move(moving));
    raise({CollectionChange::ItemMoved, new_index, old_index});
  }
  void Clear() {
    std::vector<T> removed;
    removed.swap(items_);
    raise({CollectionChange::Reset, 0, 0});
  }

  // Read-only iteration over the current items (the list must not change
  // while it is walked).
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool empty() const { return items_.empty(); }

 private:
  static void check(std::size_t index, std::size_t limit) {
    if (index >= limit) throw std::out_of_range("ObservableVector: index out of range");
  }
  std::vector<T> items_;
};

template <class T>
using ObservableVectorPtr = std::shared_ptr<ObservableVector<T>>;

}  // namespace platform::foundation
