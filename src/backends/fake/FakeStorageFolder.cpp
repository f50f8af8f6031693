/*
 * Serves folder operations from a shared node: file queries, subfolder listings, properties and
 * deletion. Queries and listings are logged with the world before a fault can refuse them. A
 * refused query throws at the call, while a refused listing fails through its operation. The query
 * object reads the files later, page by page, so creating it lists nothing.
 */
#include "backends/fake/FakeStorageFolder.h"

#include "backends/fake/FakeStorageFileQueryResult.h"
#include "backends/fake/FakeStorageItemProperties.h"
#include "backends/fake/FakeStorageService.h"

namespace platform::fake {

using Kind = FakeWorldCall::Kind;

namespace {

const char* name_of(storage::CommonFileQuery q) {
  // Any value other than DefaultQuery is written as "OrderByName", so a further query kind needs
  // its own branch.
  return q == storage::CommonFileQuery::DefaultQuery ? "DefaultQuery" : "OrderByName";
}
const char* name_of(storage::IndexerOption o) {
  switch (o) {
    case storage::IndexerOption::UseIndexerWhenAvailable:
      return "UseIndexerWhenAvailable";
    case storage::IndexerOption::OnlyUseIndexer:
      return "OnlyUseIndexer";
    case storage::IndexerOption::DoNotUseIndexer:
      return "DoNotUseIndexer";
  }
  // Reached only by a value that is none of the cases above.
  return "?";
}
const char* name_of(storage::PropertyPrefetchOptions o) {
  return o == storage::PropertyPrefetchOptions::BasicProperties ? "BasicProperties" : "None";
}
// Puts commas between entries; an empty list gives an empty text, so the log shows "filter=" with
// nothing after it.
std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

}  // namespace

FakeStorageFolder::FakeStorageFolder(std::weak_ptr<FakeStorageService> world, FakeStorageNodePtr node)
    : world_(std::move(world)), node_(std::move(node)) {}

storage::StorageItemContentPropertiesPtr FakeStorageFolder::Properties() {
  return std::make_shared<FakeStorageItemProperties>(world_, node_);
}

storage::StorageFileQueryResultPtr FakeStorageFolder::CreateFileQueryWithOptions(
    const storage::QueryOptions& options) {
  auto world = FakeStorageService::lock(world_);
  // The detail text has a fixed form, for example "OrderByName filter=.jpg,.png
  // indexer=DoNotUseIndexer prefetch=None:". Changing its spacing or order changes what readers of
  // the log must match.
  world->record({Kind::CreateFileQuery, node_->path(), 0, 0,
                 std::string(name_of(options.Query())) + " filter=" + joined(options.FileTypeFilter()) +
                     " indexer=" + name_of(options.IndexerOption_()) + " prefetch=" +
                     name_of(options.PrefetchOptions()) + ":" + joined(options.PrefetchNames())});
  // This method returns the query directly, with no operation to carry an error, so the refusal is
  // rethrown here.
  if (auto refused = FakeStorageService::refusal(*node_, FakeStorageFault::FileQuery))
    std::rethrow_exception(refused);
  return std::make_shared<FakeStorageFileQueryResult>(world_, node_, options);
}

foundation::IAsyncOperation<std::vector<storage::StorageFolderPtr>> FakeStorageFolder::GetFoldersAsync() {
  using Result = std::vector<storage::StorageFolderPtr>;
  auto world = FakeStorageService::lock(world_);
  world->record({Kind::GetFolders, node_->path()});
  if (auto refused = FakeStorageService::refusal(*node_, FakeStorageFault::FolderListing))
    return world->deliver_failure<Result>(refused);
  Result folders;
  // Direct subfolders only, in the order they were added; callers descend by asking each one in
  // turn. A folder without any delivers an empty list.
  for (const auto& f : node_->folders()) folders.push_back(world->storage_folder(f));
  return world->deliver(std::move(folders));
}

foundation::IAsyncAction FakeStorageFolder::DeleteAsync(storage::StorageDeleteOption option) {
  return FakeStorageService::lock(world_)->delete_node(node_, option);
}

}  // namespace platform::fake
