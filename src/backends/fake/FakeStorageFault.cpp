/*
 * Turns a fault into its enumerator's name as text. The result points to a string literal, so it
 * stays valid for the whole program and must not be freed.
 */
#include "backends/fake/FakeStorageFault.h"

namespace platform::fake {

const char* to_string(FakeStorageFault fault) {
  // There is no default label, which lets compilers warn when a new enumerator has no case here.
  // Add the case together with the enumerator.
  switch (fault) {
    case FakeStorageFault::FileQuery:
      return "FileQuery";
    case FakeStorageFault::PageRequest:
      return "PageRequest";
    case FakeStorageFault::FolderListing:
      return "FolderListing";
    case FakeStorageFault::FreeSpaceRead:
      return "FreeSpaceRead";
    case FakeStorageFault::FreeSpaceNullMap:
      return "FreeSpaceNullMap";
    case FakeStorageFault::FreeSpaceMissing:
      return "FreeSpaceMissing";
    case FakeStorageFault::SizeRead:
      return "SizeRead";
    case FakeStorageFault::SizeMissing:
      return "SizeMissing";
    case FakeStorageFault::SizeWrongType:
      return "SizeWrongType";
    case FakeStorageFault::SizeEmpty:
      return "SizeEmpty";
    case FakeStorageFault::OpenRead:
      return "OpenRead";
    case FakeStorageFault::StreamRead:
      return "StreamRead";
    case FakeStorageFault::Thumbnail:
      return "Thumbnail";
    case FakeStorageFault::MediaProperties:
      return "MediaProperties";
    case FakeStorageFault::BasicProperties:
      return "BasicProperties";
    case FakeStorageFault::DateAccessedMissing:
      return "DateAccessedMissing";
    case FakeStorageFault::Delete:
      return "Delete";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast; without it the
  // function would end with no return value.
  return "?";
}

}  // namespace platform::fake
