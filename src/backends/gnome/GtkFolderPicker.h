#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/gnome/GlibHandles.h"
#include "platform/storage/IFolderPickerService.h"

namespace platform::gnome {

// The system's folder picker: GTK's native file chooser in folder mode,
// starting at the file system's root, modal over the application's window.
// Completes with the chosen folder (made by the folder factory from its
// local path), or with null when the user closes the picker or chooses a
// place that has no local path.
class GtkFolderPicker final : public storage::IFolderPickerService {
 public:
  using FolderFactory = std::function<storage::StorageFolderPtr(const std::string& path)>;
  using ParentWindow = std::function<GtkWindow*()>;

  GtkFolderPicker(FolderFactory folders, ParentWindow parent);
  // Pickers still open are closed; their operations are abandoned.
  ~GtkFolderPicker() override;

  foundation::IAsyncOperation<storage::StorageFolderPtr> pick_single_folder(
      const storage::FolderPickerOptions& options) override;

  // The choosers open now (for tests).
  std::vector<GtkFileChooserNative*> open_choosers() const;

 private:
  struct Pick;
  static void on_response(GtkNativeDialog* dialog, int response, gpointer pick);
  void finish(Pick* pick, int response);

  FolderFactory folders_;
  ParentWindow parent_;
  std::vector<std::unique_ptr<Pick>> picks_;
};

}  // namespace platform::gnome
