// The file-details operations of vortaItem: the thumbnail of the details
// panel, the properties text and the comparison of two files by their first
// bytes.

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/vortaItem.h"
#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Text.h"
#include "platform/storage/DataReader.h"
#include "platform/system/Culture.h"

namespace vorta_scanner_free {

using platform::foundation::ErrorCode;
using platform::foundation::fire_and_forget;
using platform::foundation::IAsyncAction;
using platform::foundation::IAsyncOperation;
using platform::foundation::PlatformError;
using platform::system::Culture;

namespace {

constexpr std::uint32_t kThumbnailSize = 190;
constexpr std::int32_t kDecodePixelWidth = 200;
// Counted in UTF-16 code units, not bytes, to match the utf16 helpers that loadProperties uses.
constexpr std::size_t kDescriptionUnits = 50;
constexpr std::uint64_t kPixelsPerMegapixel = 1'000'000;
constexpr std::uint32_t kBitsPerKilobit = 1'000;
constexpr const char* kDateAccessed = "System.DateAccessed";

// Closes a stream when the scope ends, on every path.
class StreamRelease {
 public:
  explicit StreamRelease(platform::storage::IRandomAccessStreamPtr stream) : stream_(std::move(stream)) {}
  ~StreamRelease() {
    if (stream_) stream_->Close();
  }
  // Two copies would close the same stream twice, so copying is ruled out.
  StreamRelease(const StreamRelease&) = delete;
  StreamRelease& operator=(const StreamRelease&) = delete;

 private:
  platform::storage::IRandomAccessStreamPtr stream_;
};

// An item without a type is in no list. The match is exact, so letter case counts.
bool listed(const std::vector<std::string>& list, const vortaItem::Text& type) {
  return type && std::find(list.begin(), list.end(), *type) != list.end();
}

// "hh:mm:ss, <kilobits> kbps" for a play time and a bit rate.
std::string playText(platform::foundation::TimeSpan duration, std::uint32_t bitrate) {
  // The division drops the remainder: 128,000 gives "128 kbps" and 1,999 gives "1 kbps".
  return Culture::FormatTimeSpanHms(duration) + ", " + std::to_string(bitrate / kBitsPerKilobit) + " kbps";
}

// The text form of a property value holding a date and time: the culture's
// general form followed by the offset. A text is its own text form.
std::string dateText(const platform::foundation::PropertyValue& value, const std::string& path) {
  // The value is a variant. Any alternative other than a date or a text ends in the exception
  // below.
  if (const auto* when = std::get_if<platform::foundation::DateTime>(&value))
    return Culture::Current().FormatGeneralDateTime(*when);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  throw PlatformError(ErrorCode::InvalidOperation, "the last-access time of " + path + " has no date");
}

}  // namespace

// Coroutines keep the result in a local so that the item outlives their suspensions. It is null,
// not an exception, when no shared pointer owns the item.
vortaItemPtr vortaItem::strongSelf() {
  return std::static_pointer_cast<vortaItem>(weak_from_this().lock());
}

// With the details collapsed, this drops the image of a file item; with them expanded, it loads
// one. Callers cannot await it.
fire_and_forget vortaItem::setThumbnail() {
  if (!_detailsexpanded) {
    if (storageFile) ImgSource(nullptr);
    co_return;
  }
  if (!storageFile) co_return;
  const vortaItemPtr keep = strongSelf();
  // A local copy, so the steps after a suspension work on the same file even if the member changes
  // meanwhile.
  const platform::storage::StorageFilePtr file = storageFile;
  const platform::storage::StorageItemThumbnailPtr thumbnail = co_await file->GetScaledImageAsThumbnailAsync(
      platform::storage::ThumbnailMode::ListView, kThumbnailSize,
      platform::storage::ThumbnailOptions::UseCurrentScale);
  if (!thumbnail) co_return;
  const StreamRelease release(thumbnail);
  auto bitmap = std::make_shared<platform::xaml::BitmapImage>();
  // Set before the source, so that the decoding already uses this width.
  bitmap->DecodePixelWidth(kDecodePixelWidth);
  ImgSource(bitmap);
  bitmap->SetSource(thumbnail);
  // Replaces the type text that loadProperties stored. That text stays when the details are
  // collapsed or there is no thumbnail.
  extdescription(std::string());
}

// The description is stored before setThumbnail starts, because that call clears it once it has an
// image; the other order could bring the text back over a thumbnail. Both coroutines are started
// without waiting, so the image and the properties may arrive after this returns.
void vortaItem::loadProperties() {
  if (!storageFile) return;
  std::string description = storageFile->DisplayType();
  if (platform::foundation::utf16_length(description) > kDescriptionUnits)
    description = platform::foundation::utf16_prefix(description, kDescriptionUnits);
  extdescription(std::move(description));
  setThumbnail();
  setProperties();
}

fire_and_forget vortaItem::setProperties() {
  // Reached only through loadProperties, which runs for file items alone.
  if (!storageFile) co_return;
  const vortaItemPtr keep = strongSelf();
  const platform::storage::StorageFilePtr file = storageFile;
  const std::string path = file->Path();
  std::string text;
  // At most one of the three is true: an extension found in several lists counts as image first,
  // then music, then video.
  const bool image = listed(imageExt, _exttext);
  const bool music = !image && listed(musicExt, _exttext);
  const bool video = !image && !music && listed(videoExt, _exttext);
  // Other types skip this block, and their text consists of the access line alone.
  if (image || music || video) {
    const platform::storage::StorageItemContentPropertiesPtr properties = file->Properties();
    if (!properties) throw PlatformError(ErrorCode::NotSupported, "no content properties for " + path);
    const Culture culture = Culture::Current();
    if (image) {
      const platform::storage::ImageProperties picture = co_await properties->GetImagePropertiesAsync();
      // Widening the width first makes the product 64-bit: 70,000 x 70,000 is 4.9 billion, too
      // much for 32 bits. The quotient is cut, so 1600 x 1200 gives 1 and shows no MP part, while
      // 4000 x 3000 gives 12.
      const std::uint64_t megapixels =
          static_cast<std::uint64_t>(picture.Width) * picture.Height / kPixelsPerMegapixel;
      text = culture.FormatN0(picture.Width) + " x " + culture.FormatN0(picture.Height) + " px";
      if (megapixels > 1) text += ", " + culture.FormatN0(megapixels) + " MP";
    } else if (music) {
      const platform::storage::MusicProperties sound = co_await properties->GetMusicPropertiesAsync();
      text = playText(sound.Duration, sound.Bitrate);
    } else {
      const platform::storage::VideoProperties film = co_await properties->GetVideoPropertiesAsync();
      text = playText(film.Duration, film.Bitrate);
    }
  }
  const platform::storage::BasicPropertiesPtr basic = co_await file->GetBasicPropertiesAsync();
  if (!basic) throw PlatformError(ErrorCode::NotSupported, "no basic properties for " + path);
  std::vector<std::string> names{kDateAccessed};
  const platform::foundation::PropertyMapPtr map = co_await basic->RetrievePropertiesAsync(std::move(names));
  if (!map) throw PlatformError(ErrorCode::NotFound, "no properties for " + path);
  const auto entry = map->find(kDateAccessed);
  if (entry == map->end()) throw PlatformError(ErrorCode::NotFound, "no last-access time for " + path);
  const std::string when = dateText(entry->second, path);
  // Everything from the first blank on is dropped: "2024-03-05 10:15:00" leaves "2024-03-05".
  const std::size_t blank = when.find(' ');
  if (blank == std::string::npos)
    throw PlatformError(ErrorCode::InvalidOperation, "the last-access time of " + path + " has no date part");
  text += "\nAccessed: " + when.substr(0, blank);
  // Stored as the last step, so an exception above leaves the previous text in place.
  fileproperties(std::move(text));
}

IAsyncOperation<bool> vortaItem::compareTo(vortaItemPtr anotherVorta) {
  // Empty files never match, not even each other. This test comes before the null check, so an
  // empty item returns false for a null argument too.
  if (_size == 0) co_return false;
  if (!anotherVorta) throw PlatformError(ErrorCode::InvalidArgument, "compareTo needs another item");
  // Different sizes settle the answer without opening either file.
  if (anotherVorta->_size != _size) co_return false;
  const vortaItemPtr keep = strongSelf();
  co_await ensureHeaderLoaded();
  co_await anotherVorta->ensureHeaderLoaded();
  const Header mine = getHeader();
  const Header theirs = anotherVorta->getHeader();
  // Loading leaves the header unset for an item without a storage file, which ends here.
  if (!mine || !theirs)
    throw PlatformError(ErrorCode::InvalidOperation, "only file items have a header to compare");
  // True means equal sizes and equal leading bytes; content beyond the header is not compared.
  co_return *mine == *theirs;
}

IAsyncAction vortaItem::ensureHeaderLoaded() {
  // A header already loaded is reused, so repeated comparisons don't read the file again.
  if (getHeader()) co_return;
  const vortaItemPtr keep = strongSelf();
  co_await loadFileHeader();
}

IAsyncAction vortaItem::loadFileHeader() {
  if (!storageFile) co_return;
  const vortaItemPtr keep = strongSelf();
  const platform::storage::StorageFilePtr file = storageFile;
  const platform::storage::IRandomAccessStreamPtr stream = co_await file->OpenReadAsync();
  // Destroyed in reverse: the reader is released first, then the stream.
  const StreamRelease release(stream);
  platform::storage::DataReader reader(stream);
  const std::uint64_t size = stream->Size();
  // The minimum is taken in 64 bits before narrowing; a size of 2^32 + 10 narrowed first would
  // become 10. A file shorter than kHeaderLength gives a header of its own length.
  const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, kHeaderLength));
  // The bytes must be loaded into the reader before ReadBytes can take them out; the vector's
  // length n sets how many it takes.
  co_await reader.LoadAsync(n);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(n);
  reader.ReadBytes(*bytes);
  // Stored after the whole read, so a failed open or load leaves no partial header behind.
  rare().header = std::move(bytes);
}

}  // namespace vorta_scanner_free
