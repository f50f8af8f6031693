#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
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

namespace detail {

// The storage of a long list: a sequence of chunks, each a buffer of
// kChunk slots holding its items in a run with free slots on both sides,
// with a Fenwick tree over the chunk sizes. Reading, inserting and removing
// at any position cost O(log n) plus a move of the shorter side of one
// chunk, however long the list; at either end of a chunk (the front of the
// list, say) the move is usually none.
template <class T>
class ChunkedSequence {
 public:
  static constexpr std::size_t kChunk = 256;

  explicit ChunkedSequence(std::vector<T>&& items) {
    for (std::size_t i = 0; i < items.size(); i += kChunk / 2) {
      const std::size_t end = std::min(items.size(), i + kChunk / 2);
      chunks_.push_back(
          Chunk::centred(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(i)),
                         std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(end))));
    }
    size_ = items.size();
    rebuild();
  }

  std::size_t size() const { return size_; }

  const T& at(std::size_t index) const {
    locate(index);
    return chunks_[cursor_chunk_].at(index - cursor_start_);
  }
  T& at(std::size_t index) {
    locate(index);
    return chunks_[cursor_chunk_].at(index - cursor_start_);
  }

  void insert(std::size_t index, T value) {
    if (chunks_.empty()) {
      chunks_.push_back(Chunk::blank());
      rebuild();
    }
    std::size_t c;
    std::size_t offset;
    if (index == size_) {
      c = chunks_.size() - 1;
      offset = chunks_[c].size();
    } else {
      locate(index);
      c = cursor_chunk_;
      offset = index - cursor_start_;
    }
    if (chunks_[c].size() == kChunk) {
      split(c);
      if (offset > kChunk / 2) {
        offset -= kChunk / 2;
        ++c;
      }
    }
    chunks_[c].insert(offset, std::move(value));
    ++size_;
    add(c, 1);
  }

  T remove(std::size_t index) {
    locate(index);
    const std::size_t c = cursor_chunk_;
    Chunk& chunk = chunks_[c];
    T removed = chunk.remove(index - cursor_start_);
    --size_;
    if (chunk.size() == 0) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
      rebuild();
    } else if (c + 1 < chunks_.size() && chunk.size() + chunks_[c + 1].size() <= kChunk / 2) {
      chunks_[c] = Chunk::joined(std::move(chunk), std::move(chunks_[c + 1]));
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1));
      rebuild();
    } else {
      add(c, -1);
    }
    return removed;
  }

  // Moves every item into one vector, emptying this sequence.
  std::vector<T> take() {
    std::vector<T> out;
    out.reserve(size_);
    for (auto& chunk : chunks_)
      for (std::size_t i = 0; i < chunk.size(); ++i) out.push_back(std::move(chunk.at(i)));
    chunks_.clear();
    size_ = 0;
    rebuild();
    return out;
  }

  // The first position in [first, size()) whose item fails pred, on a range
  // where every item that satisfies pred precedes every item that does not:
  // a search over the chunks' last items, then within one chunk.
  template <class Pred>
  std::size_t partition_point(std::size_t first, Pred&& pred) const {
    if (first >= size_) return size_;
    locate(first);
    const std::size_t from = cursor_chunk_;
    const std::size_t offset = first - cursor_start_;
    std::size_t lo = from;
    std::size_t hi = chunks_.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      const Chunk& chunk = chunks_[mid];
      if (pred(chunk.at(chunk.size() - 1))) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo == chunks_.size()) return size_;
    const Chunk& chunk = chunks_[lo];
    std::size_t a = lo == from ? offset : 0;
    std::size_t b = chunk.size();
    while (a < b) {
      const std::size_t mid = a + (b - a) / 2;
      if (pred(chunk.at(mid))) {
        a = mid + 1;
      } else {
        b = mid;
      }
    }
    return start_of(lo) + a;
  }

  template <class F>
  std::size_t find_if(F&& f) const {
    std::size_t start = 0;
    for (const auto& chunk : chunks_) {
      for (std::size_t i = 0; i < chunk.size(); ++i)
        if (f(chunk.at(i))) return start + i;
      start += chunk.size();
    }
    return size_;
  }

 private:
  // kChunk slots; the items fill [head_, tail_), every other slot holds T().
  class Chunk {
   public:
    static Chunk blank() {
      Chunk chunk;
      chunk.head_ = chunk.tail_ = kChunk / 2;
      return chunk;
    }
    template <class It>
    static Chunk centred(It first, It last) {
      Chunk chunk;
      const auto n = static_cast<std::size_t>(std::distance(first, last));
      chunk.head_ = chunk.tail_ = (kChunk - n) / 2;
      for (; first != last; ++first) chunk.slots_[chunk.tail_++] = *first;
      return chunk;
    }
    static Chunk joined(Chunk&& a, Chunk&& b) {
      Chunk chunk;
      chunk.head_ = chunk.tail_ = (kChunk - a.size() - b.size()) / 2;
      for (Chunk* part : {&a, &b})
        for (std::size_t i = part->head_; i < part->tail_; ++i)
          chunk.slots_[chunk.tail_++] = std::move(part->slots_[i]);
      return chunk;
    }
    // The later half of a full chunk, taken out of it into a chunk of its
    // own; both end centred.
    Chunk split_off() {
      const std::size_t half = size() / 2;
      Chunk later = centred(std::make_move_iterator(slots_.get() + head_ + half),
                            std::make_move_iterator(slots_.get() + tail_));
      Chunk earlier = centred(std::make_move_iterator(slots_.get() + head_),
                              std::make_move_iterator(slots_.get() + head_ + half));
      *this = std::move(earlier);
      return later;
    }

    std::size_t size() const { return tail_ - head_; }
    const T& at(std::size_t offset) const { return slots_[head_ + offset]; }
    T& at(std::size_t offset) { return slots_[head_ + offset]; }

    // Inserts at offset (<= size() < kChunk), moving the shorter side when
    // it has room.
    void insert(std::size_t offset, T value) {
      T* base = slots_.get();
      const bool left = head_ > 0 && (offset < size() / 2 || tail_ == kChunk);
      if (left) {
        std::move(base + head_, base + head_ + offset, base + head_ - 1);
        --head_;
      } else {
        std::move_backward(base + head_ + offset, base + tail_, base + tail_ + 1);
        ++tail_;
      }
      base[head_ + offset] = std::move(value);
    }
    T remove(std::size_t offset) {
      T* base = slots_.get();
      T removed = std::move(base[head_ + offset]);
      if (offset < size() / 2) {
        std::move_backward(base + head_, base + head_ + offset, base + head_ + offset + 1);
        base[head_++] = T();
      } else {
        std::move(base + head_ + offset + 1, base + tail_, base + head_ + offset);
        base[--tail_] = T();
      }
      return removed;
    }

   private:
    Chunk() : slots_(std::make_unique<T[]>(kChunk)) {}
    std::unique_ptr<T[]> slots_;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
  };

  void split(std::size_t c) {
    Chunk later = chunks_[c].split_off();
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(later));
    rebuild();
  }

  void rebuild() {
    const std::size_t n = chunks_.size();
    tree_.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
      tree_[i] += chunks_[i - 1].size();
      const std::size_t j = i + (i & (~i + 1));
      if (j <= n) tree_[j] += tree_[i];
    }
    top_ = 1;
    while (top_ * 2 <= n) top_ *= 2;
    cursor_chunk_ = 0;
    cursor_start_ = 0;
  }

  void add(std::size_t c, std::ptrdiff_t delta) {
    for (std::size_t i = c + 1; i < tree_.size(); i += i & (~i + 1))
      tree_[i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(tree_[i]) + delta);
    if (c < cursor_chunk_)
      cursor_start_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(cursor_start_) + delta);
  }

  // The position of chunk c's first item.
  std::size_t start_of(std::size_t c) const {
    std::size_t start = 0;
    for (std::size_t i = c; i > 0; i -= i & (~i + 1)) start += tree_[i];
    return start;
  }

  // Points the cursor at the chunk that holds index (which is < size_).
  void locate(std::size_t index) const {
    if (cursor_chunk_ < chunks_.size() && index >= cursor_start_ &&
        index < cursor_start_ + chunks_[cursor_chunk_].size())
      return;
    if (cursor_chunk_ + 1 < chunks_.size()) {
      const std::size_t next_start = cursor_start_ + chunks_[cursor_chunk_].size();
      if (index >= next_start && index < next_start + chunks_[cursor_chunk_ + 1].size()) {
        ++cursor_chunk_;
        cursor_start_ = next_start;
        return;
      }
    }
    // Fenwick descent: the last chunk whose start is at most index.
    std::size_t pos = 0;
    std::size_t start = 0;
    for (std::size_t step = top_; step > 0; step /= 2) {
      const std::size_t next = pos + step;
      if (next < tree_.size() && start + tree_[next] <= index) {
        pos = next;
        start += tree_[next];
      }
    }
    cursor_chunk_ = pos;
    cursor_start_ = start;
  }

  std::vector<Chunk> chunks_;
  std::vector<std::size_t> tree_{0};
  std::size_t top_ = 1;
  std::size_t size_ = 0;
  mutable std::size_t cursor_chunk_ = 0;
  mutable std::size_t cursor_start_ = 0;
};

}  // namespace detail

// An ordered list of objects (T is a shared_ptr to an Object type) that
// announces every insertion, removal, move, replacement and clearing.
//
// A short list is one vector; a list that grows long switches to a chunked
// sequence, so that every operation at any position stays O(log n) (plus a
// bounded move) however long the list grows.
//
// An owner may attach an item hook: it hears of every item that enters or
// leaves the list, and of every change of the list's first item, before the
// change is announced.
template <class T>
class ObservableVector final : public IObservableVectorBase {
 public:
  using value_type = T;

  // What an owner hears of items entering and leaving.
  struct ItemHook {
    void (*entered)(void* owner, const T& item);
    void (*left)(void* owner, const T& item);
    // The first item may have changed: first is it, or null for an empty
    // list.
    void (*front)(void* owner, const T* first);
  };

  std::string GetRuntimeClassName() const override { return "ObservableCollection"; }

  std::uint32_t Size() const override {
    return static_cast<std::uint32_t>(big_ ? big_->size() : small_.size());
  }
  ObjectPtr GetObjectAt(std::uint32_t index) const override { return GetAt(index); }

  const T& GetAt(std::uint32_t index) const {
    check(index, Size());
    return entry(index).item;
  }
  // A number that the user of the list keeps with each item (the list never
  // reads it): it moves with its item, and is 0 for an item that has just
  // entered the list.
  std::uint64_t KeyAt(std::uint32_t index) const {
    check(index, Size());
    return entry(index).key;
  }
  void SetKeyAt(std::uint32_t index, std::uint64_t key) {
    check(index, Size());
    entry(index).key = key;
  }
  // The position of value (by identity), or false.
  bool IndexOf(const T& value, std::uint32_t& index) const {
    std::size_t at;
    if (big_) {
      at = big_->find_if([&](const Entry& e) { return e.item == value; });
      if (at == big_->size()) return false;
    } else {
      auto it = std::find_if(small_.begin(), small_.end(), [&](const Entry& e) { return e.item == value; });
      if (it == small_.end()) return false;
      at = static_cast<std::size_t>(it - small_.begin());
    }
    index = static_cast<std::uint32_t>(at);
    return true;
  }
  // The first position in [first, Size()) whose item fails pred, on a range
  // where every item that satisfies pred precedes every item that does not;
  // O(log^2 n) reads.
  template <class Pred>
  std::uint32_t PartitionPoint(std::uint32_t first, Pred&& pred) const {
    std::uint32_t lo = first;
    std::uint32_t hi = Size();
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (pred(GetAt(mid))) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  }
  // The same over the items' keys: pred takes a key.
  template <class Pred>
  std::uint32_t PartitionPointOfKeys(std::uint32_t first, Pred&& pred) const {
    if (big_)
      return static_cast<std::uint32_t>(
          big_->partition_point(first, [&](const Entry& e) { return pred(e.key); }));
    std::uint32_t lo = first;
    std::uint32_t hi = Size();
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (pred(entry(mid).key)) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  }

  void InsertAt(std::uint32_t index, T value) {
    check(index, std::size_t{Size()} + 1);
    if (hook_) hook_->entered(owner_, value);
    insert(index, std::move(value));
    if (index == 0) frontChanged();
    ++revision_;
    raise({CollectionChange::ItemInserted, index, index});
  }
  void Append(T value) {
    if (hook_) hook_->entered(owner_, value);
    const std::uint32_t index = Size();
    insert(index, std::move(value));
    if (index == 0) frontChanged();
    ++revision_;
    raise({CollectionChange::ItemInserted, index, index});
  }
  void SetAt(std::uint32_t index, T value) {
    check(index, Size());
    Entry& slot = entry(index);
    T old = std::move(slot.item);
    slot = Entry{std::move(value), 0};
    if (hook_) {
      hook_->left(owner_, old);
      hook_->entered(owner_, GetAt(index));
    }
    if (index == 0) frontChanged();
    ++revision_;
    raise({CollectionChange::ItemChanged, index, index});
  }
  void RemoveAt(std::uint32_t index) {
    check(index, Size());
    // Keep the item alive while observers hear of its removal.
    T removed = erase(index);
    if (hook_) hook_->left(owner_, removed);
    if (index == 0) frontChanged();
    ++revision_;
    raise({CollectionChange::ItemRemoved, index, index});
  }
  // Moves the item at old_index so that it ends at new_index.
  void Move(std::uint32_t old_index, std::uint32_t new_index) {
    check(old_index, Size());
    check(new_index, Size());
    if (old_index == new_index) return;
    if (!big_) {
      auto first = small_.begin();
      if (old_index < new_index) {
        std::rotate(first + old_index, first + old_index + 1, first + new_index + 1);
      } else {
        std::rotate(first + new_index, first + old_index, first + old_index + 1);
      }
    } else {
      Entry moving = big_->remove(old_index);
      big_->insert(new_index, std::move(moving));
    }
    if (old_index == 0 || new_index == 0) frontChanged();
    ++revision_;
    raise({CollectionChange::ItemMoved, new_index, old_index});
  }
  void Clear() {
    std::vector<Entry> removed = big_ ? big_->take() : std::move(small_);
    big_.reset();
    small_ = {};
    if (hook_)
      for (const Entry& e : removed) hook_->left(owner_, e.item);
    frontChanged();
    ++revision_;
    raise({CollectionChange::Reset, 0, 0});
  }

  // Attaches (or, with null, detaches) the owner's item hook. Neither calls
  // the hook for the items already held.
  void SetItemHook(const ItemHook* hook, void* owner) {
    hook_ = hook;
    owner_ = owner;
  }
  void* ItemHookOwner() const { return hook_ ? owner_ : nullptr; }

  // Counts the list's changes: every insertion, removal, move, replacement
  // and clearing adds one.
  std::uint64_t Revision() const { return revision_; }
  // A note that a user of the list keeps with it (the list never reads it),
  // typically with the revision it holds for.
  struct Note {
    std::uint64_t revision = 0;
    std::uint64_t stamp = 0;
    bool valid = false;
    bool flag = false;
  };
  Note& UserNote() const { return note_; }

  // Read-only iteration over the current items (the list must not change
  // while it is walked).
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator() = default;
    const_iterator(const ObservableVector* list, std::uint32_t index) : list_(list), index_(index) {}
    reference operator*() const { return list_->GetAt(index_); }
    pointer operator->() const { return &list_->GetAt(index_); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      auto copy = *this;
      ++index_;
      return copy;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

   private:
    const ObservableVector* list_ = nullptr;
    std::uint32_t index_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, Size()}; }
  bool empty() const { return Size() == 0; }

 private:
  // A list longer than this is held in chunks.
  static constexpr std::size_t kLongList = 2048;

  struct Entry {
    T item;
    std::uint64_t key = 0;
  };
  const Entry& entry(std::uint32_t index) const { return big_ ? big_->at(index) : small_[index]; }
  Entry& entry(std::uint32_t index) { return big_ ? big_->at(index) : small_[index]; }

  void insert(std::uint32_t index, T value) {
    if (big_) {
      big_->insert(index, Entry{std::move(value), 0});
      return;
    }
    small_.insert(small_.begin() + index, Entry{std::move(value), 0});
    if (small_.size() > kLongList) {
      big_ = std::make_unique<detail::ChunkedSequence<Entry>>(std::move(small_));
      small_ = {};
    }
  }
  T erase(std::uint32_t index) {
    if (big_) return std::move(big_->remove(index).item);
    T removed = std::move(small_[index].item);
    small_.erase(small_.begin() + index);
    return removed;
  }

  void frontChanged() {
    if (hook_ && hook_->front) hook_->front(owner_, Size() > 0 ? &GetAt(0) : nullptr);
  }
  static void check(std::size_t index, std::size_t limit) {
    if (index >= limit) throw std::out_of_range("ObservableVector: index out of range");
  }
  std::vector<Entry> small_;
  std::unique_ptr<detail::ChunkedSequence<Entry>> big_;
  const ItemHook* hook_ = nullptr;
  void* owner_ = nullptr;
  std::uint64_t revision_ = 0;
  mutable Note note_;
};

template <class T>
using ObservableVectorPtr = std::shared_ptr<ObservableVector<T>>;

}  // namespace platform::foundation
