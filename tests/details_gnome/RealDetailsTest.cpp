// The file details on the desktop backend: thumbnails and media properties of
// files the tests make, and the header comparison on real files.

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/gnome/GnomeBackend.h"
#include "backends/gnome/GnomeStorageFile.h"
#include "backends/gnome/GstMediaDiscoverer.h"
#include "model/vortaItem.h"
#include "platform/foundation/Services.h"
#include "platform/system/Culture.h"
#include "platform/xaml/BitmapImage.h"
#include "support/FailureLog.h"
#include "support/Outcome.h"

namespace {

namespace pf = platform::foundation;
namespace ps = platform::storage;
using vorta_scanner_free::vortaItem;
using vorta_scanner_free::vortaItemPtr;

// File times are shown in the local offset: make it UTC, before anything
// reads the time zone.
class UtcTimeZone : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
};
const auto* const utc = ::testing::AddGlobalTestEnvironment(std::make_unique<UtcTimeZone>().release());

// The access time the tests give their files: 21 December 2040, 12:00 UTC.
// It lies ahead of the other times, so reading a file does not move it.
constexpr std::time_t kAccessed = 2239704000;
const std::string kAccessedText = "\nAccessed: 12/21/2040";

using test_support::await_value;
using test_support::FailureLog;
using test_support::pump_until;
using test_support::settle;

struct GdkDeleter {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, GdkDeleter>;

// A picture of width x height, saved in the given format ("png", "jpeg").
void write_picture(const std::string& path, int width, int height, const char* format) {
  Pixbuf pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
  ASSERT_TRUE(pixbuf);
  gdk_pixbuf_fill(pixbuf.get(), 0x3366ccff);
  GError* error = nullptr;
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf.get(), path.c_str(), format, &error, nullptr))
      << (error ? error->message : "save failed");
}

// The size of an encoded picture, or (-1, -1) when it does not decode.
std::pair<int, int> picture_size(const std::vector<std::uint8_t>& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  std::pair<int, int> size{-1, -1};
  if (gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    if (GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(loader))
      size = {gdk_pixbuf_get_width(p), gdk_pixbuf_get_height(p)};
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return size;
}

void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A PCM WAV file: 16-bit mono samples of a quiet tone.
void write_wav(const std::string& path, std::uint32_t rate, std::uint32_t seconds) {
  const std::uint32_t data = rate * seconds * 2;
  std::string out = "RIFF";
  put_le(out, 36 + data, 4);
  out += "WAVEfmt ";
  put_le(out, 16, 4);
  put_le(out, 1, 2);  // PCM
  put_le(out, 1, 2);  // mono
  put_le(out, rate, 4);
  put_le(out, rate * 2, 4);  // bytes per second
  put_le(out, 2, 2);         // block align
  put_le(out, 16, 2);        // bits per sample
  out += "data";
  put_le(out, data, 4);
  for (std::uint32_t i = 0; i < data / 2; ++i)
    put_le(out, (i % 40) < 20 ? 1000 : static_cast<std::uint32_t>(-1000), 2);
  std::ofstream(path, std::ios::binary) << out;
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void set_accessed(const std::string& path) {
  // The modification time stays behind the access time, so that no read moves the latter.
  const struct timespec times[2] = {{kAccessed, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
}

struct RealDetails : ::testing::Test {
  std::string dir = [] {
    char templ[] = "/tmp/vorta-details-XXXXXX";
    if (!::mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
    return std::string(templ);
  }();
  pf::ServicesGuard services;
  platform::gnome::GnomeBackend backend;
  platform::system::Culture::ScopedOverride culture{"en-US"};
  FailureLog failures;

  RealDetails() {
    platform::gnome::GnomeBackendOptions options;
    options.locations.local_folder = dir + "/app-data";
    options.locations.pictures = options.locations.music = options.locations.videos = dir;
    // As the executable does: music and video files read through GStreamer.
    platform::gnome::install_gstreamer_discoverer();
    backend = platform::gnome::install_gnome_backend(services, std::move(options));
  }
  ~RealDetails() override {
    backend = {};
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  std::string path_of(const std::string& name) const { return dir + "/" + name; }
  // A file item as the scan makes it: its file (with the listed size), its
  // name, its size.
  vortaItemPtr item_for(const std::string& name) {
    const std::string path = path_of(name);
    std::error_code ec;
    const auto size = std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    auto item = std::make_shared<vortaItem>();
    item->storageFile = platform::gnome::GnomeStorageFile::for_path(backend.context, path, size);
    item->name(name);
    item->size(size);
    return item;
  }
};

// ---- thumbnails ----

TEST_F(RealDetails, PicturesGetAThumbnailScaledToTheListSize) {
  struct Case {
    const char* name;
    const char* format;
    int width, height;
    std::pair<int, int> thumbnail;
  } cases[] = {
      {"wide.png", "png", 400, 200, {190, 95}},
      {"tall.jpg", "jpeg", 100, 300, {63, 190}},
      {"square.jpeg", "jpeg", 1000, 1000, {190, 190}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_picture(path_of(c.name), c.width, c.height, c.format);
    auto item = item_for(c.name);
    item->extdescription(std::string("before"));
    item->detailsexpanded(true);
    ASSERT_TRUE(pump_until([&] { return item->ImgSource() && !item->ImgSource()->Bytes().empty(); }));
    EXPECT_EQ(item->ImgSource()->DecodePixelWidth(), 200);
    EXPECT_EQ(item->ImgSource()->ContentType(), "image/png");
    EXPECT_EQ(picture_size(item->ImgSource()->Bytes()), c.thumbnail);
    EXPECT_EQ(item->extdescription(), "");

    item->detailsexpanded(false);
    EXPECT_EQ(item->ImgSource(), nullptr);
  }
  EXPECT_TRUE(failures.messages.empty()) << failures.messages.front();
}

TEST_F(RealDetails, OtherFilesAndUndecodablePicturesHaveNoThumbnail) {
  std::ofstream(path_of("notes.txt")) << "just text";
  std::ofstream(path_of("broken.png")) << "not a picture at all";
  for (const char* name : {"notes.txt", "broken.png"}) {
    SCOPED_TRACE(name);
    auto item = item_for(name);
    auto thumbnail = await_value(item->storageFile->GetScaledImageAsThumbnailAsync(
        ps::ThumbnailMode::ListView, 190, ps::ThumbnailOptions::UseCurrentScale));
    EXPECT_EQ(thumbnail, nullptr);
  }
}

// ---- media properties through the item ----

TEST_F(RealDetails, PropertiesTextOfAPictureAndASound) {
  write_picture(path_of("photo.png"), 2000, 1500, "png");
  write_wav(path_of("tone.wav"), 8000, 2);  // 2 s at 128,000 bits per second
  for (const char* name : {"photo.png", "tone.wav"}) set_accessed(path_of(name));

  auto photo = item_for("photo.png");
  photo->loadProperties();
  ASSERT_TRUE(pump_until([&] { return photo->fileproperties().has_value(); }));
  EXPECT_EQ(photo->fileproperties(), "2,000 x 1,500 px, 3 MP" + kAccessedText);
  EXPECT_EQ(photo->extdescription(), "PNG image");

  auto tone = item_for("tone.wav");
  tone->loadProperties();
  ASSERT_TRUE(pump_until([&] { return tone->fileproperties().has_value(); }));
  EXPECT_EQ(tone->fileproperties(), "00:00:02, 128 kbps" + kAccessedText);
  EXPECT_TRUE(failures.messages.empty()) << failures.messages.front();
}

TEST_F(RealDetails, TheDiscovererGivesTheDurationAndBitRateOfAWav) {
  write_wav(path_of("tone.wav"), 8000, 2);
  auto item = item_for("tone.wav");
  const ps::MusicProperties music = await_value(item->storageFile->Properties()->GetMusicPropertiesAsync());
  using std::chrono::milliseconds;
  EXPECT_NEAR(std::chrono::duration_cast<milliseconds>(music.Duration).count(), 2000, 5);
  EXPECT_GE(music.Bitrate, 128'000u);
  EXPECT_LT(music.Bitrate, 129'000u);
}

// ---- header comparison on real files ----

std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed = 3) {
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 13);
  return out;
}

TEST_F(RealDetails, FilesEqualInTheirFirst1024BytesCompareEqual) {
  auto bytes = pattern(3000);
  write_bytes(path_of("a.bin"), bytes);
  bytes[2000] ^= 0xFF;  // a difference after the header
  write_bytes(path_of("b.bin"), bytes);
  bytes[10] ^= 0xFF;  // and one inside it
  write_bytes(path_of("c.bin"), bytes);
  auto a = item_for("a.bin");
  auto b = item_for("b.bin");
  auto c = item_for("c.bin");
  EXPECT_TRUE(await_value(a->compareTo(b)));
  EXPECT_FALSE(await_value(b->compareTo(c)));
  ASSERT_NE(a->getHeader(), nullptr);
  EXPECT_EQ(*a->getHeader(), pattern(1024));

  write_bytes(path_of("small1.bin"), pattern(100));
  write_bytes(path_of("small2.bin"), pattern(100));
  auto s1 = item_for("small1.bin");
  EXPECT_TRUE(await_value(s1->compareTo(item_for("small2.bin"))));
  EXPECT_EQ(s1->getHeader()->size(), 100u);
}

TEST_F(RealDetails, EmptyAndDifferentSizedFilesAreNotRead) {
  write_bytes(path_of("empty1"), {});
  write_bytes(path_of("empty2"), {});
  write_bytes(path_of("ten"), pattern(10));
  write_bytes(path_of("twenty"), pattern(20));
  auto empty1 = item_for("empty1");
  auto empty2 = item_for("empty2");
  auto ten = item_for("ten");
  auto twenty = item_for("twenty");
  // Gone from the disk: a read would fail.
  for (const char* name : {"empty1", "empty2", "ten", "twenty"}) std::filesystem::remove(path_of(name));
  EXPECT_FALSE(await_value(empty1->compareTo(empty2)));
  EXPECT_FALSE(await_value(ten->compareTo(twenty)));
  EXPECT_FALSE(await_value(twenty->compareTo(ten)));
  for (const auto& item : {empty1, empty2, ten, twenty}) EXPECT_EQ(item->getHeader(), nullptr);
}

TEST_F(RealDetails, AHeaderIsReadOnceAndKept) {
  write_bytes(path_of("a.bin"), pattern(500));
  write_bytes(path_of("b.bin"), pattern(500));
  auto a = item_for("a.bin");
  auto b = item_for("b.bin");
  EXPECT_TRUE(await_value(a->compareTo(b)));
  const auto kept = a->getHeader();
  // Changed, then removed: the kept headers still decide, and nothing is read.
  write_bytes(path_of("a.bin"), pattern(500, 99));
  EXPECT_TRUE(await_value(a->compareTo(b)));
  std::filesystem::remove(path_of("a.bin"));
  std::filesystem::remove(path_of("b.bin"));
  EXPECT_TRUE(await_value(b->compareTo(a)));
  EXPECT_EQ(a->getHeader(), kept);
}

TEST_F(RealDetails, AFailedReadLeavesNoHeaderAndIsTriedAgain) {
  write_bytes(path_of("b.bin"), pattern(64));
  auto b = item_for("b.bin");
  auto a = item_for("a.bin");  // not there yet
  a->size(64);
  auto failed = settle(a->compareTo(b));
  ASSERT_TRUE(failed->done);
  EXPECT_TRUE(failed->error);
  EXPECT_EQ(a->getHeader(), nullptr);
  EXPECT_EQ(b->getHeader(), nullptr);  // the first item failed: the second was not read

  write_bytes(path_of("a.bin"), pattern(64));
  EXPECT_TRUE(await_value(a->compareTo(b)));
  ASSERT_NE(a->getHeader(), nullptr);
  EXPECT_EQ(a->getHeader()->size(), 64u);
}

}  // namespace

// GIO loads the shared MIME database the first time a content type is
// guessed and keeps it for the life of the process. (With the sanitizer's
// fast stack walk these allocations show only GIO's own frames.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgio-2.0.so\n";
}
