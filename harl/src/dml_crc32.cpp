#include "dml.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Eight tables for eight bytes per step (slicing by 8); table 0 is the
// classic byte-at-a-time table.
constexpr std::array<std::array<uint32_t, 256>, 8> make_crc_tables()
{
  std::array<std::array<uint32_t, 256>, 8> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n)
    for (size_t k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xffu];
  return t;
}

constexpr std::array<std::array<uint32_t, 256>, 8> crc_tables = make_crc_tables();

uint32_t rotl32(uint32_t x, uint32_t r)
{
  r &= 31u;
  return r == 0 ? x : (x << r) | (x >> (32u - r));
}

void reverse_words(unsigned char* p, size_t nwords, size_t w)
{
  if (w == 8) {
    for (size_t k = 0; k < nwords; ++k, p += 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      v = __builtin_bswap64(v);
      std::memcpy(p, &v, 8);
    }
    return;
  }
  if (w == 4) {
    for (size_t k = 0; k < nwords; ++k, p += 4) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      v = __builtin_bswap32(v);
      std::memcpy(p, &v, 4);
    }
    return;
  }
  for (size_t k = 0; k < nwords; ++k, p += w) {
    for (size_t i = 0, j = w - 1; i < j; ++i, --j) {
      const unsigned char t = p[i];
      p[i] = p[j];
      p[j] = t;
    }
  }
}

} // namespace

uint32_t DML_crc32(uint32_t crc, const void* buf, size_t len)
{
  if (buf == nullptr) return 0;
  const auto* p = static_cast<const unsigned char*>(buf);
  uint32_t c = ~crc;
  const auto& t = crc_tables;
  // Eight bytes at a time; the byte order of the loads is fixed, so the
  // result does not depend on the host's.
  for (; len >= 8; len -= 8, p += 8) {
    const uint32_t lo = c ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    const uint32_t hi = uint32_t{p[4]} | uint32_t{p[5]} << 8 | uint32_t{p[6]} << 16 | uint32_t{p[7]} << 24;
    c = t[7][lo & 0xffu] ^ t[6][(lo >> 8) & 0xffu] ^ t[5][(lo >> 16) & 0xffu] ^ t[4][lo >> 24] ^ t[3][hi & 0xffu] ^
        t[2][(hi >> 8) & 0xffu] ^ t[1][(hi >> 16) & 0xffu] ^ t[0][hi >> 24];
  }
  for (; len > 0; --len, ++p) c = t[0][(c ^ *p) & 0xffu] ^ (c >> 8);
  return ~c;
}

void DML_checksum_init(DML_Checksum* checksum)
{
  checksum->suma = 0;
  checksum->sumb = 0;
}

void DML_checksum_accum(DML_Checksum* checksum, uint32_t rank, const void* buf, size_t size)
{
  const uint32_t c = DML_crc32(0, buf, size);
  checksum->suma ^= rotl32(c, rank % 29u);
  checksum->sumb ^= rotl32(c, rank % 31u);
}

void DML_checksum_peq(DML_Checksum* total, const DML_Checksum* checksum)
{
  total->suma ^= checksum->suma;
  total->sumb ^= checksum->sumb;
}

int DML_big_endian()
{
  const uint32_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 0 ? 1 : 0;
}

void DML_byterevn(void* buf, size_t nbytes, int word_size)
{
  if (word_size != 4 && word_size != 8) {
    std::printf("DML_byterevn: illegal word_size %d\n", word_size);
    return;
  }
  const auto w = static_cast<size_t>(word_size);
  reverse_words(static_cast<unsigned char*>(buf), nbytes / w, w);
}

void DML_byterevn32(void* buf, size_t nwords)
{
  reverse_words(static_cast<unsigned char*>(buf), nwords, 4);
}

void DML_byterevn64(void* buf, size_t nwords)
{
  reverse_words(static_cast<unsigned char*>(buf), nwords, 8);
}
