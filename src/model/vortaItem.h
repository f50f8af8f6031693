#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Event.h"
#include "platform/foundation/FireAndForget.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/ObservableVector.h"
#include "platform/foundation/PropertyChanged.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageFolder.h"
#include "platform/xaml/BitmapImage.h"
#include "platform/xaml/SolidColorBrush.h"
#include "platform/xaml/Visibility.h"

namespace vorta_scanner_free {

class vortaItem;
using vortaItemPtr = std::shared_ptr<vortaItem>;

// An item's link to its parent: a weak reference that also keeps the
// parent's address, so the setters can climb the ancestors without taking a
// reference at every step. While the parent holds the item in its child list
// (and hears of its leaving through the list's hook), the link is pinned:
// the parent is known to live, and reading it needs no look at the weak
// reference either.
class ParentLink {
 public:
  ParentLink() = default;
  ParentLink& operator=(const vortaItemPtr& item) {
    _weak = item;
    _raw = reinterpret_cast<std::uintptr_t>(item.get());
    return *this;
  }
  vortaItemPtr lock() const { return _weak.lock(); }
  bool expired() const { return _weak.expired(); }
  void reset() {
    _weak.reset();
    _raw = 0;
  }
  // The parent while it lives, without a reference; null once it is gone.
  vortaItem* peek() const {
    if (_raw & kPinned) return address();
    return _weak.expired() ? nullptr : address();
  }

 private:
  friend class vortaItem;
  friend struct vortaItemTotals;
  static constexpr std::uintptr_t kPinned = 1;
  vortaItem* address() const { return reinterpret_cast<vortaItem*>(_raw & ~kPinned); }
  void pin(bool pinned) { _raw = pinned ? (_raw | kPinned) : (_raw & ~kPinned); }

  std::weak_ptr<vortaItem> _weak;
  // The parent's address; its lowest bit is the pin.
  std::uintptr_t _raw = 0;
};

using vortaItemList = platform::foundation::ObservableVector<vortaItemPtr>;
using vortaItemListPtr = std::shared_ptr<vortaItemList>;

// A node of the scanned tree and one row of the page's list: a folder
// (storageFolder set), a file (storageFile set) or a pseudo-item (neither).
//
// Sizes and file counts flow up the parent chain: the size and count setters
// pass the difference to the parent first, so every ancestor's total is right
// at every moment. Each setter stores its field and then raises its fixed list
// of property names, each only while the item is live (the `live` gate);
// "ImgSource" alone is raised regardless.
//
// Texts that may be absent are std::optional (absent = std::nullopt).
class vortaItem : public platform::foundation::Object, public platform::foundation::INotifyPropertyChanged {
  // The fields that a climb over the ancestors reads at each step come
  // first, next to the item's reference counts, so a step touches as few
  // cache lines as it can.
 public:
  ParentLink parent;  // the folder item whose list holds this one

 private:
  std::uint64_t _size = 0;
  // The sum of the sizes of the items in the child list (modulo 2^64), kept
  // by the list's item hook and by the size setter of every child that
  // stands in the list.
  std::uint64_t _childSum = 0;
  double _max = 10.0;
  std::int32_t _count = 0;
  // Current subscribers of PropertyChanged.
  std::atomic<std::uint32_t> _subscribers{0};
  // The first item of the child list, kept by the list's item hook (valid
  // while _hooked).
  const vortaItem* _front = nullptr;
  bool _live = true;
  bool _scanning = false;
  bool _scanincomplete = false;
  // This item stands in its parent's child list.
  bool _inList = false;
  // The child list carries this item's hook.
  bool _hooked = false;
  vortaItemListPtr _items;

 public:
  using Text = std::optional<std::string>;
  using BrushPtr = platform::xaml::SolidColorBrushPtr;
  using Visibility = platform::xaml::Visibility;

  vortaItem();
  ~vortaItem() override;
  // A new item in the items' own storage, where the items made one after
  // the other lie side by side (a walk over a chain of ancestors, or over a
  // folder's files, then touches few pages), without a heap block's
  // overhead each.
  static vortaItemPtr make();
  vortaItem(const vortaItem&) = delete;
  vortaItem& operator=(const vortaItem&) = delete;

  std::string GetRuntimeClassName() const override { return "vorta_scanner_free.vortaItem"; }

  // ---- change notification ----
  platform::foundation::event_token PropertyChanged(
      const platform::foundation::PropertyChangedEventHandler& handler) override;
  void PropertyChanged(platform::foundation::event_token token) override;
  // Calls every subscriber with this item as sender; ignores the gate.
  void OnPropertyChanged(const platform::foundation::PropertyChangedEventArgs& e);

  // ---- public fields ----
  platform::storage::StorageFolderPtr storageFolder;
  platform::storage::StorageFilePtr storageFile;
  std::weak_ptr<vortaItem> parent2;  // group parent; nothing sets it
  // The extension lists; one copy shared by every item.
  static const std::vector<std::string> imageExt;
  static const std::vector<std::string> musicExt;
  static const std::vector<std::string> videoExt;
  // A file's display name without its type, at most 50 UTF-16 units.
  Text basenametext;

  // ---- properties, in declaration order ----
  const vortaItemListPtr& Items() const { return _items; }
  void Items(vortaItemListPtr items);

  bool live() const { return _live; }
  void live(bool value);

  bool scanned() const { return _scanned; }
  void scanned(bool value);

  bool scanning() const { return _scanning; }
  void scanning(bool value);

  bool scancancel() const { return _scancancel; }
  void scancancel(bool value);

  bool scanincomplete() const { return _scanincomplete; }
  void scanincomplete(bool value);

  bool detailsexpanded() const { return _detailsexpanded; }
  void detailsexpanded(bool value);

  const Text& path() const { return _rare ? _rare->path : kNoText; }
  void path(Text value);

  const Text& name() const { return _name; }
  void name(Text value);

  std::string nametext() const;

  const Text& fileproperties() const { return _rare ? _rare->fileproperties : kNoText; }
  void fileproperties(Text value);

  virtual platform::xaml::BitmapImagePtr ImgSource() const;
  virtual void ImgSource(platform::xaml::BitmapImagePtr value);

  std::string grouptext() const;

  const Text& exttext() const { return _exttext; }
  void exttext(Text value);

  const Text& extdescription() const { return _rare ? _rare->extdescription : kNoText; }
  void extdescription(Text value);

  std::string fontweight() const;

  std::optional<bool> checkboxchecked() const { return _checkboxchecked; }
  void checkboxchecked(std::optional<bool> value);

  Visibility checkboxvisibility() const { return _checkboxvisibility; }
  void checkboxvisibility(Visibility value);

  Visibility buttonvisibility() const;
  Visibility detailsvisibility() const;
  Visibility detailsexpandvisibility() const;
  std::int32_t detailssize() const;
  std::int32_t detailsfontsize() const;
  BrushPtr detailsbuttoncolor() const;

  std::uint64_t size() const { return _size; }
  void size(std::uint64_t value);

  std::string groupsize() const;
  bool maxinvalidated() const;
  double displaysize() const;
  std::string sizetext() const;
  BrushPtr color() const;
  BrushPtr textcolor() const;
  BrushPtr bordercolor() const;
  BrushPtr backgroundcolor() const;

  double max() const { return _max; }
  void max(double value);

  std::int32_t count() const { return _count; }
  void count(std::int32_t value);

  // ---- operations ----
  // Recomputes the sizes of this item's subtree from its files upwards, with
  // the subtree's notifications paused; each item of the subtree that has
  // children then raises its nine names once (children before their parent).
  //
  // The subtree's totals are kept by the setters, so the call has work to do
  // only where they stopped adding up (vortaItemTotals.cpp) and for the items
  // that have a subscriber; it falls back to the step-by-step walk where that
  // shortcut could differ from it.
  void updateSize();
  // Sets the parent and every further ancestor to the sum of its direct
  // children's sizes (after this item left its parent's list, say).
  void updateParentSize();
  // The sum of the direct children's sizes (modulo 2^64); 0 without children.
  std::uint64_t sizeChildren() const;
  // The number of direct children; 0 without a child list.
  std::int32_t countChildren() const;

  // Counts the size changes of items that stand in their parent's list
  // anywhere but at its front: while it holds still, every list that was in
  // order from its second position on still is (the page's list order).
  static std::uint64_t orderEpoch();

  // A signed value clamped to 0..255.
  static std::uint8_t safeIntToByte(std::int32_t value);

  // ---- file details (vortaItemDetails.cpp) ----
  // The first bytes of a file, at most this many, make its header.
  static constexpr std::uint32_t kHeaderLength = 1024;
  using Header = std::shared_ptr<std::vector<std::uint8_t>>;

  // Fetches the thumbnail of an expanded file item into ImgSource, or clears
  // ImgSource when the item is collapsed. Reads the details flag once, when it
  // starts; runs synchronously up to its request for the thumbnail.
  platform::foundation::fire_and_forget setThumbnail();
  // Takes the file-type description (at most 50 UTF-16 units) into
  // extdescription, then starts setThumbnail and setProperties.
  void loadProperties();
  // Builds the properties text (picture size, or play time and bit rate,
  // then a line break and the last-access date) into fileproperties.
  platform::foundation::fire_and_forget setProperties();
  // True when both items have the same non-zero size and the same header.
  // Fails when a header cannot be read, or either item is not a file.
  platform::foundation::IAsyncOperation<bool> compareTo(vortaItemPtr anotherVorta);
  // Reads the header unless it is loaded already.
  platform::foundation::IAsyncAction ensureHeaderLoaded();
  // Reads the file's first bytes (at most kHeaderLength) into the header.
  platform::foundation::IAsyncAction loadFileHeader();
  // The header array itself (not a copy); null until it is loaded.
  Header getHeader() const { return _rare ? _rare->header : nullptr; }

 private:
  friend struct vortaItemTotals;

  // Raises a name under the gate; the test is inline, as the setters climb
  // every ancestor and most items have no subscriber.
  void raise(const char* name) {
    if (_live && hasSubscribers()) raiseNow(name);
  }
  void raiseNow(const char* name);
  void raiseNine();
  // The names of a size change: "size", "displaysize", "sizetext", "color",
  // and "maxinvalidated" when the size is above the scale.
  void raiseSize();
  void setBasename();
  bool isChecked() const { return _checkboxchecked.value_or(false); }
  // This item as a shared reference, so an operation that waits keeps it
  // alive; null for an item that no shared_ptr owns.
  vortaItemPtr strongSelf();

  platform::foundation::Event<platform::foundation::Object*,
                              const platform::foundation::PropertyChangedEventArgs&>
      _propertyChanged;
  // What most items never hold (a scan makes one item per file): the path
  // (folders only) and what the details view fills in, made when first set.
  struct Rare {
    Text path;
    Text extdescription;
    Text fileproperties;
    platform::xaml::BitmapImagePtr imgSource;
    // The first bytes of the file, once loaded (null until then); kept for
    // the item's lifetime.
    Header header;
  };
  static const Text kNoText;
  Rare& rare();

  Text _name;
  Text _exttext;
  std::optional<bool> _checkboxchecked = false;
  Visibility _checkboxvisibility = Visibility::Visible;
  bool _scanned = false;
  bool _scancancel = false;
  bool _detailsexpanded = false;
  std::unique_ptr<Rare> _rare;

  // ---- bookkeeping of the recomputations (vortaItemTotals.cpp) ----
  // The step-by-step recomputations, for the cases the shortcuts leave alone.
  void walkUpdateSize();
  void walkUpdateParentSize();
  // Remembers this item when its size no longer equals its children's sum.
  void noteBalance();
  // Turns the gate off and remembers the item, so a later recomputation that
  // must turn it back on can find it.
  void pauseNotifications();
  // A size change of this item, which stands in owner's list.
  void noteOrder(const vortaItem& owner) const;
  bool hasSubscribers() const { return _subscribers.load(std::memory_order_relaxed) != 0; }

  // Known to the registry of subscribed items.
  std::atomic<bool> _announced{false};
  // The child list has held an item that is not this item's child (or one
  // item twice, or the list is another item's too): recomputations under it
  // take the step-by-step walk.
  bool _irregular = false;
  bool _balanceQueued = false;
  bool _pauseQueued = false;
};

}  // namespace vorta_scanner_free
