#include "dml.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::array<uint32_t, 256> make_crc_table()
{
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> crc_table = make_crc_table();

uint32_t rotl32(uint32_t x, uint32_t r)
{
  r &= 31u;
  return r == 0 ? x : (x << r) | (x >> (32u - r));
}

void reverse_words(unsigned char* p, size_t nwords, size_t w)
{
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
  for (size_t i = 0; i < len; ++i) c = crc_table[(c ^ p[i]) & 0xffu] ^ (c >> 8);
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
