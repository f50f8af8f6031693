/*
 * Reads a folder's free space with an asynchronous GIO query and its dates with a stat on a
 * worker, one after the other in the coroutine retrieve(). The state of the GIO call travels as a
 * raw pointer that free_space_done() takes back. The backend is referenced weakly: if it is gone
 * when a step starts, the operation fails, and if it goes before the GIO callback, the operation
 * is abandoned.
 */
#include "backends/gnome/GnomeFolderProperties.h"

#include <algorithm>
#include <memory>

#include "backends/gnome/GioCall.h"
#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/ItemStat.h"
#include "backends/gnome/StorageErrors.h"

namespace platform::gnome {

using foundation::IAsyncOperation;
using foundation::PropertyMap;
using foundation::PropertyMapPtr;

namespace {

void free_space_done(GObject* source, GAsyncResult* result, gpointer data) {
  // Ownership is taken back first, so each return below frees the call's state.
  auto call = GioCall<std::uint64_t>::adopt(data);
  GError* raw = nullptr;
  GObjectPtr<GFileInfo> info(g_file_query_filesystem_info_finish(G_FILE(source), result, &raw));
  GErrorPtr error(raw);
  // This check follows the finish call, so the info or error is already owned and gets freed.
  // Returning destroys the completer unused, which abandons the operation.
  if (!call->backend_alive()) return;
  if (!info) {
    call->done.fail(gio_failure(error.get(), call->path));
    return;
  }
  // Reading a missing attribute would yield 0, which could not be told from a full disk.
  if (!g_file_info_has_attribute(info.get(), G_FILE_ATTRIBUTE_FILESYSTEM_FREE)) {
    call->done.fail(foundation::PlatformError(
        foundation::ErrorCode::NotSupported,
        "The file system does not report its free space: " + display_path(call->path)));
    return;
  }
  call->done.complete(static_cast<std::uint64_t>(
      g_file_info_get_attribute_uint64(info.get(), G_FILE_ATTRIBUTE_FILESYSTEM_FREE)));
}

bool wants(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

IAsyncOperation<std::uint64_t> query_free_space(StorageContextRef context, const std::string& path) {
  auto ctx = context.lock();
  if (!ctx) return foundation::failed_operation<std::uint64_t>(backend_gone());
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  auto [op, call] = make_gio_call<std::uint64_t>(context, path);
  // GIO holds its own reference to the file while the query runs, so the local handle may end
  // here. release() passes the state to the callback, which GIO also calls when the query is
  // cancelled.
  g_file_query_filesystem_info_async(file.get(), G_FILE_ATTRIBUTE_FILESYSTEM_FREE, G_PRIORITY_DEFAULT,
                                     ctx->cancellable(), &free_space_done, call.release());
  return op;
}

GnomeFolderProperties::GnomeFolderProperties(StorageContextRef context, std::string path)
    : context_(std::move(context)), path_(std::move(path)) {}

IAsyncOperation<PropertyMapPtr> GnomeFolderProperties::RetrievePropertiesAsync(
    std::vector<std::string> names) {
  // retrieve() gets its own copies and uses no member, so the coroutine can stay suspended after
  // this object is gone.
  return retrieve(context_, path_, std::move(names));
}

IAsyncOperation<PropertyMapPtr> GnomeFolderProperties::retrieve(StorageContextRef context, std::string path,
                                                                std::vector<std::string> names) {
  auto map = std::make_shared<PropertyMap>();
  if (wants(names, "System.FreeSpace")) {
    auto free = query_free_space(context, path);
    (*map)["System.FreeSpace"] = co_await std::move(free);
  }
  if (wants(names, "System.DateAccessed") || wants(names, "System.DateModified")) {
    // The context is locked afresh because the backend may have shut down while the free space was
    // awaited.
    auto ctx = context.lock();
    if (!ctx) std::rethrow_exception(backend_gone());
    // One stat serves both dates, even when only one was asked for.
    auto stat = ctx->run_blocking<ItemStat>([path] { return ItemStat::read(path); });
    ctx.reset();  // a waiting call does not keep the backend alive
    const ItemStat st = co_await std::move(stat);
    if (wants(names, "System.DateAccessed")) (*map)["System.DateAccessed"] = st.accessed;
    if (wants(names, "System.DateModified")) (*map)["System.DateModified"] = st.modified;
  }
  co_return map;
}

IAsyncOperation<storage::ImageProperties> GnomeFolderProperties::GetImagePropertiesAsync() {
  // A folder has no media data of its own, so these three requests complete at once with default
  // values and no disk access.
  return foundation::completed_operation(storage::ImageProperties{});
}

IAsyncOperation<storage::MusicProperties> GnomeFolderProperties::GetMusicPropertiesAsync() {
  return foundation::completed_operation(storage::MusicProperties{});
}

IAsyncOperation<storage::VideoProperties> GnomeFolderProperties::GetVideoPropertiesAsync() {
  return foundation::completed_operation(storage::VideoProperties{});
}

}  // namespace platform::gnome
