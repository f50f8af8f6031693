/*
 * Serves a folder's files page by page out of one shared listing. A request waits for the listing
 * or, if it is already there, is posted to the UI dispatcher; either way the page is then cut from
 * the listing's entries and completes the operation. The filter's selection and the joined file
 * names are worked out once and kept in the shared terms, which later pages reuse. The pending
 * callback holds its own share of those terms, so it doesn't need the query object to outlive the
 * request.
 */
#include "backends/gnome/GnomeFileQueryResult.h"

#include <algorithm>
#include <cctype>

#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/GnomeStorageFile.h"
#include "backends/gnome/StorageErrors.h"

namespace platform::gnome {

using Files = std::vector<storage::StorageFilePtr>;

namespace {

std::string lower_ascii(std::string s) {
  // tolower is undefined for negative values other than EOF, so bytes above 127 go through
  // unsigned char first.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

GnomeFileQueryResult::GnomeFileQueryResult(StorageContextRef context, std::string folder_path,
                                           FolderListingPtr listing, const storage::QueryOptions& options)
    : terms_(std::make_shared<Terms>()), listing_(std::move(listing)) {
  terms_->context = std::move(context);
  terms_->folder_path = std::move(folder_path);
  const auto& filter = options.FileTypeFilter();
  // An empty filter or a "*" anywhere in it leaves types empty, which page() takes as no
  // filtering.
  const bool all = filter.empty() || std::find(filter.begin(), filter.end(), "*") != filter.end();
  if (!all)
    for (const auto& t : filter) terms_->types.push_back(lower_ascii(t));
}

Files GnomeFileQueryResult::page(Terms& terms, ListingJob& listing, std::uint32_t start,
                                 std::uint32_t count) {
  if (listing.error) throw errno_error(listing.error, terms.folder_path);
  const auto& entries = listing.files;
  // The flag, not an empty selection, records that the filter has run: a folder with no match
  // isn't scanned again for each page.
  if (!terms.types.empty() && !terms.filtered) {
    terms.filtered = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& e = entries[i];
      const std::string type = lower_ascii(file_type_of(e.display.empty() ? e.name : e.display));
      if (std::find(terms.types.begin(), terms.types.end(), type) != terms.types.end())
        terms.selected.push_back(i);
    }
  }
  const std::size_t total = terms.types.empty() ? entries.size() : terms.selected.size();
  Files files;
  if (start >= total) return files;
  // Widened before adding: in 32 bits, start 10 with count 4294967295 would wrap to 9 and end
  // before start.
  const std::size_t end = std::min<std::size_t>(total, static_cast<std::size_t>(start) + count);
  files.reserve(end - start);
  if (!terms.folder || terms.folder->node != listing.node()) {
    ListedFolder folder{terms.context, terms.folder_path, listing.node(), {}};
    std::size_t total_names = 0;
    for (const auto& e : entries) total_names += e.name.size();
    folder.names.reserve(total_names);
    terms.name_at.clear();
    terms.name_at.reserve(entries.size());
    for (const auto& e : entries) {
      // Names are joined without separators, so a file needs both offset and length: "a.jpg" and
      // "bc.png" start at 0 and 5.
      terms.name_at.push_back(folder.names.size());
      folder.names += e.name;
    }
    terms.folder = std::make_shared<const ListedFolder>(std::move(folder));
  }
  for (std::size_t k = start; k < end; ++k) {
    // k counts passing files, while name_at and entries go by listing position: with selected {1,
    // 2}, k = 0 gives entry 1.
    const std::size_t at = terms.types.empty() ? k : terms.selected[k];
    const auto& e = entries[at];
    std::optional<std::uint64_t> size;
    // After a failed stat the size stays empty rather than passing for 0.
    if (e.stat_error == 0) size = e.size;
    files.push_back(std::make_shared<GnomeStorageFile>(terms.folder, terms.name_at[at],
                                                       static_cast<std::uint32_t>(e.name.size()),
                                                       e.display.empty(), size, e.identity));
  }
  return files;
}

foundation::IAsyncOperation<Files> GnomeFileQueryResult::GetFilesAsync(std::uint32_t start_index,
                                                                       std::uint32_t max_count) {
  auto context = terms_->context.lock();
  if (!context) return foundation::failed_operation<Files>(backend_gone());
  auto [op, done] = foundation::make_async<Files>();
  auto deliver = [terms = terms_, start_index, max_count, done = std::move(done)](FolderListing& l) mutable {
    try {
      done.complete(page(*terms, l.result(), start_index, max_count));
    } catch (...) {
      // A listing error thrown by page() reaches the caller here, as a failed operation.
      done.fail(std::current_exception());
    }
  };
  if (listing_->ready()) {
    context->ui().post([listing = listing_, deliver = std::move(deliver)]() mutable { deliver(*listing); });
  } else {
    listing_->demand(*context);
    listing_->when_ready(std::move(deliver));
  }
  return op;
}

}  // namespace platform::gnome
