#include "model/vortaItem.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <type_traits>

#include "platform/foundation/Text.h"
#include "platform/system/Culture.h"
#include "platform/xaml/Color.h"
#include "platform/xaml/Colors.h"
#include "util/Utils.h"

namespace vorta_scanner_free {

using platform::foundation::PropertyChangedEventArgs;
using platform::xaml::Color;
using platform::xaml::Colors;
using platform::xaml::SolidColorBrush;

const std::vector<std::string> vortaItem::imageExt{".jpg", ".jpeg", ".png", ".bmp", ".gif"};
const std::vector<std::string> vortaItem::musicExt{".mp3", ".wav", ".aac", ".ogg", ".m4a"};
const std::vector<std::string> vortaItem::videoExt{".mp4", ".avi", ".mov", ".mkv", ".mpg", ".mpeg"};

namespace {

constexpr std::size_t kBasenameUnits = 50;
// Counts the dot, so the longest listed types, ".jpeg" and ".mpeg", just fit. A smaller limit
// would cut them and setProperties would no longer find them in the lists.
constexpr std::size_t kExttextUnits = 5;

vortaItem::BrushPtr brush(Color c) {
  return std::make_shared<SolidColorBrush>(c);
}

// Truncates toward zero to a signed 32-bit value; values beyond its range
// saturate and NaN gives 0, so no input is undefined.
std::int32_t truncate(float v) {
  if (std::isnan(v)) return 0;
  // As a float, 2^31 is exact while the largest int32 would round up to it, so this bound uses >=.
  // The lower bound -2^31 is itself a valid int32 and uses <.
  if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

struct Ramp {
  // channel = base + slope * u, for each of red, green and blue
  float base[3];
  float slope[3];
};

// Each high ramp starts where its low ramp ends, so the colour does not jump at half scale: file
// red 18 - 7 = 11, green 190 + 48 = 238, blue 55 + 177 = 232. Keep this when changing a number.
constexpr Ramp kFileLow{{18, 190, 55}, {-7, 48, 177}};
constexpr Ramp kFileHigh{{11, 238, 232}, {21, -146, -15}};
constexpr Ramp kFolderLow{{251, 255, 8}, {-9, -94, 65}};
constexpr Ramp kFolderHigh{{242, 161, 73}, {2, -77, 11}};

// Maps the share of the scale to a colour, one ramp for each half. For a file at 5 of 20, r is
// 0.25 and u is 0.5, giving 14.5, 214 and 143.5, truncated to 14, 214 and 143.
Color ramp_color(const Ramp& low, const Ramp& high, double displaysize, double max) {
  float r = static_cast<float>(displaysize) / static_cast<float>(max);
  if (std::isnan(r)) r = 0.0f;  // an empty bar on a scale of 0 (the page's scale is never below 9)
  const bool lower = r < 0.5f;
  const float u = lower ? 2.0f * r : 2.0f * (r - 0.5f);
  const Ramp& ramp = lower ? low : high;
  std::uint8_t channel[3];
  // A size above max pushes u past 1, so channels can leave the byte range and are clamped: a file
  // at twice max has u = 3 and green 238 - 438 = -200, which becomes 0.
  for (int i = 0; i < 3; ++i)
    channel[i] = vortaItem::safeIntToByte(truncate(ramp.base[i] + ramp.slope[i] * u));
  return Color::FromArgb(160, channel[0], channel[1], channel[2]);
}

}  // namespace

const vortaItem::Text vortaItem::kNoText;

namespace {

// Fixed-size slots for the shared blocks of items, carved from large blocks
// in address order and reused last-freed first. The storage lasts as long as
// the process (items may be let go by static objects at exit), so every part
// of the pool is trivially destructible; any thread may free a slot.
class SlotPool {
 public:
  void* take(std::size_t size) {
    Lock lock(busy_);
    if (!free_) {
      if (left_ == 0) {
        // A block is never given back: its slots serve later items.
        next_ = std::allocator<std::byte>().allocate(size * kSlotsPerBlock);
        left_ = kSlotsPerBlock;
      }
      --left_;
      std::byte* slot = next_;
      next_ += size;
      return slot;
    }
    Slot* slot = free_;
    free_ = slot->next;
    return slot;
  }
  void give(void* at) {
    Lock lock(busy_);
    auto* slot = static_cast<Slot*>(at);
    slot->next = free_;
    free_ = slot;
  }

 private:
  static constexpr std::size_t kSlotsPerBlock = 256;
  struct Slot {
    Slot* next;
  };
  class Lock {
   public:
    explicit Lock(std::atomic_flag& flag) : flag_(flag) {
      while (flag_.test_and_set(std::memory_order_acquire)) flag_.wait(true, std::memory_order_relaxed);
    }
    ~Lock() {
      flag_.clear(std::memory_order_release);
      flag_.notify_one();
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    std::atomic_flag& flag_;
  };

  std::atomic_flag busy_;
  Slot* free_ = nullptr;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};
static_assert(std::is_trivially_destructible_v<SlotPool>);

template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}

  static constexpr std::size_t kSlot =
      (sizeof(T) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
  static SlotPool& pool() {
    static SlotPool slots;
    return slots;
  }
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    if (n != 1) return std::allocator<T>().allocate(n);
    return static_cast<T*>(pool().take(kSlot));
  }
  void deallocate(T* at, std::size_t n) {
    if (n != 1) return std::allocator<T>().deallocate(at, n);
    pool().give(at);
  }
  friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

}  // namespace

vortaItemPtr vortaItem::make() {
#if defined(__SANITIZE_ADDRESS__)
  // Under the address sanitizer every item has a heap block of its own, so
  // a use after an item's end is caught.
  return std::make_shared<vortaItem>();
#else
  return std::allocate_shared<vortaItem>(PoolAllocator<vortaItem>());
#endif
}

vortaItem::Rare& vortaItem::rare() {
  if (!_rare) _rare = std::make_unique<Rare>();
  return *_rare;
}

vortaItem::vortaItem() {
  // _max 10.0, _checkboxchecked false and _live true come from the member
  // initialisers; the extension lists are shared by every item.
}

// ---- change notification ----

// (The accessors of PropertyChanged are in vortaItemTotals.cpp: they keep
// the registry of subscribed items.)

void vortaItem::OnPropertyChanged(const PropertyChangedEventArgs& e) {
  _propertyChanged(static_cast<platform::foundation::Object*>(this), e);
}

void vortaItem::raiseNow(const char* name) {
  // Every name raised here is a literal.
  OnPropertyChanged(PropertyChangedEventArgs(PropertyChangedEventArgs::FixedName{name}));
}

void vortaItem::raiseNine() {
  for (const char* name :
       {"path", "name", "size", "displaysize", "sizetext", "max", "count", "color", "textcolor"})
    raise(name);
}

// ---- stored properties ----

// (The Items, live, size, count, scanning and scanincomplete setters are in
// vortaItemTotals.cpp, with the bookkeeping of the recomputations and the
// climb over the ancestors.)

void vortaItem::scanned(bool value) {
  _scanned = value;
  raise("scanned");
}

void vortaItem::scancancel(bool value) {
  _scancancel = value;
  raise("scanning");
}

void vortaItem::detailsexpanded(bool value) {
  _detailsexpanded = value;
  // The loader starts first, whether or not the item is live; when the item
  // is collapsed it has raised "ImgSource" before the names below.
  setThumbnail();
  raise("detailsvisibility");
  raise("detailsbuttoncolor");
  raise("detailsexpandvisibility");
  raise("detailssize");
  raise("detailsfontsize");
}

void vortaItem::path(Text value) {
  rare().path = std::move(value);
  raise("path");
}

void vortaItem::name(Text value) {
  _name = std::move(value);
  // Runs before the names are raised, so that a subscriber reading basenametext or exttext gets
  // the new values.
  setBasename();
  raise("name");
  raise("nametext");
  raise("basenametext");
  raise("exttext");
}

void vortaItem::fileproperties(Text value) {
  rare().fileproperties = std::move(value);
  raise("fileproperties");
}

platform::xaml::BitmapImagePtr vortaItem::ImgSource() const {
  return _rare ? _rare->imgSource : nullptr;
}

void vortaItem::ImgSource(platform::xaml::BitmapImagePtr value) {
  if (value || _rare) rare().imgSource = std::move(value);
  // Raised whether or not the item is live.
  if (hasSubscribers()) OnPropertyChanged(PropertyChangedEventArgs("ImgSource"));
}

void vortaItem::exttext(Text value) {
  // Raises no name; for a file item the next name() call overwrites this value through
  // setBasename.
  _exttext = std::move(value);
}

void vortaItem::extdescription(Text value) {
  rare().extdescription = std::move(value);
  raise("extdescription");
}

void vortaItem::checkboxchecked(std::optional<bool> value) {
  _checkboxchecked = value;
  raise("checkboxchecked");
  raise("bordercolor");
  raise("backgroundcolor");
  raise("groupsize");
  // The group parent hears of it under this item's gate, not its own.
  if (auto group = parent2.lock(); group && _live)
    group->OnPropertyChanged(PropertyChangedEventArgs("groupsize"));
}

void vortaItem::checkboxvisibility(Visibility value) {
  _checkboxvisibility = value;
  raise("checkboxvisibility");
}

void vortaItem::max(double value) {
  if (_max == value) return;
  _max = value;
  raise("max");
}

// ---- computed properties ----

double vortaItem::displaysize() const {
  // The division is done on integers, so a part of a MiB is dropped: 1572864 bytes give 1.0, and
  // less than 1048576 gives 0.
  return static_cast<double>(_size / 1048576ULL);
}

bool vortaItem::maxinvalidated() const {
  return displaysize() > _max;
}

std::string vortaItem::nametext() const {
  std::string text = _name.value_or("");
  if (!storageFolder) return text;
  if (_count <= 0) return text + " (" + Utils::localize("s_empty") + ")";
  if (_count == 1) return text + " (1 " + Utils::localize("s_file") + ")";
  return text + " (" + std::to_string(_count) + " " + Utils::localize("s_files") + ")";
}

std::string vortaItem::grouptext() const {
  if (!_items) return "";
  // The first entry counts as the original and the rest as duplicates: 1 gives "1 item", 2 gives
  // "2 items, 1 duplicate" and 3 gives "3 items, 2 duplicates".
  const std::uint32_t n = _items->Size();
  std::string text = std::to_string(n) + " item";
  if (n > 1) text += "s";
  if (n > 1) {
    text += ", " + std::to_string(n - 1) + " duplicate";
    if (n > 2) text += "s";
  }
  return text;
}

std::string vortaItem::groupsize() const {
  if (!_items || _items->empty()) return "";
  std::uint64_t total = 0;
  // Sums checked direct children only. Null entries are skipped, and a total of 0 gives an empty
  // text, not a zero size.
  for (std::uint32_t i = 0; i < _items->Size(); ++i) {
    const auto& child = _items->GetAt(i);
    if (child && child->isChecked()) total += child->_size;
  }
  if (total == 0) return "";
  return "Selected: " + Utils::sizeToString(total);
}

std::string vortaItem::fontweight() const {
  return storageFolder ? "Bold" : "Normal";
}

platform::xaml::Visibility vortaItem::buttonvisibility() const {
  return Visibility::Collapsed;
}

platform::xaml::Visibility vortaItem::detailsvisibility() const {
  return _detailsexpanded ? Visibility::Visible : Visibility::Collapsed;
}

platform::xaml::Visibility vortaItem::detailsexpandvisibility() const {
  return _detailsexpanded ? Visibility::Collapsed : Visibility::Visible;
}

std::int32_t vortaItem::detailssize() const {
  return _detailsexpanded ? 200 : 50;
}

std::int32_t vortaItem::detailsfontsize() const {
  return _detailsexpanded ? 28 : 12;
}

vortaItem::BrushPtr vortaItem::detailsbuttoncolor() const {
  return brush(Color::FromUint32(_detailsexpanded ? 0x000088FFu : 0x400088FFu));
}

std::string vortaItem::sizetext() const {
  return Utils::sizeToString(_size);
}

vortaItem::BrushPtr vortaItem::color() const {
  if (storageFile) return brush(ramp_color(kFileLow, kFileHigh, displaysize(), _max));
  if (storageFolder) return brush(ramp_color(kFolderLow, kFolderHigh, displaysize(), _max));
  return brush(_size > 0 ? Colors::LightGreen() : Colors::LightGray());
}

vortaItem::BrushPtr vortaItem::textcolor() const {
  return brush(storageFile || storageFolder ? Colors::Black() : Colors::DarkOliveGreen());
}

vortaItem::BrushPtr vortaItem::bordercolor() const {
  return brush(isChecked() ? Colors::Blue() : Color::FromUint32(0xFFEEEEEEu));
}

vortaItem::BrushPtr vortaItem::backgroundcolor() const {
  return brush(isChecked() ? Color::FromUint32(0xFFDDEEFFu) : Colors::White());
}

std::uint8_t vortaItem::safeIntToByte(std::int32_t value) {
  if (value < 0) return 0;
  if (value > 255) return 255;
  return static_cast<std::uint8_t>(value);
}

// ---- operations ----

std::uint64_t vortaItem::sizeChildren() const {
  if (!_items) return 0;
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < _items->Size(); ++i)
    if (const auto& child = _items->GetAt(i)) total += child->_size;
  return total;
}

std::int32_t vortaItem::countChildren() const {
  return _items ? static_cast<std::int32_t>(_items->Size()) : 0;
}

void vortaItem::setBasename() {
  if (!storageFile) return;
  std::string type = storageFile->FileType();
  std::string base = storageFile->DisplayName();
  using platform::foundation::utf16_ends_with;
  using platform::foundation::utf16_length;
  using platform::foundation::utf16_prefix;
  // The length test keeps a name that consists of the type alone: "photo.jpg" with ".jpg" becomes
  // "photo", while ".jpg" stays as it is.
  if (!type.empty() && utf16_ends_with(base, type) && utf16_length(base) > utf16_length(type))
    base.resize(base.size() - type.size());
  if (utf16_length(base) > kBasenameUnits) base = utf16_prefix(base, kBasenameUnits);
  basenametext = std::move(base);
  // Shortened only now, because the suffix test above needs the whole type.
  if (utf16_length(type) > kExttextUnits) type = utf16_prefix(type, kExttextUnits);
  _exttext = platform::system::Culture::Current().ToLower(type);
}

}  // namespace vorta_scanner_free
