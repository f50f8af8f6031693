// Folder picking: the scan command.

#include <array>
#include <string_view>

#include "page/MainPage.h"
#include "platform/storage/FolderPicker.h"
#include "platform/storage/StorageApplicationPermissions.h"
#include "platform/system/Culture.h"
#include "util/Utils.h"

namespace vorta_scanner_free {

namespace foundation = platform::foundation;
namespace storage = platform::storage;
namespace system = platform::system;
namespace xaml = platform::xaml;

namespace {

// Folders the scan refuses, compared with the lower-cased full path.
constexpr std::array<std::string_view, 3> kRefusedFolders = {
    "c:\\windows",
    "c:\\program files",
    "c:\\program files (x86)",
};

constexpr const char* kPickedFolderToken = "PickedFolderToken";

}  // namespace

foundation::fire_and_forget MainPage::buttonScan_Click(ObjectPtr, xaml::RoutedEventArgs) {
  storage::FolderPicker picker;
  picker.SuggestedStartLocation(storage::PickerLocationId::ComputerFolder);
  picker.FileTypeFilter().push_back("*");

  // A running scan stops whatever the user does in the picker.
  if (buttonCancel->Visibility() == xaml::Visibility::Visible) scanCanceled = true;

  const Lifetime life = lifetime();
  const storage::StorageFolderPtr folder = co_await picker.PickSingleFolderAsync();
  if (life.gone() || !folder) co_return;

  const std::string path = system::Culture::Current().ToLower(folder->Path());
  for (std::string_view refused : kRefusedFolders) {
    if (path == refused) {
      textblockDeleted->Text(Utils::localize("s_nosystemfolders"));
      textblockDeleted->Visibility(xaml::Visibility::Visible);
      co_return;
    }
  }

  // One cancel flag serves every scan: a scan that started before the
  // cancelled one has unwound would stop at once. Wait until every running
  // driver has stopped (and cleared the flag).
  while (runningDrivers > 0) {
    scanCanceled = true;
    co_await driversStopped();
    if (life.gone()) co_return;
  }

  storage::StorageApplicationPermissions::FutureAccessList()->AddOrReplace(kPickedFolderToken, folder);

  if (vortaCustom && !vortaCurrent) {
    std::uint32_t at = 0;
    if (vortas->Items()->IndexOf(vortaCustom, at)) vortas->Items()->RemoveAt(at);
  }

  startTask();
  try {
    vortaCustom = std::make_shared<vortaItem>();
    vortaCustom->checkboxvisibility(xaml::Visibility::Collapsed);
    vortaCustom->Items(std::make_shared<vortaItemList>());
    vortaCustom->path(folder->Path());
    vortaCustom->name(folder->Name());
    setCurrentVorta(vortaCustom);
    buttonScan->Content(Utils::localize("s_startover"));
    const vortaItemPtr root = vortaCustom;
    co_await scanFolder(folder, root);
  } catch (...) {
    // The scan ends silently; the root keeps what was gathered.
  }
  if (life.gone()) co_return;
  stopTask();
}

}  // namespace vorta_scanner_free
