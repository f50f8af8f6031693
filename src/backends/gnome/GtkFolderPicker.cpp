/*
 * Shows a folder dialog for each request and completes the operation when the user responds. Each
 * open dialog has a Pick in picks_, which ties together the dialog, the pending completion and the
 * picker. A response removes its Pick from the list, then turns the chosen path into a folder
 * through the supplied factory. Several dialogs can be open at once.
 */
#include "backends/gnome/GtkFolderPicker.h"

#include <algorithm>

#include "backends/gnome/PresenterGuard.h"

namespace platform::gnome {

// The signal handler holds this object's address, so it is allocated separately: growing picks_
// moves the pointers, not the Pick.
struct GtkFolderPicker::Pick {
  GtkFolderPicker* owner;
  GObjectPtr<GtkFileChooserNative> chooser;
  foundation::AsyncCompleter<storage::StorageFolderPtr> done;
};

GtkFolderPicker::GtkFolderPicker(FolderFactory folders, ParentWindow parent)
    : folders_(std::move(folders)), parent_(std::move(parent)) {}

// Handlers are disconnected before the dialogs are destroyed, so no response can reach a picker
// that is going away.
GtkFolderPicker::~GtkFolderPicker() {
  auto picks = std::move(picks_);
  for (auto& pick : picks) {
    g_signal_handlers_disconnect_by_data(pick->chooser.get(), pick.get());
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(pick->chooser.get()));
  }
}

foundation::IAsyncOperation<storage::StorageFolderPtr> GtkFolderPicker::pick_single_folder(
    const storage::FolderPickerOptions&) {
  auto [operation, done] = foundation::make_async<storage::StorageFolderPtr>();
  GtkWindow* parent = parent_ ? parent_() : nullptr;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(nullptr, parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  // The dialog opens at the root of the file system.
  GObjectPtr<GFile> root(g_file_new_for_path("/"));
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), root.get(), nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), parent != nullptr);
  // The Pick takes over the reference returned by gtk_file_chooser_native_new, which keeps the
  // dialog alive while it is shown.
  auto pick = std::make_unique<Pick>(Pick{this, GObjectPtr<GtkFileChooserNative>(chooser), std::move(done)});
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), pick.get());
  picks_.push_back(std::move(pick));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  return operation;
}

std::vector<GtkFileChooserNative*> GtkFolderPicker::open_choosers() const {
  std::vector<GtkFileChooserNative*> out;
  for (const auto& pick : picks_) out.push_back(pick->chooser.get());
  return out;
}

void GtkFolderPicker::on_response(GtkNativeDialog*, int response, gpointer data) {
  auto* pick = static_cast<Pick*>(data);
  pick->owner->finish(pick, response);
}

// The Pick leaves the list before the factory or the completion runs, so code called from there
// may open another dialog without disturbing this one. A Pick no longer listed is ignored.
void GtkFolderPicker::finish(Pick* pick, int response) {
  auto found = std::find_if(picks_.begin(), picks_.end(), [pick](const auto& p) { return p.get() == pick; });
  if (found == picks_.end()) return;
  std::unique_ptr<Pick> owned = std::move(*found);
  picks_.erase(found);
  g_signal_handlers_disconnect_by_data(owned->chooser.get(), owned.get());
  storage::StorageFolderPtr folder;
  // The choice is read before the dialog is destroyed. A location without a local path gives a
  // null path, and the operation then completes with no folder.
  if (response == GTK_RESPONSE_ACCEPT) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GObjectPtr<GFile> file(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(owned->chooser.get())));
    G_GNUC_END_IGNORE_DEPRECATIONS
    GCharPtr path(file ? g_file_get_path(file.get()) : nullptr);
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(owned->chooser.get()));
    if (path) {
      try {
        folder = folders_(path.get());
      } catch (...) {
        // A factory exception becomes the operation's failure instead of passing through GTK's C
        // signal code.
        owned->done.fail(std::current_exception());
        return;
      }
    }
  }
  // Any other response, such as cancelling, completes with a null folder, not an error.
  if (response != GTK_RESPONSE_ACCEPT) gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(owned->chooser.get()));
  owned->done.complete(std::move(folder));
}

}  // namespace platform::gnome
