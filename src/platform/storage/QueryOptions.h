/*
 * Carries the settings of a file query from the caller that fills them in to
 * StorageFolder::CreateFileQueryWithOptions. The class only stores the values and checks none of
 * them.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/storage/StorageEnums.h"

namespace platform::storage {

class QueryOptions {
 public:
  QueryOptions() = default;
  QueryOptions(CommonFileQuery query, std::vector<std::string> file_type_filter)
      : query_(query), file_type_filter_(std::move(file_type_filter)) {}

  CommonFileQuery Query() const { return query_; }
  const std::vector<std::string>& FileTypeFilter() const { return file_type_filter_; }
  std::vector<std::string>& FileTypeFilter() { return file_type_filter_; }

  // The trailing underscore keeps the accessors apart from the enum type IndexerOption, whose name
  // they would otherwise take over inside the class.
  IndexerOption IndexerOption_() const { return indexer_; }
  void IndexerOption_(IndexerOption option) { indexer_ = option; }

  // Replaces both the options and the names of an earlier call; nothing is merged.
  void SetPropertyPrefetch(PropertyPrefetchOptions options, std::vector<std::string> names) {
    prefetch_ = options;
    prefetch_names_ = std::move(names);
  }
  PropertyPrefetchOptions PrefetchOptions() const { return prefetch_; }
  const std::vector<std::string>& PrefetchNames() const { return prefetch_names_; }

 private:
  CommonFileQuery query_ = CommonFileQuery::DefaultQuery;
  std::vector<std::string> file_type_filter_;
  IndexerOption indexer_ = IndexerOption::DoNotUseIndexer;
  PropertyPrefetchOptions prefetch_ = PropertyPrefetchOptions::None;
  std::vector<std::string> prefetch_names_;
};

}  // namespace platform::storage
