/*
 * Answers questions about one media file: picture size, play time, bit rate, thumbnail and content
 * type. The probes first open the file as an OpenedFile and give the library its source name, so
 * the file checked at opening is the one read. Audio and video share discover, which calls the
 * installed MediaDiscoverer and keeps the file size for working out a rate. The content type
 * functions work from text and open nothing.
 */
#include "backends/gnome/MediaProbe.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/PictureDecodeLimit.h"
#include "backends/gnome/StorageErrors.h"

namespace platform::gnome {

namespace {

// A listed file, opened for a library that reads it by name: source names
// exactly the file that was opened, and stays valid while this lives.
struct OpenedFile {
  // Must stay open as long as source is in use, since source names this descriptor.
  UniqueFd fd;
  std::string source;
  std::uint64_t size = 0;

  OpenedFile(const FileLocation& where, const std::string& path) {
    struct stat st {};
    fd = open_regular_file(where, path, st);
    source = descriptor_path(fd);
    size = static_cast<std::uint64_t>(st.st_size);
  }
};

// Atomic because it is set on one thread and read by probes on workers.
std::atomic<MediaDiscoverer> installed_discoverer{nullptr};

struct Media {
  foundation::TimeSpan duration{};
  std::uint32_t audio_bitrate = 0;
  std::uint32_t video_bitrate = 0;
  std::uint64_t file_size = 0;
};

// Average rate of the whole file: 5,000,000 bytes over 40 s (400,000,000 ticks) give 1,000,000
// bits per second. An unknown duration gives 0 and avoids dividing by zero. Floating point keeps
// the product from overflowing 64 bits with very large files.
std::uint32_t bitrate_from_size(std::uint64_t file_size, foundation::TimeSpan duration) {
  const auto ticks = duration.count();
  if (ticks <= 0) return 0;
  // bits per second = bytes * 8 / (ticks / 10^7)
  const long double bps = static_cast<long double>(file_size) * 8.0L * 1e7L / static_cast<long double>(ticks);
  // Capped first, since converting a value beyond 32 bits would be undefined.
  return bps > 4294967295.0L ? 4294967295u : static_cast<std::uint32_t>(bps);
}

Media discover(const FileLocation& where, const std::string& path) {
  const OpenedFile file(where, path);
  Media media;
  media.file_size = file.size;
  MediaStreams found;
  const MediaDiscoverer discoverer = installed_discoverer.load();
  // The size is kept but the duration stays zero, so the derived rate is zero too.
  if (!discoverer || !discoverer(file.source, found)) return media;
  media.duration = found.duration;
  media.audio_bitrate = found.audio_bitrate;
  media.video_bitrate = found.video_bitrate;
  return media;
}

}  // namespace

void set_media_discoverer(MediaDiscoverer discoverer) {
  installed_discoverer.store(discoverer);
}

storage::ImageProperties probe_image(const FileLocation& where, const std::string& path) {
  const OpenedFile file(where, path);
  gint width = 0, height = 0;
  // A null result means no known picture format, and yields zero by zero.
  if (!gdk_pixbuf_get_file_info(file.source.c_str(), &width, &height)) return {};
  return {static_cast<std::uint32_t>(width > 0 ? width : 0),
          static_cast<std::uint32_t>(height > 0 ? height : 0)};
}

storage::MusicProperties probe_audio(const FileLocation& where, const std::string& path) {
  const Media m = discover(where, path);
  storage::MusicProperties p;
  p.Duration = m.duration;
  // The stream's stated rate comes first, because the file size also counts tags and embedded
  // pictures.
  p.Bitrate = m.audio_bitrate ? m.audio_bitrate : bitrate_from_size(m.file_size, m.duration);
  return p;
}

storage::VideoProperties probe_video(const FileLocation& where, const std::string& path) {
  const Media m = discover(where, path);
  storage::VideoProperties p;
  p.Duration = m.duration;
  // The data rate of the whole file: what a viewer of the file's details expects.
  p.Bitrate = bitrate_from_size(m.file_size, m.duration);
  // Without a duration the file gives no rate, so the streams' stated rates are added up.
  if (!p.Bitrate) p.Bitrate = m.video_bitrate + m.audio_bitrate;
  return p;
}

std::optional<std::vector<std::uint8_t>> make_thumbnail(const FileLocation& where, const std::string& path,
                                                        std::uint32_t size) {
  const OpenedFile file(where, path);
  // gdk-pixbuf does not accept a width or height of 0.
  if (size == 0) size = 1;
  // A picture too large to decode at its full size is decoded at the
  // thumbnail's scale where its format can, or not at all.
  if (!picture_fits_decode_limit(file.source, size)) return std::nullopt;
  GError* raw = nullptr;
  // TRUE keeps the proportions: a 400 x 200 picture asked for at 100 becomes 100 x 50.
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file_at_scale(file.source.c_str(), static_cast<int>(size),
                                                                 static_cast<int>(size), TRUE, &raw));
  GErrorPtr error(raw);
  if (!pixbuf) {
    // Failing to read the file is an error for the caller; a failure to decode it just means no
    // thumbnail.
    if (error && error->domain == G_FILE_ERROR)
      throw foundation::PlatformError(foundation::ErrorCode::Fail,
                                      "Cannot read the picture: " + display_path(path));
    return std::nullopt;
  }
  gchar* buffer = nullptr;
  gsize length = 0;
  raw = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &length, "png", &raw, nullptr)) {
    error.reset(raw);
    return std::nullopt;
  }
  // GLib allocated the buffer, so it is freed through owned once the bytes are copied into the
  // vector.
  GCharPtr owned(buffer);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(owned.get());
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

std::string guess_content_type(const std::string& name) {
  // No file data is passed, so the guess rests on the name alone.
  return take_text(g_content_type_guess(name.c_str(), nullptr, 0, nullptr));
}

std::string describe_content_type(const std::string& content_type) {
  if (content_type.empty()) return {};
  return take_text(g_content_type_get_description(content_type.c_str()));
}

}  // namespace platform::gnome
