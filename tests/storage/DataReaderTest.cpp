/*
 * Checks how the first bytes of a stored file are read: the file is opened as a stream, a
 * DataReader loads part of it into a buffer, and ReadBytes copies from that buffer. One coroutine
 * takes this path in a single go, while other tests drive the reader by hand. Requests finish only
 * when the fake world runs, so a test starts an operation, calls world.run() and then takes the
 * result. The count of open streams shows that a stream is released after success, closing or
 * destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/fake/FakeWorld.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/DataReader.h"

using namespace platform::foundation;
using namespace platform::storage;
using platform::fake::FakeStorageFault;
using platform::fake::FakeWorld;

namespace {

// Reads a file's first bytes, at most limit of them, as the header
// comparison does; the reader and the stream are released in every case.
IAsyncOperation<std::vector<std::uint8_t>> read_header(StorageFilePtr file, std::uint32_t limit) {
  auto stream = co_await file->OpenReadAsync();
  // The minimum is taken in 64 bits before narrowing. Cast first, a size of 4 GiB + 5 would wrap
  // to 5.
  const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(stream->Size(), limit));
  DataReader reader(stream);
  // ReadBytes takes only what is loaded, so the load has to finish first. As n is never above the
  // stream's size, all n bytes are then there.
  co_await reader.LoadAsync(n);
  std::vector<std::uint8_t> bytes(n);
  reader.ReadBytes(bytes);
  co_return bytes;
}

struct DataReaderTest : ::testing::Test {
  FakeWorld world;
  StorageFilePtr file(const std::string& name, std::string content) {
    world.storage().folder("/d").add_file(name).with_content(content);
    return world.storage().storage_file("/d/" + name);
  }
  // The world has to run before get, since opening completes only then.
  IRandomAccessStreamPtr open(const StorageFilePtr& f) {
    auto op = f->OpenReadAsync();
    world.run();
    return op.get();
  }
};

}  // namespace

TEST_F(DataReaderTest, ReadsAFilesHeader) {
  struct Case {
    std::size_t size;
    std::uint32_t limit;
    std::size_t expected;
  };
  // Longer than the limit, shorter, empty, and exactly at the limit.
  for (const Case c : {Case{2000, 1024, 1024}, Case{5, 1024, 5}, Case{0, 1024, 0}, Case{1024, 1024, 1024}}) {
    SCOPED_TRACE(c.size);
    std::string content;
    // The letters cycle, so bytes taken from a wrong offset would differ.
    for (std::size_t i = 0; i < c.size; ++i) content += static_cast<char>('a' + i % 26);
    auto op = read_header(file("f" + std::to_string(c.size), content), c.limit);
    world.run();
    ASSERT_TRUE(op.done());
    const auto bytes = op.get();
    EXPECT_EQ(bytes.size(), c.expected);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content.substr(0, c.expected));
    EXPECT_EQ(world.storage().open_streams(), 0) << "the stream is closed with the reader";
  }
}

TEST_F(DataReaderTest, FilesWithoutContentServeTheirSizeInPatternBytes) {
  world.storage().file("/d/big", 5000);
  auto op = read_header(world.storage().storage_file("/d/big"), 1024);
  world.run();
  const auto bytes = op.get();
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(bytes[0], 0);
  // 300 % 251 is 49: the pattern starts again after 251 bytes.
  EXPECT_EQ(bytes[300], 300 % 251);
}

TEST_F(DataReaderTest, LoadsUpToTheEndAndHandsOutWhatIsLoaded) {
  DataReader reader(open(file("short", "hello")));
  auto load = reader.LoadAsync(10);
  // Thrown by the call itself, not stored in an operation, and the load already running is
  // unharmed.
  EXPECT_THROW(reader.LoadAsync(1), PlatformError) << "one load at a time";
  world.run();
  EXPECT_EQ(load.get(), 5u) << "the end of the stream ends the load";
  EXPECT_EQ(reader.UnconsumedBufferLength(), 5u);

  std::vector<std::uint8_t> too_many(6);
  EXPECT_THROW(reader.ReadBytes(too_many), PlatformError);
  EXPECT_EQ(reader.UnconsumedBufferLength(), 5u) << "a refused read consumes nothing";
  // Two reads in a row continue where the last one stopped: "hel", then "lo".
  std::vector<std::uint8_t> three(3), two(2);
  reader.ReadBytes(three);
  reader.ReadBytes(two);
  EXPECT_EQ(std::string(three.begin(), three.end()) + std::string(two.begin(), two.end()), "hello");
  EXPECT_EQ(reader.UnconsumedBufferLength(), 0u);

  reader.Close();
  EXPECT_EQ(world.storage().open_streams(), 0);
  EXPECT_THROW(reader.LoadAsync(1), PlatformError);
  EXPECT_THROW(reader.ReadBytes(three), PlatformError);
}

TEST_F(DataReaderTest, AStreamFailureFailsTheLoad) {
  auto f = file("bad", "abc");
  // This fault leaves opening intact, so the error first appears in the result of the load.
  world.storage().node("/d/bad").fail(FakeStorageFault::StreamRead);
  DataReader reader(open(f));
  auto load = reader.LoadAsync(3);
  world.run();
  try {
    load.get();
    ADD_FAILURE();
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("/d/bad"), std::string::npos) << e.what();
  }
}

TEST_F(DataReaderTest, ClosingDuringALoadFailsItAndReleasesTheStream) {
  auto reader = std::make_unique<DataReader>(open(file("f", "abcdef")));
  auto load = reader->LoadAsync(6);
  EXPECT_EQ(world.storage().open_streams(), 1);
  reader.reset();  // destroyed while the load waits
  EXPECT_EQ(world.storage().open_streams(), 0);
  // The load must still complete, with an error, so that its waiter is not left hanging.
  world.run();
  ASSERT_TRUE(load.done());
  EXPECT_THROW(load.get(), PlatformError);
}

TEST(DataReaderArguments, NeedsAStream) {
  EXPECT_THROW(DataReader(nullptr), PlatformError);
}
