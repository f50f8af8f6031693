/*
 * Turns a recorded call into one line of text, so that tests can compare calls as strings. The
 * kind's name comes first, followed by the fields that apply, separated by spaces.
 */
#include "backends/fake/FakeWorldCall.h"

namespace platform::fake {

const char* to_string(FakeWorldCall::Kind kind) {
  using K = FakeWorldCall::Kind;
  // There is no default case, so compilers that check enum switches can report a newly added kind.
  // A value outside the enumerators falls through to "?".
  switch (kind) {
    case K::CreateFileQuery:
      return "CreateFileQuery";
    case K::GetFiles:
      return "GetFiles";
    case K::GetFolders:
      return "GetFolders";
    case K::RetrieveProperties:
      return "RetrieveProperties";
    case K::GetBasicProperties:
      return "GetBasicProperties";
    case K::RetrieveBasicProperties:
      return "RetrieveBasicProperties";
    case K::GetImageProperties:
      return "GetImageProperties";
    case K::GetMusicProperties:
      return "GetMusicProperties";
    case K::GetVideoProperties:
      return "GetVideoProperties";
    case K::GetThumbnail:
      return "GetThumbnail";
    case K::OpenRead:
      return "OpenRead";
    case K::Delete:
      return "Delete";
    case K::PickFolder:
      return "PickFolder";
    case K::LaunchUri:
      return "LaunchUri";
    case K::LaunchFolder:
      return "LaunchFolder";
    case K::AdvertisingId:
      return "AdvertisingId";
    case K::AccessListAddOrReplace:
      return "AccessListAddOrReplace";
  }
  return "?";
}

std::string FakeWorldCall::text() const {
  std::string out = to_string(kind);
  if (!path.empty()) out += " " + path;
  // Start and count appear for GetFiles even when zero: path "/p", start 0 and count 10 give
  // "GetFiles /p 0 10". Other kinds leave them out.
  if (kind == Kind::GetFiles) out += " " + std::to_string(start) + " " + std::to_string(count);
  if (!detail.empty()) out += " " + detail;
  return out;
}

}  // namespace platform::fake
