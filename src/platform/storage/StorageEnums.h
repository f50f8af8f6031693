/*
 * The choices passed to the storage classes, with fixed numeric values; some enums have gaps, so a
 * value cannot serve as a dense index.
 */
#pragma once

#include <cstdint>

namespace platform::storage {

enum class StorageDeleteOption { Default = 0, PermanentDelete = 1 };
enum class CommonFileQuery { DefaultQuery = 0, OrderByName = 1 };
enum class IndexerOption { UseIndexerWhenAvailable = 0, OnlyUseIndexer = 1, DoNotUseIndexer = 2 };
enum class PropertyPrefetchOptions : std::uint32_t { None = 0, BasicProperties = 2 };
enum class ThumbnailMode {
  PicturesView = 0,
  VideosView = 1,
  MusicView = 2,
  DocumentsView = 3,
  ListView = 4,
  SingleItem = 5
};
// The libraries that KnownFolders serves.
enum class KnownFolderId { PicturesLibrary = 0, MusicLibrary = 1, VideosLibrary = 2 };
// Where a picker suggests to start.
enum class PickerLocationId { ComputerFolder = 1, Unspecified = 9 };
// The options are single bits, but a scoped enum has no built-in "|", so combining them takes
// casts.
enum class ThumbnailOptions : std::uint32_t {
  None = 0,
  ReturnOnlyIfCached = 1,
  ResizeThumbnail = 2,
  UseCurrentScale = 4
};

}  // namespace platform::storage
