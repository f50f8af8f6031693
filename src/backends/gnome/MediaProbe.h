#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/gnome/FolderNode.h"
#include "platform/storage/MediaProperties.h"

namespace platform::gnome {

// Blocking media probes, for worker threads. Each opens the listed file with
// open_regular_file (never through a link, never blocking, regular files
// only) and throws a PlatformError naming the path when it cannot be read.

// The picture's size; zero for a file that is not a picture gdk-pixbuf knows.
storage::ImageProperties probe_image(const FileLocation& where, const std::string& path);

// Play time and bit rate from the media discoverer; zero for a file it
// cannot make sense of, and without one.
storage::MusicProperties probe_audio(const FileLocation& where, const std::string& path);
storage::VideoProperties probe_video(const FileLocation& where, const std::string& path);

// What a media library finds in a file: its play time and the bit rates of
// its first audio and video streams that state one (0: none).
struct MediaStreams {
  foundation::TimeSpan duration{};
  std::uint32_t audio_bitrate = 0;
  std::uint32_t video_bitrate = 0;
};
// Reads the media file at source (a file name; a blocking call, made on
// worker threads) into found; false when it cannot make sense of it.
using MediaDiscoverer = bool (*)(const std::string& source, MediaStreams& found);
// The discoverer of probe_audio and probe_video. There is none until the
// executable installs GStreamer's (GstMediaDiscoverer.h), so that storage
// alone links no media framework. Set it before the backend's workers start.
void set_media_discoverer(MediaDiscoverer discoverer);

// A PNG picture of the file scaled to fit size x size, or nothing when the
// file is not a picture that can be decoded.
std::optional<std::vector<std::uint8_t>> make_thumbnail(const FileLocation& where, const std::string& path,
                                                        std::uint32_t size);

// The content type guessed from a file name, and its description.
std::string guess_content_type(const std::string& name);
std::string describe_content_type(const std::string& content_type);

}  // namespace platform::gnome
