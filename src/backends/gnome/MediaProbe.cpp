#include "backends/gnome/MediaProbe.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>

#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/StorageErrors.h"

namespace platform::gnome {

namespace {

using DiscovererPtr = GObjectPtr<GstDiscoverer>;
using DiscovererInfoPtr = GObjectPtr<GstDiscovererInfo>;

// A listed file, opened for a library that reads it by name: source names
// exactly the file that was opened, and stays valid while this lives.
struct OpenedFile {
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

bool gstreamer_ready() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = gst_init_check(nullptr, nullptr, nullptr) != FALSE; });
  return ready;
}

struct Media {
  foundation::TimeSpan duration{};
  std::uint32_t audio_bitrate = 0;
  std::uint32_t video_bitrate = 0;
  std::uint64_t file_size = 0;
};

std::uint32_t bitrate_from_size(std::uint64_t file_size, foundation::TimeSpan duration) {
  const auto ticks = duration.count();
  if (ticks <= 0) return 0;
  // bits per second = bytes * 8 / (ticks / 10^7)
  const long double bps = static_cast<long double>(file_size) * 8.0L * 1e7L / static_cast<long double>(ticks);
  return bps > 4294967295.0L ? 4294967295u : static_cast<std::uint32_t>(bps);
}

Media discover(const FileLocation& where, const std::string& path) {
  const OpenedFile file(where, path);
  Media media;
  media.file_size = file.size;
  if (!gstreamer_ready()) return media;
  GError* raw = nullptr;
  DiscovererPtr discoverer(gst_discoverer_new(10 * GST_SECOND, &raw));
  GErrorPtr error(raw);
  if (!discoverer) return media;
  GCharPtr uri(g_filename_to_uri(file.source.c_str(), nullptr, nullptr));
  if (!uri) return media;
  raw = nullptr;
  DiscovererInfoPtr info(gst_discoverer_discover_uri(discoverer.get(), uri.get(), &raw));
  error.reset(raw);
  if (!info) return media;
  const GstClockTime ns = gst_discoverer_info_get_duration(info.get());
  if (GST_CLOCK_TIME_IS_VALID(ns)) media.duration = foundation::TimeSpan(static_cast<std::int64_t>(ns / 100));
  GList* audio = gst_discoverer_info_get_audio_streams(info.get());
  for (GList* l = audio; l; l = l->next) {
    const guint rate = gst_discoverer_audio_info_get_bitrate(GST_DISCOVERER_AUDIO_INFO(l->data));
    if (rate) {
      media.audio_bitrate = rate;
      break;
    }
  }
  gst_discoverer_stream_info_list_free(audio);
  GList* video = gst_discoverer_info_get_video_streams(info.get());
  for (GList* l = video; l; l = l->next) {
    const guint rate = gst_discoverer_video_info_get_bitrate(GST_DISCOVERER_VIDEO_INFO(l->data));
    if (rate) {
      media.video_bitrate = rate;
      break;
    }
  }
  gst_discoverer_stream_info_list_free(video);
  return media;
}

}  // namespace

storage::ImageProperties probe_image(const FileLocation& where, const std::string& path) {
  const OpenedFile file(where, path);
  gint width = 0, height = 0;
  if (!gdk_pixbuf_get_file_info(file.source.c_str(), &width, &height)) return {};
  return {static_cast<std::uint32_t>(width > 0 ? width : 0),
          static_cast<std::uint32_t>(height > 0 ? height : 0)};
}

storage::MusicProperties probe_audio(const FileLocation& where, const std::string& path) {
  const Media m = discover(where, path);
  storage::MusicProperties p;
  p.Duration = m.duration;
  p.Bitrate = m.audio_bitrate ? m.audio_bitrate : bitrate_from_size(m.file_size, m.duration);
  return p;
}

storage::VideoProperties probe_video(const FileLocation& where, const std::string& path) {
  const Media m = discover(where, path);
  storage::VideoProperties p;
  p.Duration = m.duration;
  // The data rate of the whole file: what a viewer of the file's details expects.
  p.Bitrate = bitrate_from_size(m.file_size, m.duration);
  if (!p.Bitrate) p.Bitrate = m.video_bitrate + m.audio_bitrate;
  return p;
}

std::optional<std::vector<std::uint8_t>> make_thumbnail(const FileLocation& where, const std::string& path,
                                                        std::uint32_t size) {
  const OpenedFile file(where, path);
  if (size == 0) size = 1;
  GError* raw = nullptr;
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file_at_scale(file.source.c_str(), static_cast<int>(size),
                                                                 static_cast<int>(size), TRUE, &raw));
  GErrorPtr error(raw);
  if (!pixbuf) {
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
  GCharPtr owned(buffer);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(owned.get());
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

std::string guess_content_type(const std::string& name) {
  return take_text(g_content_type_guess(name.c_str(), nullptr, 0, nullptr));
}

std::string describe_content_type(const std::string& content_type) {
  if (content_type.empty()) return {};
  return take_text(g_content_type_get_description(content_type.c_str()));
}

}  // namespace platform::gnome
