/*
 * Hands out cache-line-aligned blocks cut from larger raw blocks, with a header in front of each
 * that links it into a circular list around head_. alignedFree searches that list by address, so a
 * release costs time in proportion to the live blocks and never reads memory before an unknown
 * pointer. Memory taken through raw is not listed.
 */
#include "memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kevo {

namespace {
// Multiples stay put: with m = 64, 128 gives 128 and 130 gives 192.
std::uintptr_t roundUp(std::uintptr_t a, std::size_t m) { return (a + m - 1) / m * m; }
} // namespace

Memory::Memory() : alloc_(std::malloc), release_(std::free) {
  head_.next = &head_;
  head_.prev = &head_;
  head_.raw = nullptr;
  head_.aligned = nullptr;
  head_.bytes = 0;
}

// Blocks go back through the current release_, so change callbacks only while no block is out.
void Memory::setCallbacks(Alloc alloc, Release release) {
  alloc_ = alloc ? alloc : std::malloc;
  release_ = release ? release : std::free;
}

void* Memory::alignedAlloc(std::size_t bytes) {
  // Room for the header at the first suitably aligned address of the raw
  // block and for the aligned data behind it, whatever alignment the
  // callback's address has.
  const std::size_t extra = alignof(BlockHeader) + sizeof(BlockHeader) + kAlignment;
  // Keeps bytes + extra from wrapping round to a small request.
  if (bytes > std::numeric_limits<std::size_t>::max() - extra) {
    return nullptr;
  }
  void* raw = alloc_(bytes + extra);
  if (!raw) {
    return nullptr;
  }
  const std::uintptr_t r = reinterpret_cast<std::uintptr_t>(raw);
  auto* h = reinterpret_cast<BlockHeader*>(roundUp(r, alignof(BlockHeader)));
  const std::uintptr_t a = roundUp(reinterpret_cast<std::uintptr_t>(h + 1), kAlignment);
  h->raw = raw;
  h->aligned = reinterpret_cast<void*>(a);
  h->bytes = bytes;
  h->next = head_.next;
  h->prev = &head_;
  head_.next->prev = h;
  head_.next = h;
  return h->aligned;
}

void* Memory::alignedZero(std::size_t bytes) {
  void* p = alignedAlloc(bytes);
  // A request for 0 bytes still yields a listed block, which has to be freed.
  if (p && bytes) {
    std::memset(p, 0, bytes);
  }
  return p;
}

void Memory::alignedFree(void* aligned) {
  if (!aligned) {
    return;
  }
  for (BlockHeader* h = head_.next; h != &head_; h = h->next) {
    if (h->aligned == aligned) {
      h->prev->next = h->next;
      h->next->prev = h->prev;
      release_(h->raw);
      return;
    }
  }
}

std::size_t Memory::blocks() const {
  std::size_t n = 0;
  for (const BlockHeader* h = head_.next; h != &head_; h = h->next) {
    ++n;
  }
  return n;
}

} // namespace kevo
