/*
 * Pages through a folder's files by filtering them afresh at each request. No listing is kept
 * between pages, so changes to the tree shift later ones: after deleting the first file returned
 * from index 0, a page starting at 1 skips a file.
 */
#include "backends/fake/FakeStorageFileQueryResult.h"

#include <algorithm>

#include "backends/fake/FakeStorageService.h"

namespace platform::fake {

namespace {
// Changes ASCII letters only, independent of the locale; other bytes pass through.
std::string lowered(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

FakeStorageFileQueryResult::FakeStorageFileQueryResult(std::weak_ptr<FakeStorageService> world,
                                                       FakeStorageNodePtr folder,
                                                       storage::QueryOptions options)
    : world_(std::move(world)), folder_(std::move(folder)), options_(std::move(options)) {}

// An empty filter or a "*" entry accepts every file. Entries include the dot: ".JPG" matches
// "a.jpg", but "jpg" does not.
bool FakeStorageFileQueryResult::matches(const FakeStorageNode& file) const {
  const auto& filter = options_.FileTypeFilter();
  if (filter.empty()) return true;
  const auto type = lowered(file.file_type());
  return std::any_of(filter.begin(), filter.end(),
                     [&](const std::string& entry) { return entry == "*" || lowered(entry) == type; });
}

foundation::IAsyncOperation<std::vector<storage::StorageFilePtr>> FakeStorageFileQueryResult::GetFilesAsync(
    std::uint32_t start_index, std::uint32_t max_count) {
  using Result = std::vector<storage::StorageFilePtr>;
  auto world = FakeStorageService::lock(world_);
  world->record({FakeWorldCall::Kind::GetFiles, folder_->path(), start_index, max_count});
  if (!folder_->exists()) return world->deliver_failure<Result>(FakeStorageService::gone_error(*folder_));
  // Without failing_page every page fails; with it set to 50, only a request starting exactly at
  // 50 does.
  if (folder_->fails(FakeStorageFault::PageRequest) &&
      (!folder_->failing_page || *folder_->failing_page == start_index))
    return world->deliver_failure<Result>(
        FakeStorageService::fault_error(*folder_, FakeStorageFault::PageRequest));
  Result page;
  // Counts matching files only. For a.jpg, b.txt, c.jpg filtered by ".jpg", start 1 and count 1
  // give c.jpg; a start past the end gives an empty page.
  std::uint32_t index = 0;
  for (const auto& f : folder_->files()) {
    if (!matches(*f)) continue;
    if (index >= start_index && page.size() < max_count) page.push_back(world->storage_file(f));
    ++index;
  }
  return world->deliver(std::move(page));
}

}  // namespace platform::fake
