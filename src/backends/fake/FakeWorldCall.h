#pragma once

#include <cstdint>
#include <string>

namespace platform::fake {

// One call that reached the fake world, in the order of the calls.
struct FakeWorldCall {
  enum class Kind {
    CreateFileQuery,          // path: folder; detail: the query options
    GetFiles,                 // path: folder; start, count
    GetFolders,               // path: folder
    RetrieveProperties,       // path: item; detail: the names, comma-separated
    GetBasicProperties,       // path: file
    RetrieveBasicProperties,  // path: file; detail: the names
    GetImageProperties,
    GetMusicProperties,
    GetVideoProperties,
    GetThumbnail,  // path: file; detail: "mode=4 size=190 options=4"
    OpenRead,      // path: file
    Delete,        // path: item; detail: "Default" or "PermanentDelete"
    PickFolder,    // detail: "start=ComputerFolder filter=*"
    LaunchUri,     // detail: the AbsoluteUri
    LaunchFolder,  // path: folder
    AdvertisingId,
    AccessListAddOrReplace,  // path: folder; detail: the token
  };

  Kind kind{};
  std::string path;
  std::uint32_t start = 0;
  std::uint32_t count = 0;
  std::string detail;

  // "GetFiles /p 10 10", "Delete /p/a Default", "LaunchUri https://x/"
  std::string text() const;
};

const char* to_string(FakeWorldCall::Kind kind);

}  // namespace platform::fake
