/*
 * Checks the Utils helpers against exact texts, colours and byte counts. The text tests fix two
 * inputs first, the resource folder through an environment variable and the culture through a
 * scoped override, because a formatted size takes its unit from one and its separators from the
 * other. Both are undone in reverse order at scope end, so overrides can be nested within a test.
 * The free-space tests start an asynchronous query on a fake world, let that world run, and then
 * read the result or the error from the finished operation.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "backends/fake/FakeWorld.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/PlatformError.h"
#include "platform/system/Culture.h"
#include "platform/system/ResourceLoader.h"
#include "support/StorageDoubles.h"
#include "system/ScopedEnv.h"
#include "util/Utils.h"

namespace fs = std::filesystem;
namespace pf = platform::foundation;
using platform::system::Culture;
using platform::xaml::Color;
using test_env::ScopedEnv;
using vorta_scanner_free::Utils;

namespace {

struct ShippedTexts : ::testing::Test {
  // Pins the variable even when ctest did not set it. It outlives the locals of a test body, so a
  // nested ScopedEnv on the same name restores this folder and not an unset variable.
  ScopedEnv env{"VORTA_RESOURCE_DIR", test_env::shipped_resource_dir()};
};

struct SizeCase {
  std::uint64_t bytes;
  const char* invariant;  // with the en-US texts
  const char* german;     // de-DE, with the de-DE texts
};

// The unit is picked from the byte count before rounding: 1048575 is still below 1024 * 1024, so
// it stays in KB, and 1023.999 rounds up to 1,024.00. The last row divides to 17179869184 but
// shows 17,179,870,000, so the expected text carries seven significant digits.
const SizeCase kSizes[] = {
    {0, "0 bytes", "0 Bytes"},
    {1, "1 bytes", "1 Bytes"},
    {1023, "1,023 bytes", "1.023 Bytes"},
    {1024, "1.00 KB", "1,00 KB"},
    {1152, "1.13 KB", "1,13 KB"},  // exactly 1.125: the half goes up
    {1048575, "1,024.00 KB", "1.024,00 KB"},
    {1048576, "1.00 MB", "1,00 MB"},
    {1073741823, "1,024.00 MB", "1.024,00 MB"},
    {1073741824, "1.00 GB", "1,00 GB"},
    {123456789012ULL, "114.98 GB", "114,98 GB"},
    {1099511627776ULL, "1,024.00 GB", "1.024,00 GB"},  // one tebibyte: no larger unit
    {UINT64_MAX, "17,179,870,000.00 GB", "17.179.870.000,00 GB"},
};

TEST_F(ShippedTexts, SizeToStringInTheInvariantCulture) {
  Culture::ScopedOverride culture(Culture::Invariant());
  for (const auto& c : kSizes) EXPECT_EQ(Utils::sizeToString(c.bytes), c.invariant) << c.bytes;
}

TEST_F(ShippedTexts, SizeToStringInGerman) {
  Culture::ScopedOverride culture("de-DE");
  for (const auto& c : kSizes) EXPECT_EQ(Utils::sizeToString(c.bytes), c.german) << c.bytes;
}

TEST_F(ShippedTexts, SizeTextsFollowEachChangeOfTheCultureAndTheResources) {
  // The second round goes from German back to English, so a text or format kept from an earlier
  // culture would show.
  for (int round = 0; round < 2; ++round) {
    {
      Culture::ScopedOverride en("en-US");
      EXPECT_EQ(Utils::sizeToString(1023), "1,023 bytes");
      EXPECT_EQ(Utils::sizeToString(2048), "2.00 KB");
    }
    {
      Culture::ScopedOverride de("de-DE");
      EXPECT_EQ(Utils::sizeToString(1023), "1.023 Bytes");
      EXPECT_EQ(Utils::sizeToString(3 * 1048576), "3,00 MB");
    }
  }
  Culture::ScopedOverride en("en-US");
  {
    // With the folder gone the unit text is empty, while the number keeps its en-US grouping and
    // the blank before the unit stays. Closing the scope restores the shipped folder, so the unit
    // must be found again.
    ScopedEnv gone("VORTA_RESOURCE_DIR", "/nonexistent/vorta-resources");
    EXPECT_EQ(Utils::sizeToString(1023), "1,023 ");
  }
  EXPECT_EQ(Utils::sizeToString(1023), "1,023 bytes");
}

TEST_F(ShippedTexts, SizeToShortStringHasPowersOfTenThresholdsAndNoUnit) {
  Culture::ScopedOverride culture(Culture::Invariant());
  // The thresholds are decimal but the divisors are powers of 1024, so a value can fall below one:
  // 1000 / 1024 gives 0.98, and 1000000 / 1048576 gives 0.95.
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0"},          {999, "999"},          {1000, "0.98"},       {999999, "976.56"},
      {1000000, "0.95"}, {999999999, "953.67"}, {1000000000, "0.93"}, {1099511627776ULL, "1,024.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::sizeToShortString(c.bytes), c.text) << c.bytes;
  Culture::ScopedOverride de("de-DE");
  EXPECT_EQ(Utils::sizeToShortString(999999), "976,56");
}

TEST_F(ShippedTexts, LocalizeFindsTheUserLanguage) {
  {
    Culture::ScopedOverride culture("en-US");
    EXPECT_EQ(Utils::localize("s_files"), "files");
  }
  Culture::ScopedOverride culture("de-DE");
  EXPECT_EQ(Utils::localize("s_files"), "Dateien");
  EXPECT_EQ(Utils::localize("s_no_such_key"), "");
}

struct BrokenResources : ::testing::Test {
  fs::path dir;
  BrokenResources() {
    // mkdtemp writes the unique name over the six X characters in place, so it needs a writable
    // string and not a literal.
    std::string pattern = (fs::temp_directory_path() / "vorta-utils-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  ~BrokenResources() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

TEST_F(BrokenResources, MissingResourcesGiveEmptyTextsAndASizeWithATrailingBlank) {
  ScopedEnv env("VORTA_RESOURCE_DIR", (dir / "missing").c_str());
  Culture::ScopedOverride culture(Culture::Invariant());
  EXPECT_EQ(Utils::localize("s_b"), "");
  EXPECT_EQ(Utils::sizeToString(2048), "2.00 ");
  EXPECT_EQ(Utils::sizeToString(12), "12 ");
}

TEST_F(BrokenResources, AMalformedFileGivesEmptyTexts) {
  fs::create_directories(dir / "Strings" / "en-US");
  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // first lookup. The root element is left open; the complete s_b entry inside it must not be used
  // either.
  std::ofstream(dir / "Strings" / "en-US" / "Resources.resw")
      << "<root><data name=\"s_b\"><value>bytes</value>";
  ScopedEnv env("VORTA_RESOURCE_DIR", dir.c_str());
  Culture::ScopedOverride culture(Culture::Invariant());
  EXPECT_EQ(Utils::localize("s_b"), "");
  EXPECT_EQ(Utils::sizeToString(0), "0 ");
}

TEST(GetSolidColorBrush, ReadsFourHexadecimalBytes) {
  // Two digits make one byte, in the order alpha, red, green, blue: ff, 10, a0, Cb become 255, 16,
  // 160, 203.
  struct Case {
    const char* text;
    Color color;
  } cases[] = {
      {"#FF102030", Color::FromArgb(255, 16, 32, 48)},
      {"FF102030", Color::FromArgb(255, 16, 32, 48)},
      {"#ff10a0Cb", Color::FromArgb(255, 16, 160, 203)},
      {"#FF#10#20#30", Color::FromArgb(255, 16, 32, 48)},  // every "#" goes, not only the first
      {"#00000000xyz", Color::FromArgb(0, 0, 0, 0)},       // characters after the eighth are ignored
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::GetSolidColorBrush(c.text), c.color) << c.text;
}

TEST(GetSolidColorBrush, MalformedTextsAreErrors) {
  // Once each "#" is dropped, the first four have fewer than eight digits. The last three have
  // eight characters, but with a letter outside the hexadecimal range, a blank or a minus sign,
  // which a lenient number parser could accept.
  for (const char* text : {"", "#", "#FF10203", "########", "#GG102030", "#FF10 030", "#FF-10203"}) {
    EXPECT_THROW(Utils::GetSolidColorBrush(text), std::invalid_argument) << text;
  }
}

TEST(IsMobile, IsFalseOnThisPlatform) {
  EXPECT_FALSE(Utils::IsMobile());
}

// GetFreeSpace on a folder of the fake world.
struct FreeSpace : ::testing::Test {
  platform::fake::FakeWorld world;
  // Refers to a node reached through world, so world has to be declared first.
  platform::fake::FakeStorageNode& data = world.storage().folder("/data");

  // Starts the query on /data, lets the world answer and returns the finished
  // operation.
  pf::IAsyncOperation<std::uint64_t> run() {
    // Only for queries that really wait: the operation must be pending until world.run() answers.
    // A failed operation counts as done too, and its error comes out of get().
    auto op = Utils::GetFreeSpace(world.storage().storage_folder("/data"));
    EXPECT_FALSE(op.done()) << "GetFreeSpace returns at its first wait";
    world.run();
    EXPECT_TRUE(op.done());
    return op;
  }
};

TEST_F(FreeSpace, CompletesWithTheFreeBytesAskingForOneProperty) {
  data.with_free_space(123456789012345ULL);
  EXPECT_EQ(run().get(), 123456789012345ULL);
  const auto asked = world.log().calls(platform::fake::FakeWorldCall::Kind::RetrieveProperties);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].detail, "System.FreeSpace");
}

TEST_F(FreeSpace, NoMapGivesZero) {
  // A null property map is an answer of zero bytes, unlike a map without the entry, which is an
  // error.
  data.fail(platform::fake::FakeStorageFault::FreeSpaceNullMap);
  EXPECT_EQ(run().get(), 0u);
}

TEST_F(FreeSpace, AMissingEntryAnEmptyValueOrAnotherTypeFail) {
  data.fail(platform::fake::FakeStorageFault::FreeSpaceMissing);
  EXPECT_THROW(run().get(), pf::PlatformError);
  // The missing-entry fault has to go first, or the loop below would fail for that reason and not
  // for the value's type.
  data.faults.clear();
  for (pf::PropertyValue wrong : {pf::PropertyValue(std::monostate{}), pf::PropertyValue(std::int64_t{5}),
                                  pf::PropertyValue(std::string("5"))}) {
    data.free_space_value = wrong;
    EXPECT_THROW(run().get(), pf::PlatformError);
  }
}

TEST_F(FreeSpace, APlatformErrorReachesTheCaller) {
  data.fail(platform::fake::FakeStorageFault::FreeSpaceRead, pf::ErrorCode::AccessDenied);
  auto op = run();
  try {
    op.get();
    FAIL() << "expected the platform's error";
  } catch (const pf::PlatformError& e) {
    EXPECT_EQ(e.code(), pf::ErrorCode::AccessDenied);
  }
}

TEST_F(FreeSpace, AFolderWithoutAPropertyStoreFailsTheOperation) {
  auto bare = std::make_shared<test_doubles::Folder>("bare");
  auto op = Utils::GetFreeSpace(bare);
  // Without a property store there is nothing to wait for, so the operation is finished without
  // the world running, and run() would not fit here. The error is still held for get() and not
  // thrown by the call.
  ASSERT_TRUE(op.done());
  EXPECT_THROW(op.get(), pf::PlatformError);
  auto none = Utils::GetFreeSpace(nullptr);
  EXPECT_THROW(none.get(), pf::PlatformError);
}

}  // namespace
