// The bookkeeping behind the two recomputations of sizes.
//
// The size and count setters keep every total right as files are added, so
// on a tree whose totals add up a recomputation changes no size: all that
// remains of it is its notifications, and those reach only the items that
// have a subscriber. So:
//
// - every item with a child list keeps the sum of its listed children's
//   sizes (_childSum), through the list's item hook and the children's size
//   setters; an item whose size stops equalling that sum is queued;
// - updateSize on a root recomputes, with the step-by-step arithmetic, only
//   the queued items of its subtree and their ancestors, then raises the
//   nine names of the subscribed items of the subtree that have children
//   (children before their parent, siblings in list order);
// - updateParentSize sets the ancestors from their children's sums and
//   replays the intermediate totals only for the ancestors with a subscriber.
//
// Where a shortcut could differ from the walk (a list holding an item that
// is not its owner's child, or one item twice; updateSize below a parent),
// the step-by-step walk runs instead. Only the UI thread recomputes; the
// registry of subscribed items also hears of subscriptions from any thread.

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/vortaItem.h"
#include "platform/foundation/ReleaseInPieces.h"

namespace vorta_scanner_free {

namespace foundation = platform::foundation;

namespace {

using WeakObject = std::weak_ptr<foundation::Object>;

vortaItemPtr lockItem(const WeakObject& weak) {
  return std::static_pointer_cast<vortaItem>(weak.lock());
}

// Items remembered on the UI thread; swept when it has doubled since the
// last sweep, so dead and settled entries never pile up.
struct Queue {
  std::vector<WeakObject> entries;
  std::size_t sweepAt = 64;
};

Queue& balanceQueue() {
  static Queue q;
  return q;
}
Queue& pauseQueue() {
  static Queue q;
  return q;
}
Queue& irregularQueue() {
  static Queue q;
  return q;
}
Queue& subscribedQueue() {
  static Queue q;
  return q;
}

// Subscriptions announced from any thread, taken over by the UI thread.
struct Announcement {
  WeakObject item;
  Announcement* next = nullptr;
};
std::atomic<Announcement*> announcements{nullptr};
std::atomic<std::size_t> announcementCount{0};

std::uint64_t orderEpochValue = 0;

// Counts the items destroyed, so a climb can tell whether a handler it ran
// let any go.
std::atomic<std::uint64_t> itemsGone{0};

template <class Keep>
void sweep(Queue& q, Keep&& keep) {
  auto& e = q.entries;
  e.erase(std::remove_if(e.begin(), e.end(), [&](const WeakObject& w) { return !keep(w); }), e.end());
  q.sweepAt = std::max<std::size_t>(64, 2 * e.size());
}

}  // namespace

struct vortaItemTotals {
  using List = vortaItemList;

  static void entered(void* owner, const vortaItemPtr& child) {
    auto* self = static_cast<vortaItem*>(owner);
    takeAnnouncements(false);
    if (!child) return;
    if (child->_inList || child->parent.lock().get() != self) {
      markIrregular(*self);
      return;
    }
    child->_inList = true;
    child->parent.pin(true);
    self->_childSum += child->_size;
    self->noteBalance();
  }

  static void left(void* owner, const vortaItemPtr& child) {
    auto* self = static_cast<vortaItem*>(owner);
    if (!child || !child->_inList || child->parent.lock().get() != self) return;
    child->_inList = false;
    child->parent.pin(false);
    self->_childSum -= child->_size;
    self->noteBalance();
  }

  static void front(void* owner, const vortaItemPtr* first) {
    static_cast<vortaItem*>(owner)->_front = first ? first->get() : nullptr;
  }

  static constexpr List::ItemHook kHook{&entered, &left, &front};

  // ---- the climbs of the setters ----
  //
  // The size, count, scanning and scanincomplete setters change every
  // ancestor. Written as a recursion, each level does its part before the
  // call (passing its change to its parent), calls its parent's setter, then
  // stores its own field and raises its names, so the highest level raises
  // first. The setters run the same steps in two loops: up from the item, the
  // parts before the call (nothing is raised there, so nothing can run
  // between the steps and the parent links are read without taking a
  // reference); then down from the highest level reached, each level's store
  // and names, in the recursion's order.

  struct Level {
    vortaItem* item;
    std::uint64_t value;
  };

  // The levels of one climb; the storage is kept for the next climb (a climb
  // started by a handler during another one takes storage of its own).
  class Levels {
   public:
    Levels() { _levels.swap(spare()); }
    ~Levels() {
      _levels.clear();
      if (_levels.capacity() > spare().capacity()) spare().swap(_levels);
    }
    Levels(const Levels&) = delete;
    Levels& operator=(const Levels&) = delete;
    std::vector<Level>& operator*() { return _levels; }
    std::vector<Level>* operator->() { return &_levels; }

   private:
    static std::vector<Level>& spare() {
      thread_local std::vector<Level> levels;
      return levels;
    }
    std::vector<Level> _levels;
  };

  // Runs own on every level, the highest first. A handler that a level's
  // names reach may let items go; then only the levels still linked to the
  // first one (the item the setter was called on) are gone on with.
  template <class Own>
  static void descend(std::vector<Level>& levels, Own&& own) {
    std::uint64_t gone = itemsGone.load(std::memory_order_relaxed);
    for (std::size_t i = levels.size(); i-- > 0;) {
      own(*levels[i].item, levels[i].value);
      const std::uint64_t now = itemsGone.load(std::memory_order_relaxed);
      if (now == gone) continue;
      gone = now;
      std::size_t linked = 0;
      while (linked + 1 < i && levels[linked].item->parent.peek() == levels[linked + 1].item) ++linked;
      i = std::min(i, linked + 1);
    }
  }

  static void markIrregular(vortaItem& item) {
    if (item._irregular) return;
    item._irregular = true;
    auto weak = item.weak_from_this();
    if (weak.expired()) return;
    irregularQueue().entries.push_back(std::move(weak));
  }

  static void queue(Queue& q, vortaItem& item, bool& queued, bool (*keep)(const vortaItem&)) {
    if (queued) return;
    auto weak = item.weak_from_this();
    if (weak.expired()) return;
    queued = true;
    q.entries.push_back(std::move(weak));
    if (q.entries.size() >= q.sweepAt) {
      sweep(q, [&](const WeakObject& w) {
        auto it = lockItem(w);
        if (!it) return false;
        bool& flag = &q == &balanceQueue() ? it->_balanceQueued : it->_pauseQueued;
        if (keep(*it)) return true;
        flag = false;
        return false;
      });
    }
  }

  static bool unbalanced(const vortaItem& item) { return item._items && item._size != item._childSum; }
  static bool paused(const vortaItem& item) { return !item._live; }

  // ---- subscribed items ----

  static void announce(vortaItem& item) {
    auto weak = item.weak_from_this();
    if (weak.expired()) return;
    auto node = std::make_unique<Announcement>();
    node->item = std::move(weak);
    Announcement* raw = node.release();
    raw->next = announcements.load(std::memory_order_relaxed);
    while (!announcements.compare_exchange_weak(raw->next, raw, std::memory_order_release,
                                                std::memory_order_relaxed)) {
    }
    announcementCount.fetch_add(1, std::memory_order_relaxed);
  }

  // Moves the announcements into the UI thread's registry (at once when
  // asked, otherwise once enough have come in).
  static void takeAnnouncements(bool now) {
    Queue& q = subscribedQueue();
    if (!now && announcementCount.load(std::memory_order_relaxed) < q.sweepAt) return;
    announcementCount.store(0, std::memory_order_relaxed);
    std::unique_ptr<Announcement> node(announcements.exchange(nullptr, std::memory_order_acquire));
    while (node) {
      q.entries.push_back(std::move(node->item));
      node.reset(node->next);
    }
    sweep(q, [](const WeakObject& w) {
      auto it = lockItem(w);
      if (!it) return false;
      if (it->_subscribers.load() != 0) return true;
      it->_announced.store(false);
      // A subscription that came in meanwhile either finds the flag down
      // and announces the item again, or leaves the entry to us.
      return it->_subscribers.load() != 0 && !it->_announced.exchange(true);
    });
  }

  // ---- subtree membership ----

  using Memo = std::unordered_map<const vortaItem*, bool>;

  // Whether updateSize on root walks item: every step up stands in its
  // parent's list, up to root.
  static bool inSubtree(const vortaItemPtr& item, const vortaItem* root, Memo& memo) {
    std::vector<const vortaItem*> path;
    vortaItemPtr cur = item;
    bool result = false;
    for (;;) {
      if (cur.get() == root) {
        result = true;
        break;
      }
      if (auto it = memo.find(cur.get()); it != memo.end()) {
        result = it->second;
        break;
      }
      path.push_back(cur.get());
      if (!cur->_inList) break;
      vortaItemPtr up = cur->parent.lock();
      if (!up) break;
      cur = std::move(up);
    }
    for (const vortaItem* p : path) memo[p] = result;
    return result;
  }

  static bool hasChildren(const vortaItem& item) { return item._items && !item._items->empty(); }

  // ---- updateSize on a root ----

  static void updateRoot(vortaItem& root) {
    takeAnnouncements(true);
    Memo memo;
    if (root._irregular) {
      root.walkUpdateSize();
      return;
    }
    {
      bool walk = false;
      sweep(irregularQueue(), [&](const WeakObject& w) {
        auto it = lockItem(w);
        if (!it) return false;
        if (!walk && inSubtree(it, &root, memo)) walk = true;
        return true;
      });
      if (walk) {
        root.walkUpdateSize();
        return;
      }
    }

    // The items whose size differs from their children's sum.
    std::vector<vortaItemPtr> unsettled;
    sweep(balanceQueue(), [&](const WeakObject& w) {
      auto it = lockItem(w);
      if (!it) return false;
      if (!unbalanced(*it)) {
        it->_balanceQueued = false;
        return false;
      }
      if (it.get() != &root && hasChildren(*it) && inSubtree(it, &root, memo)) unsettled.push_back(it);
      return true;
    });
    if (unbalanced(root)) unsettled.push_back(nullptr);  // the root itself
    recompute(root, unsettled);

    // Every item of the subtree with children ends live.
    sweep(pauseQueue(), [&](const WeakObject& w) {
      auto it = lockItem(w);
      if (!it || it->_live) {
        if (it) it->_pauseQueued = false;
        return false;
      }
      if (hasChildren(*it) && inSubtree(it, &root, memo)) {
        it->_live = true;
        it->_pauseQueued = false;
        return false;
      }
      return true;
    });
    root._live = true;

    // The nine names of the subscribed items with children.
    std::vector<vortaItemPtr> heard;
    for (const auto& w : subscribedQueue().entries) {
      auto it = lockItem(w);
      if (it && it.get() != &root && it->hasSubscribers() && hasChildren(*it) && inSubtree(it, &root, memo))
        heard.push_back(std::move(it));
    }
    raiseInWalkOrder(root, heard, root.hasSubscribers());
  }

  // The step-by-step result on the paths from the unsettled items up to the
  // root: an item's new size is the sum over its children C of
  // 2 * new(C) - old(C), since each child's recomputation has already passed
  // its change up before the item adds the child's new size. Off these paths
  // every size stays. Nothing is raised: the walk raises nothing for these
  // sizes (every item on the path is paused while it runs).
  static void recompute(vortaItem& root, const std::vector<vortaItemPtr>& unsettled) {
    if (unsettled.empty()) return;
    struct Node {
      vortaItemPtr item;  // null for the root
      std::size_t depth = 0;
      std::uint64_t extra = 0;
    };
    std::unordered_map<const vortaItem*, Node> nodes;
    nodes[&root] = Node{nullptr, 0, 0};
    for (const auto& start : unsettled) {
      if (!start) continue;
      std::vector<vortaItemPtr> chain;
      vortaItemPtr cur = start;
      std::size_t depth = 0;
      for (;;) {
        auto it = nodes.find(cur.get());
        if (it != nodes.end()) {
          depth = it->second.depth;
          break;
        }
        chain.push_back(cur);
        cur = cur->parent.lock();
      }
      for (auto c = chain.rbegin(); c != chain.rend(); ++c) nodes[c->get()] = Node{*c, ++depth, 0};
    }
    std::vector<Node*> order;
    order.reserve(nodes.size());
    for (auto& [key, node] : nodes) order.push_back(&node);
    std::stable_sort(order.begin(), order.end(),
                     [](const Node* a, const Node* b) { return a->depth > b->depth; });
    for (Node* node : order) {
      vortaItem& x = node->item ? *node->item : root;
      const std::uint64_t next = x._childSum + node->extra;
      const std::uint64_t change = next - x._size;
      x._size = next;
      if (node->item) {
        vortaItemPtr up = x.parent.lock();
        up->_childSum += change;
        nodes[up.get()].extra += change;
      }
    }
    for (Node* node : order) (node->item ? *node->item : root).noteBalance();
  }

  // Raises the nine names of the given items (and of the root when asked)
  // in the order of the walk: depth first, children before their parent,
  // siblings in list order.
  static void raiseInWalkOrder(vortaItem& root, const std::vector<vortaItemPtr>& heard, bool rootHeard) {
    if (heard.empty()) {
      if (rootHeard) root.raiseNine();
      return;
    }
    struct Node {
      vortaItemPtr item;
      std::vector<vortaItem*> children;
      bool heard = false;
    };
    std::unordered_map<const vortaItem*, Node> nodes;
    nodes[&root].heard = rootHeard;
    for (const auto& start : heard) {
      auto [at, added] = nodes.try_emplace(start.get());
      at->second.heard = true;
      if (!added) continue;
      at->second.item = start;
      // Link the new node up to the first one known (the root at the latest).
      vortaItemPtr cur = start;
      for (;;) {
        vortaItemPtr up = cur->parent.lock();
        auto [above, fresh] = nodes.try_emplace(up.get());
        above->second.children.push_back(cur.get());
        if (!fresh) break;
        above->second.item = up;
        cur = std::move(up);
      }
    }
    // Siblings in the order of their list (one pass over a list that holds
    // more than one of them, up to the last of them).
    for (auto& [owner, node] : nodes) {
      if (node.children.size() < 2) continue;
      std::unordered_map<const vortaItem*, std::uint32_t> at;
      for (vortaItem* c : node.children) at[c] = 0;
      std::size_t found = 0;
      const auto& list = owner->_items;
      for (std::uint32_t i = 0; i < list->Size() && found < at.size(); ++i) {
        auto hit = at.find(list->GetAt(i).get());
        if (hit != at.end()) {
          hit->second = i;
          ++found;
        }
      }
      std::stable_sort(node.children.begin(), node.children.end(),
                       [&](vortaItem* a, vortaItem* b) { return at[a] < at[b]; });
    }
    // Post-order, without recursion (chains can be deep).
    std::vector<vortaItem*> emit;
    struct Frame {
      vortaItem* item;
      std::size_t next;
    };
    std::vector<Frame> stack{{&root, 0}};
    while (!stack.empty()) {
      Frame& f = stack.back();
      Node& node = nodes[f.item];
      if (f.next < node.children.size()) {
        vortaItem* child = node.children[f.next++];
        stack.push_back({child, 0});
        continue;
      }
      if (node.heard) emit.push_back(f.item);
      stack.pop_back();
    }
    std::vector<vortaItemPtr> hold;
    for (auto& [key, node] : nodes)
      if (node.item) hold.push_back(node.item);
    for (vortaItem* item : emit) item->raiseNine();
  }

  // ---- updateParentSize ----

  static void updateParents(vortaItem& x) {
    takeAnnouncements(true);
    std::vector<vortaItemPtr> chain;
    for (vortaItemPtr cur = x.parent.lock(); cur; cur = cur->parent.lock()) {
      if (cur->_irregular) {
        x.walkUpdateParentSize();
        return;
      }
      chain.push_back(cur);
    }
    const std::size_t m = chain.size();
    // The levels whose items hear their intermediate totals.
    std::vector<std::size_t> heard;
    for (std::size_t i = 0; i < m; ++i)
      if (chain[i]->hasSubscribers() && chain[i]->_live) heard.push_back(i);
    std::reverse(heard.begin(), heard.end());  // the top first, as the setters raise

    x.pauseNotifications();
    // acc: how much the levels above the current one have been changed so
    // far by the levels below; applied: how much of it each level holds.
    std::uint64_t acc = 0;
    std::vector<std::uint64_t> applied(m, 0);
    auto shift = [&](std::size_t i, std::uint64_t delta) {
      vortaItem& item = *chain[i];
      item._size += delta;
      applied[i] += delta;
      if (i + 1 < m && item._inList) chain[i + 1]->_childSum += delta;
    };
    for (std::size_t j = 0; j < m; ++j) {
      vortaItem& level = *chain[j];
      shift(j, acc - applied[j]);
      const std::uint64_t start = level._size;
      const bool replay = !heard.empty() && heard.front() >= j;
      if (replay) {
        auto step = [&](std::uint64_t delta) {
          for (std::size_t i : heard) {
            if (i < j) break;
            if (i > j) shift(i, delta);
            if (i > j) chain[i]->raiseSize();
          }
          shift(j, delta);
          if (!heard.empty() && std::find(heard.begin(), heard.end(), j) != heard.end()) level.raiseSize();
        };
        if (level._size != 0) step(0 - level._size);
        if (const vortaItemListPtr siblings = level._items) {
          for (std::uint32_t i = 0; i < siblings->Size(); ++i) {
            const vortaItemPtr& sibling = siblings->GetAt(i);
            if (sibling && sibling->_size != 0) step(sibling->_size);
          }
        }
      } else {
        shift(j, level._childSum - level._size);
      }
      acc += level._size - start;
      applied[j] = acc;
    }
    for (std::size_t i = 0; i < m; ++i) chain[i]->noteBalance();
    // The nine names from the root's child down to x.
    for (std::size_t i = m; i-- > 1;) {
      vortaItem& level = *chain[i - 1];
      level._live = true;
      level.raiseNine();
    }
    x._live = true;
    x.raiseNine();
  }
};

// ---- the members that use the bookkeeping ----

vortaItem::~vortaItem() {
  itemsGone.fetch_add(1, std::memory_order_relaxed);
  if (_items && _items->ItemHookOwner() == this) {
    _items->SetItemHook(nullptr, nullptr);
    // The children that outlive this item can no longer count on it.
    for (const auto& child : *_items)
      if (child && child->parent.address() == this) child->parent.pin(false);
  }
  // A scanned tree can hold a million items: its lists go in pieces, so that
  // dropping it neither holds the UI thread nor nests a destructor per level.
  if (!_items || _items.use_count() != 1) return;
  // A big folder's list goes in pieces of its own (nobody but this item holds
  // it, so its changes reach nobody).
  constexpr std::uint32_t kPiece = 2048;
  while (_items->Size() > kPiece) {
    auto piece = std::make_shared<std::vector<vortaItemPtr>>();
    piece->reserve(kPiece);
    for (std::uint32_t i = 0; i < kPiece; ++i) {
      const std::uint32_t last = _items->Size() - 1;
      piece->push_back(_items->GetAt(last));
      _items->RemoveAt(last);
    }
    foundation::release_in_pieces(std::move(piece));
  }
  foundation::release_in_pieces(std::move(_items));
}

foundation::event_token vortaItem::PropertyChanged(const foundation::PropertyChangedEventHandler& handler) {
  const auto token = _propertyChanged.add(handler);
  if (_subscribers.fetch_add(1) == 0 && !_announced.exchange(true)) vortaItemTotals::announce(*this);
  return token;
}

void vortaItem::PropertyChanged(foundation::event_token token) {
  if (_propertyChanged.remove(token)) _subscribers.fetch_sub(1);
}

void vortaItem::Items(vortaItemListPtr items) {
  if (items == _items) return;
  if (_items && _items->ItemHookOwner() == this) {
    _items->SetItemHook(nullptr, nullptr);
    _hooked = false;
    _front = nullptr;
    for (const auto& child : *_items)
      if (child && child->_inList && child->parent.lock().get() == this) {
        child->_inList = false;
        child->parent.pin(false);
      }
  }
  _items = std::move(items);
  _childSum = 0;
  if (_items) {
    if (_items->ItemHookOwner()) {
      // Another item's list as well: its sums are that item's.
      vortaItemTotals::markIrregular(*this);
    } else {
      _items->SetItemHook(&vortaItemTotals::kHook, this);
      _hooked = true;
      _front = _items->empty() ? nullptr : _items->GetAt(0).get();
      for (const auto& child : *_items) vortaItemTotals::entered(this, child);
    }
  }
  noteBalance();
}

void vortaItem::live(bool value) {
  if (!value) {
    pauseNotifications();
    return;
  }
  _live = true;
  raiseNine();
}

void vortaItem::size(std::uint64_t value) {
  if (_size == value) return;
  vortaItemTotals::Levels levels;
  vortaItem* x = this;
  std::uint64_t v = value;
  for (;;) {
    levels->push_back({x, v});
    vortaItem* p = x->parent.peek();
    if (!p) break;
    const std::uint64_t old = x->_size;
    if (x->_inList) {
      p->_childSum += v - old;
      x->noteOrder(*p);
    }
    const std::uint64_t next = p->_size - old + v;  // modulo 2^64
    if (next == p->_size) break;
    x = p;
    v = next;
  }
  vortaItemTotals::descend(*levels, [](vortaItem& item, std::uint64_t size) {
    item._size = size;
    item.noteBalance();
    item.raiseSize();
  });
}

void vortaItem::count(std::int32_t value) {
  if (_count == value) return;
  vortaItemTotals::Levels levels;
  vortaItem* x = this;
  auto v = static_cast<std::uint32_t>(value);
  for (;;) {
    levels->push_back({x, v});
    vortaItem* p = x->parent.peek();
    if (!p) break;
    // 32-bit two's complement, wrapping on overflow.
    const std::uint32_t next =
        static_cast<std::uint32_t>(p->_count) - static_cast<std::uint32_t>(x->_count) + v;
    if (static_cast<std::int32_t>(next) == p->_count) break;
    x = p;
    v = next;
  }
  vortaItemTotals::descend(*levels, [](vortaItem& item, std::uint64_t count) {
    item._count = static_cast<std::int32_t>(static_cast<std::uint32_t>(count));
    item.raise("count");
    item.raise("nametext");
    item.raise("grouptext");
  });
}

void vortaItem::scanning(bool value) {
  vortaItemTotals::Levels levels;
  for (vortaItem* x = this; x; x = x->parent.peek()) {
    x->_scanning = value;
    levels->push_back({x, 0});
  }
  vortaItemTotals::descend(*levels, [](vortaItem& item, std::uint64_t) {
    item.raise("scanning");
    item.raise("buttonvisibility");
  });
}

void vortaItem::scanincomplete(bool value) {
  vortaItemTotals::Levels levels;
  for (vortaItem* x = this; x; x = x->parent.peek()) {
    x->_scanincomplete = value;
    levels->push_back({x, 0});
  }
  vortaItemTotals::descend(*levels, [](vortaItem& item, std::uint64_t) { item.raise("scanincomplete"); });
}

void vortaItem::raiseSize() {
  raise("size");
  raise("displaysize");
  raise("sizetext");
  raise("color");
  if (_live && displaysize() > _max) raise("maxinvalidated");
}

// The step-by-step forms of updateSize and updateParentSize; the public
// operations (vortaItemTotals.cpp) take them where their shortcuts could
// differ.
void vortaItem::walkUpdateSize() {
  // Hold the list for the walk, and re-read its size at every step, so that
  // a list changed or replaced meanwhile can never be walked out of range.
  const vortaItemListPtr items = _items;
  if (!items || items->empty()) return;
  pauseNotifications();
  size(0);
  for (std::uint32_t i = 0; i < items->Size(); ++i) {
    const vortaItemPtr child = items->GetAt(i);
    if (!child) continue;
    child->walkUpdateSize();
    size(child->_size + _size);
  }
  live(true);
}

void vortaItem::walkUpdateParentSize() {
  const vortaItemPtr p = parent.lock();
  if (!p) return;
  pauseNotifications();
  p->size(0);
  if (const vortaItemListPtr siblings = p->_items) {
    for (std::uint32_t i = 0; i < siblings->Size(); ++i) {
      const vortaItemPtr sibling = siblings->GetAt(i);
      if (sibling) p->size(p->_size + sibling->_size);
    }
  }
  p->walkUpdateParentSize();
  live(true);
}

void vortaItem::noteBalance() {
  if (!_items || _size == _childSum) return;
  vortaItemTotals::queue(balanceQueue(), *this, _balanceQueued, &vortaItemTotals::unbalanced);
}

void vortaItem::pauseNotifications() {
  _live = false;
  vortaItemTotals::queue(pauseQueue(), *this, _pauseQueued, &vortaItemTotals::paused);
}

void vortaItem::noteOrder(const vortaItem& owner) const {
  if (owner._hooked) {
    if (owner._front == this) return;
  } else if (const auto& list = owner._items; list && list->Size() > 0 && list->GetAt(0).get() == this) {
    return;
  }
  ++orderEpochValue;
}

std::uint64_t vortaItem::orderEpoch() {
  return orderEpochValue;
}

void vortaItem::updateSize() {
  if (!_items || _items->empty()) return;
  if (parent.lock()) {
    walkUpdateSize();
    return;
  }
  vortaItemTotals::updateRoot(*this);
}

void vortaItem::updateParentSize() {
  if (!parent.lock()) return;
  vortaItemTotals::updateParents(*this);
}

}  // namespace vorta_scanner_free
