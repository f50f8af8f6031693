/*
 * Plays a random script, fixed by its seed, on a page in a fake world and returns a text trace
 * that two builds can be compared by. After filling the fake folders, the driver alternates
 * between act(), which runs one dispatcher step or one user action, and observe(), which numbers
 * what the page reaches, hashes its state and appends the logged notifications. Handlers on lists
 * and items write into buffers that the next observation empties. The script's choices all come
 * from one random engine, so an extra or missing draw shifts the events after it.
 */
#include "Driver.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "backends/fake/FakeHttpTransport.h"
#include "backends/fake/FakeWorld.h"
#include "model/vortaItem.h"
#include "page/MainPage.h"
#include "page/PageTypes.h"
#include "platform/net/IHttpTransport.h"
#include "platform/system/Culture.h"
#include "platform/xaml/CheckBox.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/Run.h"
#include "platform/xaml/TextBlock.h"
#include "platform/xaml/VisualTreeHelper.h"

namespace differential {

namespace {

namespace foundation = platform::foundation;
namespace xaml = platform::xaml;
using platform::fake::FakeStorageNode;
using platform::fake::FakeWorld;
using vorta_scanner_free::MainPage;
using vorta_scanner_free::vortaItem;
using vorta_scanner_free::vortaItemList;
using vorta_scanner_free::vortaItemListPtr;
using vorta_scanner_free::vortaItemPtr;

// Takes the running value as h, so a text can be hashed in pieces: "a" and then "b" with that
// result gives the same as "ab". The unsigned char keeps bytes above 127 from being sign-extended
// before the xor.
std::uint64_t fnv(const std::string& text, std::uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Marks each piece of weight 700 or more with a leading "*", so a change of emphasis alone shows
// in the trace. A piece with no weight of its own counts as not bold.
std::string inlines(const xaml::TextBlock& block) {
  std::string out;
  for (const auto& piece : block.Inlines()) {
    const bool bold = piece->FontWeight() && piece->FontWeight()->Weight >= 700;
    out += (bold ? "*" : "") + piece->PlainText();
  }
  return out;
}

// Addresses differ between two processes, so the trace names items and lists by the numbers
// discover() gives them. An object serves for one run(), which moves the trace out.
class Driver {
 public:
  explicit Driver(const Script& script) : script_(script), rng_(script.seed) {
    vorta_scanner_free::PageTypes::Register();
    world_.services().set<platform::net::IHttpTransport>(
        std::make_shared<platform::fake::FakeHttpTransport>());
    world_.storage().free_space = 123456789;
    buildTrees();
  }

  // The handlers capture this, so they come off before the page goes; changes made while it is
  // torn down then reach no handler. The page is released while the fake world still exists.
  ~Driver() {
    for (auto& [list, token] : listTokens_) list->VectorChanged(token);
    for (auto& [item, token] : recorders_) item->PropertyChanged(token);
    page_.reset();
  }

  std::vector<std::string> run() {
    page_ = std::make_shared<MainPage>();
    // A window of rows, as on screen (it moves as the script scrolls).
    page_->vortaView->SetViewport(0, 6);
    // The step number is still -1 here, so a script with a dumpStep of -1 gets the full state of
    // the start in its trace.
    observe("start");
    for (int step = 0; step < script_.steps; ++step) {
      step_ = step;
      observe(act());
    }
    return std::move(out_);
  }

 private:
  // ---- the world ----

  std::uint64_t fileSize() {
    // Of ten draws on average one gives an empty file, one 11 to 40 MiB, two exactly 1000, 2000 or
    // 3000 bytes, and six anything from 1 byte to 3 MiB.
    switch (rng_() % 10) {
      case 0:
        return 0;
      case 1:
        return (11 + rng_() % 30) << 20;  // large enough to call for a rescale
      case 2:
      case 3:
        return 1000 * (1 + rng_() % 3);  // equal sizes
      default:
        return 1 + rng_() % (3u << 20);
    }
  }

  // Adds up to ten files, then up to three subfolders, each filled the same way. The count in
  // folders is shared by the whole recursion, so it limits the tree and not one level.
  void fill(FakeStorageNode& folder, int depth, int& folders) {
    const int files = static_cast<int>(rng_() % 11);
    for (int i = 0; i < files; ++i)
      folder.add_file("f" + std::to_string(i) + (i % 3 ? ".jpg" : ".txt"), fileSize());
    // Folders at depth 4 hold files only, which bounds the recursion.
    if (depth >= 4) return;
    const int subfolders = static_cast<int>(rng_() % 4);
    // The limit is tested again after each subfolder, because the recursive fill may have used up
    // the rest of the 16.
    for (int i = 0; i < subfolders && folders < 16; ++i) {
      ++folders;
      auto& sub = folder.add_folder("d" + std::to_string(i));
      folderPaths_.push_back(sub.path());
      fill(sub, depth + 1, folders);
    }
  }

  void buildTrees() {
    auto& storage = world_.storage();
    int folders = 0;
    auto& data = storage.folder("/data");
    folderPaths_.push_back("/data");
    fill(data, 0, folders);
    // Starting above the limit of 16 leaves the pictures folder with files and no subfolders.
    int few = 20;
    fill(storage.folder(platform::fake::FakeStorageService::kPictures), 2, few);
    storage.folder(platform::fake::FakeStorageService::kMusic);
    storage.folder(platform::fake::FakeStorageService::kVideos).add_file("clip.mp4", 5u << 20);
  }

  // ---- events ----

  vortaItemPtr randomItem() {
    // Draws from every item numbered so far, including ones the page no longer reaches.
    if (items_.empty()) return nullptr;
    return items_[rng_() % items_.size()];
  }

  // Draws until an event can be carried out and returns its text for the trace. A choice that does
  // not apply is dropped with continue, but its draws are spent, so both builds have to agree on
  // these conditions too.
  std::string act() {
    for (;;) {
      const unsigned p = static_cast<unsigned>(rng_() % 100);
      if (p < 70) {
        // With nothing left to run, this draws again, so an idle dispatcher makes the step a user
        // action.
        if (world_.ui().run_one()) return "run";
        continue;
      }
      const auto& visible = page_->vortas->Items();
      if (p < 72) {
        const std::string& path = folderPaths_[rng_() % folderPaths_.size()];
        // The picker needs its answer before the click that asks for it.
        world_.picker().push_folder(path);
        page_->buttonScan->PerformClick();
        return "pick " + path;
      }
      if (p < 80) {
        if (visible->empty()) continue;
        const auto at = static_cast<std::uint32_t>(rng_() % visible->Size());
        page_->vortaView->PerformItemClick(at);
        return "click " + std::to_string(at);
      }
      if (p < 83) {
        world_.press_back();
        return "back";
      }
      if (p < 84) {
        page_->buttonHome->PerformClick();
        return "home";
      }
      if (p < 85) {
        const auto first = static_cast<std::uint32_t>(rng_() % 8);
        // About one scroll in sixteen asks for all rows, the others for a window of six.
        const auto count = static_cast<std::uint32_t>(rng_() % 16 == 0 ? xaml::ListView::AllRows : 6);
        page_->vortaView->SetViewport(first, count);
        return "scroll " + std::to_string(first);
      }
      if (p < 87) {
        if (page_->buttonCancel->Visibility() != xaml::Visibility::Visible) continue;
        page_->buttonCancel->PerformClick();
        return "cancel";
      }
      if (p < 91) {
        if (visible->empty()) continue;
        const int ticks = 1 + static_cast<int>(rng_() % 2);
        // Two ticks may land on the same row. The delete follows only if the ticks made its button
        // visible; otherwise the checked rows stay for later steps.
        for (int i = 0; i < ticks; ++i)
          visible->GetAt(static_cast<std::uint32_t>(rng_() % visible->Size()))->checkboxchecked(true);
        if (page_->buttonDelete->Visibility() != xaml::Visibility::Visible) return "tick";
        page_->buttonDelete->PerformClick();
        return "delete";
      }
      if (p < 93) {
        auto item = randomItem();
        if (!item) continue;
        // Choosing an item that already has a recorder removes it, so subscriptions come and go
        // during the script.
        auto it = std::find_if(recorders_.begin(), recorders_.end(),
                               [&](const auto& r) { return r.first == item; });
        if (it != recorders_.end()) {
          item->PropertyChanged(it->second);
          recorders_.erase(it);
          return "unsubscribe " + std::to_string(ids_[item.get()]);
        }
        const int id = ids_[item.get()];
        auto token = item->PropertyChanged(
            [this, id](foundation::Object*, const foundation::PropertyChangedEventArgs& e) {
              notes_.emplace_back(id, e.PropertyName());
            });
        // Holding the item here also makes it a root in discover(), so its state stays in the
        // trace after it has left the page.
        recorders_.emplace_back(item, token);
        return "subscribe " + std::to_string(id);
      }
      if (p < 94) {
        // Scan a folder item again that has not finished (cancelled, or
        // still running): its start zeroes a size that has children.
        auto item = randomItem();
        if (!item || !item->storageFolder || item->scanned() || !item->Items()) continue;
        // The action is kept until the driver goes and is not awaited; its work advances through
        // later "run" events.
        rescans_.push_back(page_->scanFolder(item->storageFolder, item));
        return "rescan " + std::to_string(ids_[item.get()]);
      }
      if (p < 96) {
        // A size written straight onto a folder item, preferably one whose
        // parent's scan still sorts the list it stands in.
        vortaItemPtr item;
        // The first 16 tries insist on a parent that is scanning; the last four take any item that
        // has a list.
        for (int tries = 0; tries < 20 && !item; ++tries) {
          auto candidate = randomItem();
          auto up = candidate ? candidate->parent.lock() : nullptr;
          if (candidate && candidate->Items() && (tries > 15 || (up && up->scanning()))) item = candidate;
        }
        if (!item) continue;
        item->size(fileSize());
        return "size " + std::to_string(ids_[item.get()]);
      }
      if (p < 98) {
        // About half the draws take the page's custom item, the rest any numbered one.
        auto item = rng_() % 2 ? page_->vortaCustom : randomItem();
        if (!item) continue;
        item->updateSize();
        return "updateSize " + std::to_string(ids_[item.get()]);
      }
      if (p < 99) {
        auto item = randomItem();
        if (!item) continue;
        item->live(false);
        return "pause " + std::to_string(ids_[item.get()]);
      }
      auto item = randomItem();
      if (!item || !item->parent.lock()) continue;
      item->updateParentSize();
      return "updateParentSize " + std::to_string(ids_[item.get()]);
    }
  }

  // ---- observation ----

  // Gives every item and list reachable from the page (and every one seen
  // before, kept alive here) a number, in a walk that both builds take alike.
  void discover() {
    // The order of these roots decides the numbers of new items, so it must be the same in both
    // builds.
    std::vector<vortaItemPtr> roots{page_->vortaPictures, page_->vortaMusic,  page_->vortaVideos,
                                    page_->vortaFree,     page_->vortaCustom, page_->vortaCurrent};
    watchList(page_->vortas->Items());
    for (std::uint32_t i = 0; i < page_->vortas->Items()->Size(); ++i)
      roots.push_back(page_->vortas->Items()->GetAt(i));
    for (const auto& [item, token] : recorders_) roots.push_back(item);
    reachable_.clear();
    seen_.clear();
    for (const auto& root : roots) reach(root);
    // Sorted by number, the state lines do not depend on where in the walk an item was met.
    std::sort(reachable_.begin(), reachable_.end());
    reachable_.erase(std::unique(reachable_.begin(), reachable_.end()), reachable_.end());
  }

  // A depth-first walk with its own stack. The seen_ set ends it on items reached twice, by a
  // second root or a cycle.
  void reach(const vortaItemPtr& start) {
    if (!start) return;
    std::vector<vortaItemPtr> stack{start};
    while (!stack.empty()) {
      vortaItemPtr item = std::move(stack.back());
      stack.pop_back();
      if (!item) continue;
      // A known item keeps its number; a new one gets the next index of items_, so items_[n] is
      // always the item numbered n.
      auto [at, added] = ids_.emplace(item.get(), static_cast<int>(items_.size()));
      if (added) items_.push_back(item);
      if (seen_.count(item.get())) continue;
      seen_.insert(item.get());
      reachable_.push_back(at->second);
      if (auto list = item->Items()) {
        watchList(list);
        // Pushed last to first, so the first child is popped first and numbers follow list order.
        for (std::uint32_t i = list->Size(); i-- > 0;) stack.push_back(list->GetAt(i));
      }
    }
  }

  // Starts logging a list's changes; false when it is known already.
  bool watchList(const vortaItemListPtr& list) {
    // A list is watched from the first observation that reaches it. Earlier changes are not
    // logged, but their result shows in the state.
    if (listIds_.count(list.get())) return false;
    const int id = static_cast<int>(lists_.size());
    listIds_[list.get()] = id;
    lists_.push_back(list);
    auto token = list->VectorChanged(
        [this, id](foundation::IObservableVectorBase&, const foundation::VectorChangedEventArgs& e) {
          std::string change;
          // The texts read "+3" for an insert at 3, "-3" for a removal, "5>2" for a move from 5 to
          // 2 and "=3" for a replaced entry.
          switch (e.CollectionChange) {
            case foundation::CollectionChange::ItemInserted:
              change = "+" + std::to_string(e.Index);
              break;
            case foundation::CollectionChange::ItemRemoved:
              change = "-" + std::to_string(e.Index);
              break;
            case foundation::CollectionChange::ItemMoved:
              change = std::to_string(e.OldIndex) + ">" + std::to_string(e.Index);
              break;
            case foundation::CollectionChange::Reset:
              change = "reset";
              break;
            case foundation::CollectionChange::ItemChanged:
              change = "=" + std::to_string(e.Index);
              break;
          }
          changes_.emplace_back(id, change);
        });
    listTokens_.emplace_back(list, token);
    return true;
  }

  // Gives -1 for no item and -2 for one that has no number, so the two cases stay apart in the
  // trace.
  int idOf(const vortaItemPtr& item) const {
    if (!item) return -1;
    auto it = ids_.find(item.get());
    return it == ids_.end() ? -2 : it->second;
  }

  // The item's stored fields: everything else it shows is computed from them
  // (and the shown rows' texts are compared as well).
  std::string describe(const vortaItem& item) const {
    std::ostringstream s;
    s << "parent " << idOf(item.parent.lock()) << " path " << item.path().value_or("-") << " name "
      << item.name().value_or("-") << " base " << item.basenametext.value_or("-") << " ext "
      << item.exttext().value_or("-") << " size " << item.size() << " count " << item.count() << " max "
      << item.max() << " live " << item.live() << " scanned " << item.scanned() << " scanning "
      << item.scanning() << " cancel " << item.scancancel() << " incomplete " << item.scanincomplete()
      << " checked " << (item.checkboxchecked() ? (*item.checkboxchecked() ? "1" : "0") : "-") << " box "
      << static_cast<int>(item.checkboxvisibility()) << " kind "
      << (item.storageFile     ? "f"
          : item.storageFolder ? "d"
                               : "p");
    if (const auto& list = item.Items()) {
      // The lookup throws for a list without a number, so discover() has to run before any
      // description.
      s << " list " << listIds_.at(list.get()) << " [";
      for (std::uint32_t i = 0; i < list->Size(); ++i) s << " " << idOf(list->GetAt(i));
      s << " ]";
    }
    return s.str();
  }

  // The texts of a row's elements, depth first.
  static void rowTexts(const xaml::DependencyObjectPtr& e, std::string& out) {
    // A missing element adds nothing, so a row without a container gives a line with just its
    // index. The three box states stay distinct: "[x]", "[ ]" and "[-]" for undecided.
    if (!e) return;
    if (auto text = std::dynamic_pointer_cast<xaml::TextBlock>(e)) out += "|" + text->Text();
    if (auto box = std::dynamic_pointer_cast<xaml::CheckBox>(e)) {
      const auto checked = box->IsChecked();
      out += checked ? (*checked ? "|[x]" : "|[ ]") : "|[-]";
    }
    for (std::int32_t c = 0; c < xaml::VisualTreeHelper::GetChildrenCount(e); ++c)
      rowTexts(xaml::VisualTreeHelper::GetChild(e, c), out);
  }

  std::vector<std::string> state() const {
    std::vector<std::string> lines;
    for (int i : reachable_) lines.push_back("I" + std::to_string(i) + " " + describe(*items_[i]));
    const auto& visible = page_->vortas->Items();
    std::ostringstream page;
    page << "page current " << idOf(page_->vortaCurrent) << " custom " << idOf(page_->vortaCustom)
         << " localMax " << page_->localMax << " canceled " << page_->scanCanceled << " header "
         << inlines(*page_->textFolderName) << " delete "
         << static_cast<int>(page_->buttonDelete->Visibility()) << " " << inlines(*page_->textblockDelete)
         << " cancel " << static_cast<int>(page_->buttonCancel->Visibility()) << " visible [";
    for (std::uint32_t i = 0; i < visible->Size(); ++i) page << " " << idOf(visible->GetAt(i));
    page << " ]";
    lines.push_back(page.str());
    for (std::uint32_t i = 0; i < visible->Size(); ++i) {
      std::string texts;
      rowTexts(page_->vortaView->ContainerFromIndex(i), texts);
      lines.push_back("R" + std::to_string(i) + " " + texts);
    }
    return lines;
  }

  void observe(const std::string& event) {
    discover();
    const auto lines = state();
    std::uint64_t h = 1469598103934665603ull;
    // The newline is hashed as well, so text moving from one line to the next changes the result.
    for (const auto& line : lines) h = fnv(line + "\n", h);
    out_.push_back("step " + std::to_string(step_) + ": " + event + " #" + std::to_string(h));
    // The order of changes within a list is kept, while the interleaving between lists is dropped:
    // (2,+0), (1,-3), (2,+1) is written as L1 -3, L2 +0, L2 +1.
    std::stable_sort(changes_.begin(), changes_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, change] : changes_) out_.push_back("  L" + std::to_string(id) + " " + change);
    changes_.clear();
    std::stable_sort(notes_.begin(), notes_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, name] : notes_) out_.push_back("  N" + std::to_string(id) + " " + name);
    notes_.clear();
    // Other steps leave only the hash, which keeps long traces small; the dump step spells out the
    // lines behind it.
    if (step_ == script_.dumpStep)
      for (const auto& line : lines) out_.push_back("  = " + line);
  }

  Script script_;
  std::mt19937_64 rng_;
  FakeWorld world_;
  platform::system::Culture::ScopedOverride culture_{"en-US"};
  std::shared_ptr<MainPage> page_;
  std::vector<std::string> folderPaths_;
  // Owning every item ever numbered keeps its address from being reused, which the raw pointer
  // keys of ids_ rely on. The lists in lists_ are held for the same reason.
  std::vector<vortaItemPtr> items_;
  std::unordered_map<const vortaItem*, int> ids_;
  // The items the page (or a recorder) can reach this step, by number.
  std::vector<int> reachable_;
  std::unordered_set<const vortaItem*> seen_;
  std::vector<vortaItemListPtr> lists_;
  std::unordered_map<const vortaItemList*, int> listIds_;
  std::vector<std::pair<vortaItemListPtr, foundation::event_token>> listTokens_;
  std::vector<std::pair<vortaItemPtr, foundation::event_token>> recorders_;
  std::vector<std::pair<int, std::string>> changes_;
  std::vector<std::pair<int, std::string>> notes_;
  std::vector<foundation::IAsyncAction> rescans_;
  std::vector<std::string> out_;
  int step_ = -1;
};

}  // namespace

// Builds a new driver, and so a new engine and world, on each call. The step count only bounds the
// loop, so a shorter script with the same seed draws from the same sequence and can replay the
// steps up to a difference.
std::vector<std::string> run(const Script& script) {
  Driver driver(script);
  return driver.run();
}

}  // namespace differential
