/*
 * Checks that two file items compare by their sizes and then by at most the first 1,024 bytes of
 * their files, and that these bytes are kept on each item for later comparisons. HeaderCompare
 * works over the fake world: a comparison queues its reads, world.run() carries them out, and the
 * world's log shows which files were opened. HeaderRead goes below the comparison and hands the
 * loader streams of its own, so each load is complete when the call returns and the stream can be
 * examined afterwards.
 */
#include <memory>
#include <string>
#include <vector>

#include "DetailsSupport.h"

using namespace details_test;
using platform::fake::FakeStorageFault;
using Kind = platform::fake::FakeWorldCall::Kind;

namespace {

// Builds a repeatable pattern: each byte is the seed plus seven times its index, cut to eight
// bits, so n = 3 gives 1, 8, 15. Another seed changes the bytes from the first one on, which makes
// two patterns of equal length compare unequal.
std::vector<std::uint8_t> bytes_of(std::size_t n, std::uint8_t seed = 1) {
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 7);
  return out;
}

struct HeaderCompare : DetailsTest {
  // A file item over a fake file with these bytes; its size is the file's.
  vortaItemPtr item_with(const std::string& path, std::vector<std::uint8_t> content) {
    // The size is taken before the content is moved into the fake file, because the moved-from
    // vector no longer tells it.
    const auto size = content.size();
    world.storage().file(path).with_content(std::move(content));
    auto item = file_item(path);
    item->size(size);
    return item;
  }
  // Counts the logged attempts to open this path. An attempt that the storage refuses counts as
  // well: the failure test below expects 2 after one failed and one good try.
  std::size_t opened(const std::string& path) {
    std::size_t n = 0;
    for (const auto& call : world.log().calls(Kind::OpenRead)) n += call.path == path ? 1 : 0;
    return n;
  }
  // Runs the world until the comparison has completed; rethrows its failure.
  bool outcome(pf::IAsyncOperation<bool> op) {
    world.run();
    EXPECT_TRUE(op.done());
    return op.get();
  }
};

TEST_F(HeaderCompare, OnlyTheFirst1024BytesAreCompared) {
  struct Case {
    const char* what;
    std::size_t size;
    // Index 1023 is the last byte inside the header and 1024 the first one outside it, so the
    // cases at these two positions fix the limit from both sides.
    std::ptrdiff_t differ_at;  // -1: identical
    bool equal;
  } cases[] = {
      {"identical small files", 500, -1, true},
      {"small files differing in the last byte", 500, 499, false},
      {"1,024 bytes differing in the last", 1024, 1023, false},
      {"large files differing only after the header", 5000, 1024, true},
      {"large files differing at the end", 5000, 4999, true},
      {"large files differing inside the header", 5000, 1000, false},
      {"one byte each, different", 1, 0, false},
  };
  // The counter gives each case its own pair of paths, such as /data/c0a and /data/c0b, so no case
  // meets the content of an earlier one.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto a_bytes = bytes_of(c.size);
    auto b_bytes = a_bytes;
    // Flipping all eight bits makes the byte differ whatever its value was.
    if (c.differ_at >= 0) b_bytes[static_cast<std::size_t>(c.differ_at)] ^= 0xFF;
    const std::string stem = "/data/c" + std::to_string(n++);
    auto a = item_with(stem + "a", a_bytes);
    auto b = item_with(stem + "b", b_bytes);
    EXPECT_EQ(outcome(a->compareTo(b)), c.equal);
    // The header is the whole file when that is shorter: 500 bytes for a size of 500, but 1,024
    // for a size of 5,000.
    const std::size_t header = std::min<std::size_t>(c.size, 1024);
    ASSERT_NE(a->getHeader(), nullptr);
    ASSERT_NE(b->getHeader(), nullptr);
    EXPECT_EQ(*a->getHeader(), std::vector<std::uint8_t>(a_bytes.begin(), a_bytes.begin() + header));
    EXPECT_EQ(b->getHeader()->size(), header);
  }
  EXPECT_EQ(world.storage().open_streams(), 0);
}

TEST_F(HeaderCompare, ZeroAndDifferentSizesCompleteAtOnceWithoutReading) {
  struct Case {
    std::uint64_t a, b;
  } cases[] = {{0, 0}, {0, 10}, {10, 0}, {10, 20}, {20, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
    // Both files hold the same 30 bytes, and the sizes are then set on the items alone. The false
    // result must therefore come from the items' sizes and not from the content. Two sizes of zero
    // also give false: empty files do not count as equal.
    auto a = item_with("/data/a", bytes_of(30));
    auto b = item_with("/data/b", bytes_of(30));
    a->size(c.a);
    b->size(c.b);
    auto op = a->compareTo(b);
    EXPECT_TRUE(op.done());
    EXPECT_FALSE(op.get());
    // The result was already there before this run. Running the world now gives any read queued by
    // mistake the chance to appear in the log checked at the end.
    world.run();
    EXPECT_EQ(a->getHeader(), nullptr);
    EXPECT_EQ(b->getHeader(), nullptr);
  }
  EXPECT_EQ(world.log().count(Kind::OpenRead), 0u);
}

TEST_F(HeaderCompare, AHeaderIsReadOnceAndKeptEvenWhenTheFileChanges) {
  auto a = item_with("/data/a", bytes_of(100));
  auto b = item_with("/data/b", bytes_of(100));
  EXPECT_EQ(a->getHeader(), nullptr);  // nothing before the first comparison
  EXPECT_TRUE(outcome(a->compareTo(b)));
  const auto kept = a->getHeader();
  ASSERT_NE(kept, nullptr);

  // The new content starts with 9 where the kept header starts with 1, so a second read of this
  // file would turn the next two comparisons false.
  node("/data/a").with_content(bytes_of(100, 9));  // changed on disk: not seen
  EXPECT_TRUE(outcome(a->compareTo(b)));
  EXPECT_TRUE(outcome(b->compareTo(a)));
  EXPECT_EQ(a->getHeader(), kept);  // the same array, not a copy or a new read
  EXPECT_EQ(opened("/data/a"), 1u);
  EXPECT_EQ(opened("/data/b"), 1u);

  // This file holds the same bytes that /data/a holds by now. The comparison still fails, because
  // a is judged by the header it kept from its first read.
  auto c = item_with("/data/c", bytes_of(100, 9));
  EXPECT_FALSE(outcome(a->compareTo(c)));
  EXPECT_EQ(opened("/data/a"), 1u);
  EXPECT_EQ(opened("/data/c"), 1u);
}

// With one item on both sides, the first load stores the header and the second finds it, hence a
// single open. An empty file is unequal even to itself, since the rule for size zero is applied
// before anything is read.
TEST_F(HeaderCompare, AnItemEqualsItselfWhenItIsANonEmptyFile) {
  auto a = item_with("/data/a", bytes_of(10));
  EXPECT_TRUE(outcome(a->compareTo(a)));
  EXPECT_EQ(opened("/data/a"), 1u);
  auto empty = item_with("/data/empty", {});
  EXPECT_FALSE(outcome(empty->compareTo(empty)));
  EXPECT_EQ(opened("/data/empty"), 0u);
}

TEST_F(HeaderCompare, AFailedReadLeavesNoHeaderAndIsTriedAgain) {
  struct Case {
    const char* what;
    FakeStorageFault fault;
    bool on_first;  // the fault is on the item that compares
  } cases[] = {
      {"open fails, first item", FakeStorageFault::OpenRead, true},
      {"read fails, first item", FakeStorageFault::StreamRead, true},
      {"open fails, second item", FakeStorageFault::OpenRead, false},
      {"read fails, second item", FakeStorageFault::StreamRead, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stem = "/data/f" + std::to_string(n++);
    auto a = item_with(stem + "a", bytes_of(64));
    auto b = item_with(stem + "b", bytes_of(64));
    const auto& broken = c.on_first ? a : b;
    const auto& sound = c.on_first ? b : a;
    const std::string broken_path = broken->storageFile->Path();
    node(broken_path).fail(c.fault);

    auto op = a->compareTo(b);
    world.run();
    ASSERT_TRUE(op.done());
    EXPECT_THROW(op.get(), pf::PlatformError);
    EXPECT_EQ(broken->getHeader(), nullptr);
    // The first item is read first: a failure there reads nothing more.
    EXPECT_EQ(sound->getHeader() != nullptr, !c.on_first);
    EXPECT_EQ(world.storage().open_streams(), 0);

    // Once the fault is lifted the same items must succeed, which shows that a failed load leaves
    // nothing behind that blocks a new one. The broken file is then opened twice. The sound one is
    // opened once: either in this second round, or in the first round with its header kept.
    node(broken_path).heal(c.fault);
    EXPECT_TRUE(outcome(a->compareTo(b)));
    EXPECT_NE(broken->getHeader(), nullptr);
    EXPECT_EQ(opened(broken_path), 2u);
    EXPECT_EQ(opened(sound->storageFile->Path()), 1u);
  }
  EXPECT_TRUE(failures.messages.empty());  // failures go to the caller, not to the hook
}

TEST_F(HeaderCompare, AnItemWithoutAFileHasNoHeaderToCompare) {
  auto file = item_with("/data/a", bytes_of(10));
  auto pseudo = std::make_shared<vortaItem>();
  // The size matches the file's ten bytes, so the comparison passes the size check and gets as far
  // as asking for a header.
  pseudo->size(10);
  // In the first round the file's header is read before the pseudo item fails, and it stays on the
  // item. The second round fails at the pseudo item straight away, so one open is the total for
  // both.
  for (const auto& [first, second] : {std::pair{file, pseudo}, std::pair{pseudo, file}}) {
    auto op = first->compareTo(second);
    world.run();
    ASSERT_TRUE(op.done());
    EXPECT_THROW(op.get(), pf::PlatformError);
    EXPECT_EQ(pseudo->getHeader(), nullptr);
  }
  EXPECT_NE(file->getHeader(), nullptr);
  EXPECT_EQ(opened("/data/a"), 1u);
}

// A load does not join a read that is already under way: whoever finds no stored header opens the
// file anew. Here that costs three opens instead of two, and both comparisons still get the right
// answer.
TEST_F(HeaderCompare, OverlappingComparisonsMayReadAFileTwiceAndBothComplete) {
  auto a = item_with("/data/a", bytes_of(50));
  auto b = item_with("/data/b", bytes_of(50));
  auto first = a->compareTo(b);
  auto second = b->compareTo(a);
  world.run();
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  // a's header arrives first, so the second comparison finds it; the first
  // comparison asks for b while b's own read is still under way.
  EXPECT_EQ(opened("/data/a"), 1u);
  EXPECT_EQ(opened("/data/b"), 2u);
  EXPECT_EQ(b->getHeader()->size(), 50u);
  EXPECT_EQ(world.storage().open_streams(), 0);
}

// ---- the reader over the stream ----

struct HeaderRead : DetailsTest {
  // Must stay declared before the item, whose initializer below already uses this file.
  std::shared_ptr<StreamFile> file = std::make_shared<StreamFile>();
  vortaItemPtr item = [this] {
    auto it = std::make_shared<vortaItem>();
    it->storageFile = file;
    return it;
  }();
  // Adds a stream for the file's next open and returns it as well, so that a test can look at its
  // counters after the load has let go of it.
  std::shared_ptr<TrackedStream> give(std::vector<std::uint8_t> bytes) {
    auto stream = std::make_shared<TrackedStream>(std::move(bytes), "");
    file->streams.push_back(stream);
    return stream;
  }
};

// A new item in each round makes sure no header is stored yet. A stream of size 0 still yields a
// header, an empty one that is not null: the rule that empty files are unequal belongs to the
// comparison, not to this loader.
TEST_F(HeaderRead, LoadsOnlyTheHeaderBytesAndReleasesTheStream) {
  struct Case {
    std::size_t size, read;
  } cases[] = {{5000, 1024}, {1024, 1024}, {1023, 1023}, {10, 10}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    item = std::make_shared<vortaItem>();
    item->storageFile = file;
    auto stream = give(bytes_of(c.size));
    auto op = item->loadFileHeader();
    ASSERT_TRUE(op.done());
    op.get();
    EXPECT_EQ(stream->bytes_read, c.read);
    EXPECT_TRUE(stream->closed);
    ASSERT_NE(item->getHeader(), nullptr);
    EXPECT_EQ(item->getHeader()->size(), c.read);
  }
}

TEST_F(HeaderRead, AStreamShorterThanItsSizeFailsAndIsReleased) {
  auto stream = give(bytes_of(100));
  // The loader expects 1,024 bytes from a size of 2,000, but the stream ends after 100. It must
  // throw, since a short header kept on the item would decide later comparisons.
  stream->claimed_size = 2000;  // the file shrank after it was opened
  auto op = item->ensureHeaderLoaded();
  ASSERT_TRUE(op.done());
  EXPECT_THROW(op.get(), pf::PlatformError);
  EXPECT_EQ(item->getHeader(), nullptr);
  EXPECT_TRUE(stream->closed);

  auto again = give(bytes_of(100));
  item->ensureHeaderLoaded().get();
  ASSERT_NE(item->getHeader(), nullptr);
  EXPECT_EQ(item->getHeader()->size(), 100u);
  EXPECT_TRUE(again->closed);
}

TEST_F(HeaderRead, ALoadedHeaderIsNotLoadedAgain) {
  give(bytes_of(10));
  item->ensureHeaderLoaded().get();
  const auto header = item->getHeader();
  // A second load would take this stream, whose bytes start at 5 instead of 1. Its read count of
  // zero shows that the stored header ended the call early.
  auto unused = give(bytes_of(10, 5));
  auto op = item->ensureHeaderLoaded();
  EXPECT_TRUE(op.done());
  EXPECT_EQ(item->getHeader(), header);
  EXPECT_EQ(unused->reads, 0);
}

}  // namespace
