#pragma once

namespace platform::fake {

// Faults a test switches on for one folder or file of the fake world
// (FakeStorageNode::fail). Each failing operation fails with a
// foundation::PlatformError naming the item's path; nothing changes in the
// tree. Delivered like every completion: through the dispatcher.
enum class FakeStorageFault {
  // folders
  FileQuery,         // CreateFileQueryWithOptions throws at the call
  PageRequest,       // GetFilesAsync fails (every page, or only the one of fail_page_at)
  FolderListing,     // GetFoldersAsync fails
  FreeSpaceRead,     // RetrievePropertiesAsync of the folder fails
  FreeSpaceNullMap,  // ... completes with a null map
  FreeSpaceMissing,  // ... completes with a map without "System.FreeSpace"
  // files
  SizeRead,             // RetrievePropertiesAsync of the file fails
  SizeMissing,          // ... completes with a map without "System.Size"
  SizeWrongType,        // "System.Size" holds a text instead of an unsigned 64-bit number
  SizeEmpty,            // "System.Size" holds the empty value
  OpenRead,             // OpenReadAsync fails
  StreamRead,           // reading the opened stream fails
  Thumbnail,            // GetScaledImageAsThumbnailAsync fails
  MediaProperties,      // GetImage/Music/VideoPropertiesAsync fail
  BasicProperties,      // GetBasicPropertiesAsync fails
  DateAccessedMissing,  // the basic properties' map lacks "System.DateAccessed"
  // both
  Delete,  // DeleteAsync fails; the item stays in the tree
};

const char* to_string(FakeStorageFault fault);

}  // namespace platform::fake
