#include "platform/foundation/SmallBlocks.h"

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is poisoned: a use of an object after it was freed still
// stops the process.
#define VORTA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VORTA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define VORTA_POISON(p, n) ((void)(p), (void)(n))
#define VORTA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform::foundation {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kLargestSmallBlock / kGrain;
// What a thread keeps of one size, in bytes (at least a few blocks).
constexpr std::size_t kKeptBytes = 32 * 1024;
constexpr std::size_t kFewestKept = 8;

struct FreeBlock {
  FreeBlock* next;
};

// The blocks one thread keeps. Trivially destructible, so no access needs a
// guard; Release hands them back when the thread ends.
struct Kept {
  FreeBlock* head[kClasses];
  std::uint32_t count[kClasses];
  bool registered;
  bool gone;  // the thread is ending: blocks go straight to the heap
};
thread_local Kept kept{};

struct Release {
  Release() = default;
  Release(const Release&) = delete;
  Release& operator=(const Release&) = delete;
  ~Release() {
    kept.gone = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
      const std::size_t bytes = (c + 1) * kGrain;
      while (FreeBlock* b = kept.head[c]) {
        VORTA_UNPOISON(b, bytes);
        kept.head[c] = b->next;
        ::operator delete(static_cast<void*>(b), bytes);
      }
      kept.count[c] = 0;
    }
  }
  void arm() {}
};
thread_local Release release;

constexpr std::size_t class_of(std::size_t bytes) {
  return (bytes + kGrain - 1) / kGrain - 1;
}
constexpr std::size_t most_kept(std::size_t c) {
  const std::size_t by_bytes = kKeptBytes / ((c + 1) * kGrain);
  return by_bytes > kFewestKept ? by_bytes : kFewestKept;
}

}  // namespace

void* allocate_small(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (bytes > kLargestSmallBlock) return ::operator new(bytes);
  const std::size_t c = class_of(bytes);
  const std::size_t rounded = (c + 1) * kGrain;
  if (FreeBlock* b = kept.head[c]) {
    VORTA_UNPOISON(b, rounded);
    kept.head[c] = b->next;
    --kept.count[c];
    return b;
  }
  return ::operator new(rounded);
}

void deallocate_small(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes == 0) bytes = 1;
  if (bytes > kLargestSmallBlock) {
    ::operator delete(block, bytes);
    return;
  }
  const std::size_t c = class_of(bytes);
  const std::size_t rounded = (c + 1) * kGrain;
  if (kept.gone || kept.count[c] >= most_kept(c)) {
    ::operator delete(block, rounded);
    return;
  }
  if (!kept.registered) {
    kept.registered = true;
    release.arm();  // the thread's first kept block: hand them back when it ends
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = kept.head[c];
  kept.head[c] = b;
  ++kept.count[c];
  VORTA_POISON(b, rounded);
}

}  // namespace platform::foundation
