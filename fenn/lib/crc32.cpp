/*
 * Computes the reflected CRC-32 known from zlib, one byte per table lookup, from a 256-entry table
 * built at compile time.
 */
#include "fenn/crc32.h"

#include <array>

namespace Fenn {
namespace FennUtil {

namespace {

constexpr std::uint32_t polynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1u) != 0 ? polynomial ^ (c >> 1) : c >> 1;
    }
    t[n] = c;
  }
  return t;
}

} // namespace

constexpr std::array<std::uint32_t, 256> crc_table = makeTable();
static_assert(crc_table[1] == 0x77073096u);

// Inverting on entry and on exit cancels between calls, so a result passed back as crc continues
// the sum over the next block; start with 0. A null buf gives 0 and drops the crc passed in.
std::uint32_t crc32(std::uint32_t crc, const unsigned char* buf, std::size_t len) {
  if (buf == nullptr) {
    return 0;
  }
  std::uint32_t c = ~crc;
  auto step = [&c](unsigned char b) { c = crc_table[(c ^ b) & 0xFFu] ^ (c >> 8); };
  while (len >= 8) {
    step(buf[0]);
    step(buf[1]);
    step(buf[2]);
    step(buf[3]);
    step(buf[4]);
    step(buf[5]);
    step(buf[6]);
    step(buf[7]);
    buf += 8;
    len -= 8;
  }
  while (len > 0) {
    step(*buf++);
    --len;
  }
  return ~c;
}

std::uint32_t crc32(std::uint32_t crc, const char* buf, std::size_t len) {
  return crc32(crc, reinterpret_cast<const unsigned char*>(buf), len);
}

} // namespace FennUtil
} // namespace Fenn
