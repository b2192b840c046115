#include "fenn/allocator.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace Fenn {
namespace Allocator {

namespace {

constexpr std::size_t alignment = 16;

struct Block {
  unsigned char* raw;
  std::size_t bytes;  // as requested
};

// Aligned pointer -> raw block. Never destroyed before the allocator, which
// lives until the process ends.
std::map<unsigned char*, Block>& alignmentMap() {
  static auto* m = new std::map<unsigned char*, Block>;
  return *m;
}

// Freed large blocks kept for the next request of the same size: the
// temporaries of expressions and shifts come and go at the same few sizes,
// and a fresh block of that size costs a page fault per page. Bounded in
// count and bytes; dropped whole when memory runs out.
constexpr std::size_t cache_min_bytes = std::size_t(1) << 20;
constexpr std::size_t cache_max_bytes = std::size_t(1) << 30;
constexpr std::size_t cache_max_blocks = 16;

struct Cached {
  unsigned char* aligned;
  Block block;
};

std::vector<Cached>& cache() {
  static auto* c = new std::vector<Cached>;
  return *c;
}
std::size_t cached_bytes = 0;

void dropCache() {
  for (const Cached& c : cache()) {
    delete[] c.block.raw;
  }
  cache().clear();
  cached_bytes = 0;
}

unsigned char* takeCached(std::size_t n) {
  auto& c = cache();
  for (std::size_t k = c.size(); k-- > 0;) {
    if (c[k].block.bytes == n) {
      unsigned char* aligned = c[k].aligned;
      alignmentMap().emplace(aligned, c[k].block);
      cached_bytes -= n;
      c.erase(c.begin() + static_cast<std::ptrdiff_t>(k));
      return aligned;
    }
  }
  return nullptr;
}

// Keeps a freed block when it is worth keeping; true when kept.
bool keep(unsigned char* aligned, const Block& b) {
  if (b.bytes < cache_min_bytes || b.bytes > cache_max_bytes) {
    return false;
  }
  auto& c = cache();
  while (!c.empty() && (c.size() >= cache_max_blocks || cached_bytes + b.bytes > cache_max_bytes)) {
    cached_bytes -= c.front().block.bytes;
    delete[] c.front().block.raw;
    c.erase(c.begin());
  }
  c.push_back({aligned, b});
  cached_bytes += b.bytes;
  return true;
}

// Whole fields are touched page by page on first use; large pages cut the
// faults by a factor 512. Only advice: the kernel may decline.
void adviseHugePages(unsigned char* raw, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::size_t huge = std::size_t(2) << 20;
  if (bytes < 2 * huge) {
    return;
  }
  const auto a = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t begin = (a + huge - 1) / huge * huge;
  const std::uintptr_t end = (a + bytes) / huge * huge;
  if (end > begin) {
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
#else
  (void)raw;
  (void)bytes;
#endif
}

} // namespace

void* FennDefaultAllocator::allocate(std::size_t n, const MemoryPoolHint&) {
  if (unsigned char* reused = takeCached(n)) {
    return reused;
  }
  unsigned char* raw = nullptr;
  try {
    if (n > std::numeric_limits<std::size_t>::max() - alignment) {
      throw std::bad_alloc();
    }
    try {
      raw = new unsigned char[n + alignment];
    } catch (std::bad_alloc&) {
      if (cache().empty()) {
        throw;
      }
      dropCache();
      raw = new unsigned char[n + alignment];
    }
  } catch (std::bad_alloc&) {
    // This node alone knows why; it must say so before the job ends.
    std::cerr << "Unable to allocate memory in allocate()" << std::endl;
    throw;
  }
  const auto addr = reinterpret_cast<std::uintptr_t>(raw);
  unsigned char* aligned = raw + ((alignment - addr % alignment) % alignment);
  adviseHugePages(raw, n + alignment);
  if (!alignmentMap().emplace(aligned, Block{raw, n}).second) {
    std::cerr << "Failed to insert (unaligned,aligned) pair into map" << std::endl;
    Fenn_abort(1);
  }
  return aligned;
}

void FennDefaultAllocator::free(void* p) {
  auto& m = alignmentMap();
  auto it = m.find(static_cast<unsigned char*>(p));
  if (it == m.end()) {
    std::cerr << "Pointer not found in map" << std::endl;
    Fenn_abort(1);
  }
  const Block b = it->second;
  unsigned char* aligned = it->first;
  m.erase(it);
  if (!keep(aligned, b)) {
    delete[] b.raw;
  }
}

void FennDefaultAllocator::dump() {
  if (!Layout::primaryNode()) {
    return;
  }
  FennIO::cout << "Dumping memory map" << std::endl;
  for (const auto& [aligned, block] : alignmentMap()) {
    std::printf("mem= 0x%" PRIxPTR "  unaligned= 0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(aligned),
                reinterpret_cast<std::uintptr_t>(block.raw));
  }
  std::fflush(stdout);
}

std::size_t FennDefaultAllocator::liveBlocks() const { return alignmentMap().size(); }

} // namespace Allocator
} // namespace Fenn
