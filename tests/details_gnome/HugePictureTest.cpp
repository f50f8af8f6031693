// Pictures whose header claims a huge size: decoded at the thumbnail's scale
// or not at all, so that a small file cannot take the memory.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/gnome/FolderNode.h"
#include "backends/gnome/MediaProbe.h"
#include "backends/gnome/PictureDecodeLimit.h"

namespace {

namespace fs = std::filesystem;
using platform::gnome::fits_decode_limit;
using platform::gnome::PictureScaling;

struct Folder {
  fs::path path = fs::temp_directory_path() / ("vorta-huge-" + std::to_string(::getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
};

void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void put_chunk(std::ofstream& out, const char* type, const std::string& data) {
  std::string chunk;
  put_u32(chunk, static_cast<std::uint32_t>(data.size()));
  chunk += type;
  chunk += data;
  const auto* bytes = reinterpret_cast<const Bytef*>(chunk.data());
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes + 4, static_cast<uInt>(chunk.size() - 4));
  put_u32(chunk, static_cast<std::uint32_t>(crc));
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

// A black RGB picture of width x height as a PNG, compressed row by row so
// that making it takes little memory.
void write_black_png(const fs::path& path, std::uint32_t width, std::uint32_t height) {
  std::ofstream out(path, std::ios::binary);
  out.write("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put_u32(header, width);
  put_u32(header, height);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  put_chunk(out, "IHDR", header);

  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 9), Z_OK);
  const std::vector<Bytef> row(1 + std::size_t{width} * 3, 0);  // filter byte, then the pixels
  std::vector<Bytef> buffer(1 << 16);
  std::string idat;
  auto drain = [&](int flush) {
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      idat.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
    if (idat.size() > (1 << 20)) {
      put_chunk(out, "IDAT", idat);
      idat.clear();
    }
  };
  for (std::uint32_t y = 0; y < height; ++y) {
    z.next_in = const_cast<Bytef*>(row.data());
    z.avail_in = static_cast<uInt>(row.size());
    drain(Z_NO_FLUSH);
  }
  drain(Z_FINISH);
  deflateEnd(&z);
  if (!idat.empty()) put_chunk(out, "IDAT", idat);
  put_chunk(out, "IEND", "");
}

// The process's resident memory now and at its peak since the last reset, in bytes.
std::uint64_t status_bytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
  return 0;
}
bool reset_peak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.close();
  return static_cast<bool>(out);
}

TEST(HugePicture, A16000By16000PngTakesNoMoreThan50MBToThumbnail) {
  Folder folder;
  const fs::path png = folder.path / "huge.png";
  write_black_png(png, 16000, 16000);
  if (HasFatalFailure()) return;
  EXPECT_LT(fs::file_size(png), 1u << 20) << "small on the disk";

  // The size is still read from the header.
  const platform::gnome::FileLocation where{platform::gnome::FolderNode::root(folder.path.string()), {}};
  const auto size = platform::gnome::probe_image(where, png.string());
  EXPECT_EQ(size.Width, 16000u);
  EXPECT_EQ(size.Height, 16000u);

  if (!reset_peak()) GTEST_SKIP() << "the peak memory cannot be reset here";
  const std::uint64_t idle = status_bytes("VmRSS");
  const auto thumbnail = platform::gnome::make_thumbnail(where, png.string(), 190);
  const std::uint64_t peak = status_bytes("VmHWM");
  ASSERT_GT(idle, 0u);
  RecordProperty("idle_mb", static_cast<int>(idle / 1048576));
  RecordProperty("peak_mb", static_cast<int>(peak / 1048576));
  EXPECT_LT(peak, idle + 50u * 1024 * 1024)
      << "idle " << idle / 1048576 << " MB, peak " << peak / 1048576 << " MB";
  // A PNG cannot be decoded at a smaller scale: it is not decoded at all.
  EXPECT_FALSE(thumbnail.has_value());
}

TEST(HugePicture, TheLimitLetsThroughWhatDecodesWithinItAtTheThumbnailsScale) {
  constexpr std::uint64_t M = 1'000'000;
  struct Case {
    std::uint64_t width, height;
    PictureScaling scaling;
    bool fits;
  };
  const Case cases[] = {
      {6000, 6000, PictureScaling::None, true},               // 36 MP: decoded whole
      {7000, 7000, PictureScaling::None, false},              // 49 MP
      {16000, 16000, PictureScaling::None, false},            // the case above
      {16000, 16000, PictureScaling::JpegFraction, true},     // decoded at 1/8: 2000 x 2000
      {65000, 65000, PictureScaling::JpegFraction, false},    // even 1/8 is 66 MP
      {60000, 100, PictureScaling::JpegFraction, true},       // a strip: 1/8 of it is small
      {16000, 16000, PictureScaling::Vector, true},           // drawn at the thumbnail's size
      {1ull << 40, 1ull << 40, PictureScaling::None, false},  // no overflow
      {0, 100, PictureScaling::None, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fits_decode_limit(c.width, c.height, c.scaling, 190), c.fits)
        << c.width << " x " << c.height << " scaling " << static_cast<int>(c.scaling);
  }
  EXPECT_EQ(platform::gnome::kMaxDecodedPixels, 40 * M);
}

TEST(HugePicture, TheFormatOfAFileDecidesHowItCanBeDecoded) {
  Folder folder;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 400, 400);
  gdk_pixbuf_fill(pixbuf, 0x336699ff);
  const fs::path png = folder.path / "p.png", jpeg = folder.path / "p.jpg";
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, png.c_str(), "png", nullptr, nullptr));
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, jpeg.c_str(), "jpeg", nullptr, nullptr));
  g_object_unref(pixbuf);
  // With a limit of 100 x 100: the JPEG decodes at 1/8 (50 x 50) for a
  // 40-pixel thumbnail; the PNG would be decoded whole.
  EXPECT_TRUE(platform::gnome::picture_fits_decode_limit(jpeg.string(), 40, 10'000));
  EXPECT_FALSE(platform::gnome::picture_fits_decode_limit(png.string(), 40, 10'000));
  EXPECT_TRUE(platform::gnome::picture_fits_decode_limit(png.string(), 40, 160'000));
  // A file that is no picture is left to the decoder, which says why it fails.
  std::ofstream(folder.path / "n.png") << "no picture";
  EXPECT_TRUE(platform::gnome::picture_fits_decode_limit((folder.path / "n.png").string(), 40));
}

}  // namespace
