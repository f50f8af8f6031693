#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Memory for the small objects the asynchronous machinery makes and drops by
// the thousand (operation states, their producers, coroutine frames, property
// maps). Each thread keeps the blocks freed on it, by size, and hands them
// out again before it asks the heap. A block may be freed on any thread: it
// joins that thread's blocks. What a thread keeps is bounded, and returns to
// the heap when the thread ends.

namespace platform::foundation {

// The largest block served from the kept ones; larger requests go to the heap.
inline constexpr std::size_t kLargestSmallBlock = 1024;

// Memory for bytes bytes, aligned for any fundamental type.
void* allocate_small(std::size_t bytes);
// Frees memory from allocate_small(bytes), on any thread.
void deallocate_small(void* block, std::size_t bytes) noexcept;

// An allocator over the small blocks (for allocate_shared and the standard
// containers).
template <class T>
struct SmallBlockAllocator {
  using value_type = T;
  SmallBlockAllocator() = default;
  template <class U>
  SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      return std::allocator<T>().allocate(n);
    } else {
      return static_cast<T*>(allocate_small(n * sizeof(T)));
    }
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      std::allocator<T>().deallocate(p, n);
    } else {
      deallocate_small(p, n * sizeof(T));
    }
  }
  template <class U>
  friend bool operator==(const SmallBlockAllocator&, const SmallBlockAllocator<U>&) noexcept {
    return true;
  }
};

// make_shared over the small blocks: the object and its count in one block.
template <class T, class... Args>
std::shared_ptr<T> make_small_shared(Args&&... args) {
  return std::allocate_shared<T>(SmallBlockAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace platform::foundation
