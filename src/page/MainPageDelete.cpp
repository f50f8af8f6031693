// Selection, delete and open.

#include "page/MainPage.h"
#include "page/TextRuns.h"
#include "platform/foundation/PlatformError.h"
#include "platform/system/Culture.h"
#include "platform/system/Launcher.h"
#include "util/Utils.h"

namespace vorta_scanner_free {

namespace foundation = platform::foundation;
namespace storage = platform::storage;
namespace system = platform::system;
namespace xaml = platform::xaml;

namespace {

bool isTicked(const vortaItemPtr& item) {
  return item->checkboxchecked() == std::optional<bool>(true);
}

}  // namespace

void MainPage::toggleDeleteButton() {
  const auto& visible = vortas->Items();
  if (visible->empty()) return;

  std::int32_t count = 0;
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < visible->Size(); ++i) {
    const vortaItemPtr& item = visible->GetAt(i);
    if (isTicked(item)) {
      ++count;
      total += item->size();
    }
  }

  if (count == 0) {
    buttonDelete->Visibility(xaml::Visibility::Collapsed);
    imageDelete->Visibility(xaml::Visibility::Collapsed);
    return;
  }

  const std::string first = count == 1 ? Utils::localize("s_delete1item")
                                       : Utils::localize("s_todelete") + " " +
                                             system::Culture::Current().FormatN0(count) + " " +
                                             Utils::localize("s_manyitems");
  auto& inlines = textblockDelete->Inlines();
  inlines.Clear();
  inlines.Append(makeRun(first, xaml::FontWeights::Bold()));
  inlines.Append(makeRun("\n" + Utils::localize("s_freeup") + " " + Utils::sizeToString(total),
                         xaml::FontWeights::Normal()));

  textblockDeleted->Visibility(xaml::Visibility::Collapsed);
  buttonDelete->Visibility(xaml::Visibility::Visible);
  imageDelete->Visibility(xaml::Visibility::Visible);
}

void MainPage::CheckBox_Checked(const ObjectPtr&, const xaml::RoutedEventArgs&) {
  toggleDeleteButton();
}

foundation::fire_and_forget MainPage::buttonDelete_Click(ObjectPtr, xaml::RoutedEventArgs) {
  const Lifetime life = lifetime();
  // The ticked items, bottom-up; worked through from the last entry, so in
  // the order in which they stand in the list, top first.
  std::vector<vortaItemPtr> removeList;
  {
    const auto& visible = vortas->Items();
    for (std::uint32_t i = visible->Size(); i-- > 0;) {
      if (isTicked(visible->GetAt(i))) removeList.push_back(visible->GetAt(i));
    }
  }

  bool deletedAny = false;
  for (auto entry = removeList.rbegin(); entry != removeList.rend(); ++entry) {
    const vortaItemPtr item = *entry;
    foundation::IAsyncAction deletion;
    if (item->storageFile) {
      deletion = item->storageFile->DeleteAsync(storage::StorageDeleteOption::Default);
    } else if (item->storageFolder) {
      deletion = item->storageFolder->DeleteAsync(storage::StorageDeleteOption::Default);
    } else {
      continue;  // a pseudo-item is neither deleted nor removed
    }

    bool deleted = true;
    bool gone = false;
    try {
      co_await deletion;
    } catch (const foundation::OperationAbandoned&) {
      throw;
    } catch (const foundation::PlatformError& error) {
      deleted = false;
      gone = error.code() == foundation::ErrorCode::NotFound;
    } catch (const std::exception&) {
      deleted = false;
    }
    if (life.gone()) co_return;

    const vortaItemPtr parent = item->parent.lock();
    std::uint32_t at = 0;
    const bool inParent = parent && parent->Items() && parent->Items()->IndexOf(item, at);
    // Another run has taken the item out already (and cut off an item whose
    // scan was still under way; nothing else sets its cancel flag).
    const bool takenOut = parent ? !inParent : item->scancancel();

    if (!deleted && !gone && !takenOut) {
      // The item is still on disk: it keeps its place, its size and its tick,
      // and the run ends with the failure shown.
      textblockDeleted->Text(Utils::localize("s_deletefailed"));
      textblockDeleted->Visibility(xaml::Visibility::Visible);
      co_return;
    }

    // Deleted, or no longer there to delete (another run or someone else took
    // it): the item leaves the tree.
    if (inParent) parent->Items()->RemoveAt(at);
    if (vortas->Items()->IndexOf(item, at)) vortas->Items()->RemoveAt(at);
    item->updateParentSize();
    // The files beneath the item leave the counts above it as well (once:
    // another run may have taken the item out already).
    if (inParent) {
      const std::int32_t files = item->storageFile ? 1 : item->count();
      if (files != 0) parent->count(parent->count() - files);
    }
    if (inParent && item->storageFolder && !item->scanned()) {
      // Its scan may still be under way: stop it, and cut the item off, so
      // that nothing it adds from now on reaches the tree that is left.
      item->scancancel(true);
      item->parent.reset();
    }
    // A run that found its item already gone ends there, without a notice.
    if (!deleted) co_return;
    deletedAny = true;
  }

  if (deletedAny) {
    // The notice block also carries the refusal of a system folder: show the
    // deletion notice's own text.
    textblockDeleted->Text(deletedNoticeText);
    textblockDeleted->Visibility(xaml::Visibility::Visible);
  }
  toggleDeleteButton();
}

foundation::fire_and_forget MainPage::buttonOpen_Click(ObjectPtr, xaml::RoutedEventArgs) {
  if (!vortaCurrent || !vortaCurrent->storageFolder) co_return;
  co_await system::Launcher::LaunchFolderAsync(vortaCurrent->storageFolder);
}

}  // namespace vorta_scanner_free
