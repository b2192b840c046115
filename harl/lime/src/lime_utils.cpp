/*
 * Computes record padding and converts between the host's byte order and big-endian. The three
 * big_endian functions swap just on a little-endian host, so one call serves both directions;
 * lime_byte_swap swaps on any host, and its caller decides whether that is needed.
 */
#include "lime.h"

#include <cstdlib>
#include <cstring>

uint64_t lime_padding(uint64_t nbytes)
{
  const uint64_t rem = nbytes % 8;
  // A length of 9 leaves 1 and gets 7 bytes; a multiple of 8 must get 0, not 8.
  return rem == 0 ? 0 : 8 - rem;
}

int lime_big_endian()
{
  const uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 0 ? 1 : 0;
}

uint16_t big_endian_short(uint16_t x)
{
  if (lime_big_endian()) return x;
  return static_cast<uint16_t>((x >> 8) | (x << 8));
}

uint32_t big_endian_long(uint32_t x)
{
  if (lime_big_endian()) return x;
  return __builtin_bswap32(x);
}

uint64_t big_endian_long_long(uint64_t x)
{
  if (lime_big_endian()) return x;
  return __builtin_bswap64(x);
}

void lime_byte_swap(void* buffer, size_t word_size, size_t count)
{
  auto* p = static_cast<unsigned char*>(buffer);
  switch (word_size) {
  case 1:
    return;
  case 2:
  case 4:
  case 8:
    for (size_t w = 0; w < count; ++w, p += word_size) {
      for (size_t i = 0, j = word_size - 1; i < j; ++i, --j) {
        const unsigned char t = p[i];
        p[i] = p[j];
        p[j] = t;
      }
    }
    return;
  default:
    std::fprintf(stderr, "byte_swap: unsupported word size = %lu\n", static_cast<unsigned long>(word_size));
    std::exit(1);
  }
}
