// Aligned blocks from the caller's allocation callbacks, each with a typed
// header in front of the aligned address, kept in one circular list per
// library copy so that a release can tell its own blocks from strangers.
#pragma once

#include <cstddef>

namespace kevo {

// Kernels load whole cache lines; every block starts on one.
constexpr std::size_t kAlignment = 64;

struct BlockHeader {
  BlockHeader* next;
  BlockHeader* prev;
  void* raw;
  void* aligned;
  std::size_t bytes;
};

class Memory {
public:
  using Alloc = void* (*)(std::size_t);
  using Release = void (*)(void*);

  Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // Null callbacks stand for malloc and free.
  void setCallbacks(Alloc alloc, Release release);

  // bytes at an address that is a multiple of kAlignment; null when the
  // callback fails or the size overflows.
  void* alignedAlloc(std::size_t bytes);
  // The same, zero-filled.
  void* alignedZero(std::size_t bytes);
  // An address not from alignedAlloc (or null) is ignored.
  void alignedFree(void* aligned);

  void* raw(std::size_t bytes) { return alloc_(bytes); }
  void rawFree(void* p) {
    if (p) {
      release_(p);
    }
  }

  template <class X> X* array(std::size_t n) { return static_cast<X*>(alignedZero(n * sizeof(X))); }

  // Blocks currently in the list (for the tests).
  std::size_t blocks() const;

private:
  Alloc alloc_;
  Release release_;
  BlockHeader head_;
};

} // namespace kevo
