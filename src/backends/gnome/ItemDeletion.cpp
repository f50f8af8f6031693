/*
 * Deletes a storage item in two steps: check_target compares it with what was listed, on a worker
 * thread, and start_deletion then hands the path to GIO's asynchronous trash or delete call.
 * delete_item is the coroutine that joins them, so a check that throws ends it before GIO is asked
 * for anything. The backend is held weakly between the steps and looked up again for the second.
 */
#include "backends/gnome/ItemDeletion.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <cerrno>

#include "backends/gnome/FileSystemCalls.h"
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
  // Takes back the ownership that start_deletion released into the user data, so the call is freed
  // on each way out.
  auto call = GioCall<void>::adopt(data);
  GError* raw = nullptr;
  const gboolean ok = Finish(G_FILE(source), result, &raw);
  GErrorPtr error(raw);
  // The finish function has run by now, so its error is collected even when the backend is gone
  // and the operation is left unanswered.
  if (!call->backend_alive()) return;
  if (ok) {
    call->done.complete();
  } else {
    call->done.fail(gio_failure(error.get(), call->path));
  }
}

// Throws unless the item at path is still the one that was listed.
void check_target(const std::string& path, const FileLocation& where, const FolderNodePtr& root) {
  const auto changed = [&] {
    return foundation::PlatformError(foundation::ErrorCode::InvalidOperation,
                                     "Changed since it was scanned, left in place: " + display_path(path));
  };
  // A root has no listing folder, so its own node is opened instead.
  const FolderNodePtr& folder = where.folder ? where.folder : root;
  if (!folder) throw errno_error(ENOENT, path);
  UniqueFd dir = folder->open_verified();
  if (!dir) {
    // Saved at once, because building the exception below could change errno.
    const int err = errno;
    if (err == ENOENT) throw errno_error(err, path);
    // These say that the path now leads through a link, a non-folder or a different folder, which
    // counts as a change and not as a system failure.
    if (err == ELOOP || err == ENOTDIR || err == ESTALE) throw changed();
    throw errno_error(err, path);
  }
  if (!where.folder) return;  // a root: open_verified checked the folder itself
  struct stat st {};
  // The name is looked up in the folder just opened, not by the full path, and a link is examined
  // itself instead of its target.
  if (::fstatat(dir.get(), base_name(path).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    throw errno_error(errno, path);
  if (!where.identity.matches(st)) throw changed();
}

foundation::IAsyncAction start_deletion(StorageContextRef context, const std::string& path,
                                        storage::StorageDeleteOption option) {
  auto ctx = context.lock();
  if (!ctx) return foundation::failed_operation<void>(backend_gone());
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  auto [op, call] = make_gio_call<void>(context, path);
  if (option == storage::StorageDeleteOption::PermanentDelete) {
    // From here GIO carries the call, and deletion_done adopts it.
    g_file_delete_async(file.get(), G_PRIORITY_DEFAULT, ctx->cancellable(),
                        &deletion_done<&g_file_delete_finish>, call.release());
  } else {
    g_file_trash_async(file.get(), G_PRIORITY_DEFAULT, ctx->cancellable(),
                       &deletion_done<&g_file_trash_finish>, call.release());
  }
  return op;
}

}  // namespace

foundation::IAsyncAction delete_item(StorageContextRef context, std::string path,
                                     storage::StorageDeleteOption option, FileLocation where,
                                     FolderNodePtr root) {
  auto ctx = context.lock();
  if (!ctx) std::rethrow_exception(backend_gone());
  // path is copied because the deletion below still needs it; where and root are used by the check
  // alone and move into it.
  auto check = ctx->run_blocking<void>(
      [path, where = std::move(where), root = std::move(root)] { check_target(path, where, root); });
  ctx.reset();  // a waiting deletion does not keep the backend alive
  co_await std::move(check);
  co_await start_deletion(context, path, option);
}

}  // namespace platform::gnome
