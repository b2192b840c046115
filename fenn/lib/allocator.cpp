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

namespace Fenn {
namespace Allocator {

namespace {

constexpr std::size_t alignment = 16;

// Aligned pointer -> raw block. Never destroyed before the allocator, which
// lives until the process ends.
std::map<unsigned char*, unsigned char*>& alignmentMap() {
  static auto* m = new std::map<unsigned char*, unsigned char*>;
  return *m;
}

} // namespace

void* FennDefaultAllocator::allocate(std::size_t n, const MemoryPoolHint&) {
  unsigned char* raw = nullptr;
  try {
    if (n > std::numeric_limits<std::size_t>::max() - alignment) {
      throw std::bad_alloc();
    }
    raw = new unsigned char[n + alignment];
  } catch (std::bad_alloc&) {
    // This node alone knows why; it must say so before the job ends.
    std::cerr << "Unable to allocate memory in allocate()" << std::endl;
    throw;
  }
  const auto addr = reinterpret_cast<std::uintptr_t>(raw);
  unsigned char* aligned = raw + ((alignment - addr % alignment) % alignment);
  if (!alignmentMap().emplace(aligned, raw).second) {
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
  unsigned char* raw = it->second;
  m.erase(it);
  delete[] raw;
}

void FennDefaultAllocator::dump() {
  if (!Layout::primaryNode()) {
    return;
  }
  FennIO::cout << "Dumping memory map" << std::endl;
  for (const auto& [aligned, raw] : alignmentMap()) {
    std::printf("mem= 0x%" PRIxPTR "  unaligned= 0x%" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(aligned),
                reinterpret_cast<std::uintptr_t>(raw));
  }
  std::fflush(stdout);
}

std::size_t FennDefaultAllocator::liveBlocks() const { return alignmentMap().size(); }

} // namespace Allocator
} // namespace Fenn
