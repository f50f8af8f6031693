// Music and video properties through the media discoverer the executable
// installs (GStreamer's): an executable of its own, so that the other storage
// tests link no media framework.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GnomeTestSupport.h"
#include "backends/gnome/GnomeStorageFile.h"
#include "backends/gnome/GstMediaDiscoverer.h"
#include "backends/gnome/MediaProbe.h"

using namespace gnome_test;
using platform::storage::StorageFilePtr;

namespace {

struct MediaFixture : BackendFixture {
  MediaFixture() { install(); }
  StorageFilePtr file(const std::string& name) {
    return platform::gnome::GnomeStorageFile::for_path(backend.context, root + "/" + name);
  }
};

// One second of 16-bit mono sound at 8,000 samples a second (128 kbit/s).
void write_wav(const std::string& path) {
  const std::uint32_t rate = 8000, bytes = rate * 2;
  std::string wav = "RIFF";
  auto u32 = [&wav](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&wav](std::uint16_t v) {
    wav += static_cast<char>(v & 0xff);
    wav += static_cast<char>(v >> 8);
  };
  u32(36 + bytes);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  wav += "data";
  u32(bytes);
  wav += std::string(bytes, '\0');
  write_file(path, wav);
}

}  // namespace

TEST_F(MediaFixture, SoundHasItsDurationAndBitRate) {
  write_wav(root + "/tone.wav");
  // The storage alone has no discoverer: no play time, no bit rate.
  platform::gnome::set_media_discoverer(nullptr);
  auto bare = await_value(file("tone.wav")->Properties()->GetMusicPropertiesAsync());
  EXPECT_EQ(bare.Duration.count(), 0);
  EXPECT_EQ(bare.Bitrate, 0u);

  platform::gnome::install_gstreamer_discoverer();
  auto music = await_value(file("tone.wav")->Properties()->GetMusicPropertiesAsync());
  EXPECT_NEAR(static_cast<double>(music.Duration.count()), 1e7, 1e5);
  EXPECT_NEAR(static_cast<double>(music.Bitrate), 128000.0, 2000.0);
  auto nothing = await_value(file("tone.wav")->Properties()->GetVideoPropertiesAsync());
  EXPECT_NEAR(static_cast<double>(nothing.Duration.count()), 1e7, 1e5)
      << "the file's play time, whatever it holds";
}
