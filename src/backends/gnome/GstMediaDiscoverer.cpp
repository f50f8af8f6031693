/*
 * Fills MediaStreams for one media file by running GStreamer's discoverer on it and waiting for
 * the answer. install_gstreamer_discoverer just registers discover as the function that MediaProbe
 * calls through a pointer. GStreamer itself is initialised by the first probe, on whichever thread
 * makes it.
 */
#include "backends/gnome/GstMediaDiscoverer.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/MediaProbe.h"

namespace platform::gnome {

namespace {

using DiscovererPtr = GObjectPtr<GstDiscoverer>;
using DiscovererInfoPtr = GObjectPtr<GstDiscovererInfo>;

bool gstreamer_ready() {
  static std::once_flag once;
  static bool ready = false;
  // Probes that arrive together wait here for one initialisation. A failure is remembered: later
  // probes return false without trying again.
  std::call_once(once, [] { ready = gst_init_check(nullptr, nullptr, nullptr) != FALSE; });
  return ready;
}

bool discover(const std::string& source, MediaStreams& media) {
  if (!gstreamer_ready()) return false;
  GError* raw = nullptr;
  DiscovererPtr discoverer(gst_discoverer_new(10 * GST_SECOND, &raw));
  GErrorPtr error(raw);
  if (!discoverer) return false;
  GCharPtr uri(g_filename_to_uri(source.c_str(), nullptr, nullptr));
  if (!uri) return false;
  // GLib expects the error slot to be null before a call; the first error, if there was one,
  // already belongs to error.
  raw = nullptr;
  DiscovererInfoPtr info(gst_discoverer_discover_uri(discoverer.get(), uri.get(), &raw));
  error.reset(raw);
  if (!info) return false;
  const GstClockTime ns = gst_discoverer_info_get_duration(info.get());
  // Nanoseconds become ticks of 100 ns: 3 s is 3,000,000,000 ns, or 30,000,000 ticks. An unknown
  // duration leaves the zero in place.
  if (GST_CLOCK_TIME_IS_VALID(ns)) media.duration = foundation::TimeSpan(static_cast<std::int64_t>(ns / 100));
  GList* audio = gst_discoverer_info_get_audio_streams(info.get());
  for (GList* l = audio; l; l = l->next) {
    const guint rate = gst_discoverer_audio_info_get_bitrate(GST_DISCOVERER_AUDIO_INFO(l->data));
    // Zero means that the stream states no rate, so the search goes on to the next one.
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
  return true;
}

}  // namespace

void install_gstreamer_discoverer() {
  set_media_discoverer(&discover);
}

}  // namespace platform::gnome
