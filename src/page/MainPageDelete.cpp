// Selection, delete and open.

#include "page/MainPage.h"
#include "page/TextRuns.h"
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
  // The ticked items, bottom-up; worked through from the last entry, so in
  // the order in which they stand in the list, top first.
  std::vector<vortaItemPtr> removeList;
  {
    const auto& visible = vortas->Items();
    for (std::uint32_t i = visible->Size(); i-- > 0;) {
      if (isTicked(visible->GetAt(i))) removeList.push_back(visible->GetAt(i));
    }
  }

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
    try {
      co_await deletion;
    } catch (const foundation::OperationAbandoned&) {
      throw;
    } catch (const std::exception&) {
      deleted = false;
    }

    if (!deleted) {
      // The item is still on disk: it keeps its place, its size and its tick,
      // and the run ends with the failure shown.
      textblockDeleted->Text(Utils::localize("s_deletefailed"));
      textblockDeleted->Visibility(xaml::Visibility::Visible);
      co_return;
    }

    const vortaItemPtr parent = item->parent.lock();
    std::uint32_t at = 0;
    const bool leftParent = parent && parent->Items() && parent->Items()->IndexOf(item, at);
    if (leftParent) parent->Items()->RemoveAt(at);
    if (vortas->Items()->IndexOf(item, at)) vortas->Items()->RemoveAt(at);
    item->updateParentSize();
    // The files beneath the item leave the counts above it as well (once:
    // another run may have taken the item out already).
    if (leftParent) {
      const std::int32_t files = item->storageFile ? 1 : item->count();
      if (files != 0) parent->count(parent->count() - files);
    }
  }

  // The notice block also carries the refusal of a system folder: show the
  // deletion notice's own text.
  textblockDeleted->Text(deletedNoticeText);
  textblockDeleted->Visibility(xaml::Visibility::Visible);
  toggleDeleteButton();
}

foundation::fire_and_forget MainPage::buttonOpen_Click(ObjectPtr, xaml::RoutedEventArgs) {
  if (!vortaCurrent || !vortaCurrent->storageFolder) co_return;
  co_await system::Launcher::LaunchFolderAsync(vortaCurrent->storageFolder);
}

}  // namespace vorta_scanner_free
