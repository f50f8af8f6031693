/*
 * Starts an asynchronous GIO trash or permanent delete and hands back its action. The pending
 * call's record is released to GIO as callback data, and the completion callback takes it back,
 * then completes or fails the action.
 */
#include "backends/gnome/ItemDeletion.h"

#include <gio/gio.h>

#include "backends/gnome/GioCall.h"
#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/StorageErrors.h"

namespace platform::gnome {

namespace {

using FinishFn = gboolean (*)(GFile*, GAsyncResult*, GError**);

// The completion of g_file_trash_async and g_file_delete_async, which differ
// only in their finish call.
template <FinishFn Finish>
void deletion_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto call = GioCall<void>::adopt(data);
  GError* raw = nullptr;
  const gboolean ok = Finish(G_FILE(source), result, &raw);
  GErrorPtr error(raw);
  // The finish call comes first, so its error is collected and freed even on this early return.
  // With the backend gone the action is neither completed nor failed here.
  if (!call->backend_alive()) return;
  if (ok) {
    call->done.complete();
  } else {
    call->done.fail(gio_failure(error.get(), call->path));
  }
}

}  // namespace

foundation::IAsyncAction delete_item(StorageContextRef context, const std::string& path,
                                     storage::StorageDeleteOption option) {
  auto ctx = context.lock();
  // Without a backend there is no cancellable to use, so the caller gets an action that has
  // already failed.
  if (!ctx) return foundation::failed_operation<void>(backend_gone());
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  auto [op, call] = make_gio_call<void>(context, path);
  if (option == storage::StorageDeleteOption::PermanentDelete) {
    g_file_delete_async(file.get(), G_PRIORITY_DEFAULT, ctx->cancellable(),
                        &deletion_done<&g_file_delete_finish>, call.release());
  } else {
    g_file_trash_async(file.get(), G_PRIORITY_DEFAULT, ctx->cancellable(),
                       &deletion_done<&g_file_trash_finish>, call.release());
  }
  return op;
}

}  // namespace platform::gnome
