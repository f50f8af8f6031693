#include "platform/foundation/SmallBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace platform::foundation;

namespace {

struct Block {
  unsigned char* at;
  std::size_t bytes;
  unsigned char mark;
};

// Fills a block with its mark over every byte it asked for.
Block take(std::size_t bytes, unsigned char mark) {
  auto* p = static_cast<unsigned char*>(allocate_small(bytes));
  std::memset(p, mark, bytes);
  return {p, bytes, mark};
}

bool intact(const Block& b) {
  return std::all_of(b.at, b.at + b.bytes, [&](unsigned char c) { return c == b.mark; });
}

}  // namespace

// Blocks of every size, freed and taken again in a shuffled order: each one
// holds all the bytes it asked for, aligned, and no two live blocks overlap.
TEST(SmallBlocksTest, LiveBlocksHoldTheirBytesAndNeverOverlap) {
  std::mt19937 random(7);
  std::vector<Block> live;
  unsigned char mark = 1;
  for (int round = 0; round < 6; ++round) {
    for (std::size_t bytes :
         {std::size_t{1}, std::size_t{8}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{100},
          std::size_t{511}, kLargestSmallBlock, kLargestSmallBlock + 1, std::size_t{5000}}) {
      for (int k = 0; k < 20; ++k) {
        live.push_back(take(bytes, mark));
        mark = static_cast<unsigned char>(mark % 250 + 1);
      }
    }
    std::shuffle(live.begin(), live.end(), random);
    for (const auto& b : live) {
      ASSERT_TRUE(intact(b)) << b.bytes << " bytes overwritten by another block";
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.at) % alignof(std::max_align_t), 0u);
    }
    // Half go back; the next round takes blocks again over them.
    for (std::size_t i = live.size() / 2; i < live.size(); ++i) deallocate_small(live[i].at, live[i].bytes);
    live.resize(live.size() / 2);
  }
  for (const auto& b : live) {
    EXPECT_TRUE(intact(b));
    deallocate_small(b.at, b.bytes);
  }
}

// A block freed on another thread than the one that took it joins that
// thread's blocks; what a thread keeps goes back when it ends (the leak and
// address checkers of the sanitizer builds see the rest).
TEST(SmallBlocksTest, BlocksMayBeFreedOnAnyThread) {
  std::vector<Block> made;
  for (int i = 0; i < 200; ++i) made.push_back(take(static_cast<std::size_t>(24 + i % 300), 9));
  std::thread other([&] {
    for (const auto& b : made) deallocate_small(b.at, b.bytes);
    // This thread takes from what it was given back, and gives some to the first thread.
    made.clear();
    for (int i = 0; i < 100; ++i) made.push_back(take(static_cast<std::size_t>(24 + i % 300), 3));
  });
  other.join();
  for (const auto& b : made) {
    EXPECT_TRUE(intact(b));
    deallocate_small(b.at, b.bytes);
  }
  std::thread ending([] {
    std::vector<Block> own;
    for (int i = 0; i < 3000; ++i) own.push_back(take(64, 5));
    for (const auto& b : own) deallocate_small(b.at, b.bytes);
  });
  ending.join();
}

#if defined(__SANITIZE_ADDRESS__)
// A kept block cannot be used: a use after free still stops the process.
TEST(SmallBlocksTest, AKeptBlockIsPoisoned) {
  Block b = take(48, 1);
  deallocate_small(b.at, b.bytes);
  EXPECT_TRUE(__asan_address_is_poisoned(b.at));
  EXPECT_TRUE(__asan_address_is_poisoned(b.at + 47));
  void* again = allocate_small(48);
  EXPECT_FALSE(__asan_address_is_poisoned(again));
  deallocate_small(again, 48);
}
#endif

// The allocator serves the standard containers and shared objects.
TEST(SmallBlocksTest, ServesContainersAndSharedObjects) {
  std::vector<std::uint64_t, SmallBlockAllocator<std::uint64_t>> v;
  for (std::uint64_t i = 0; i < 1000; ++i) v.push_back(i * i);
  EXPECT_EQ(v[999], 999u * 999u);
  auto shared = make_small_shared<std::vector<int>>(3, 7);
  std::weak_ptr<std::vector<int>> watch = shared;
  EXPECT_EQ(*shared, (std::vector<int>{7, 7, 7}));
  shared.reset();
  EXPECT_TRUE(watch.expired());
}
