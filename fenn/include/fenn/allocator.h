#pragma once
// The process-wide allocator of site data: blocks aligned to 16 bytes, freed
// by their aligned pointer. Reached as Allocator::theFennAllocator::Instance().
//
// All operations are local to this process. A failure this process alone
// detects (exhausted memory, freeing an unknown pointer) is printed by this
// process, whichever node it is.

#include "fenn/singleton.h"

#include <cstddef>

namespace Fenn {
namespace Allocator {

// Selects a memory pool; the default allocator has one pool and ignores it.
struct MemoryPoolHint {
  int pool = 0;
};

class FennDefaultAllocator {
public:
  FennDefaultAllocator() { init(); }

  // At least n bytes at a multiple of 16. On exhausted memory prints
  // "Unable to allocate memory in allocate()" and throws std::bad_alloc on, so
  // that the caller can add its own report.
  void* allocate(std::size_t n, const MemoryPoolHint& hint = MemoryPoolHint());

  // Frees a block that allocate returned; any other pointer (null included)
  // ends the job with "Pointer not found in map".
  void free(void* p);

  // Primary node only: "Dumping memory map" and one line per live block in
  // ascending order of the aligned pointer.
  void dump();

  // Number of live blocks.
  std::size_t liveBlocks() const;

  void init() {}
  void pushFunc(const char*, int) {}
  void popFunc() {}
};

using theFennAllocator = SingletonHolder<FennDefaultAllocator, CreateUsingNew, NoDestroy, SingleThreaded>;

} // namespace Allocator
} // namespace Fenn
