#pragma once

namespace platform::gnome {

// Makes GStreamer's discoverer the media discoverer of the desktop storage
// (set_media_discoverer): music and video files get their play time and bit
// rates. The executable calls it once, before it installs the backend.
void install_gstreamer_discoverer();

}  // namespace platform::gnome
