#include "dml.h"

#include <array>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DML_CRC_CLMUL 1
#endif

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

#ifdef DML_CRC_CLMUL
// Reverses 4- or 8-byte words 32 bytes per step by a byte shuffle; returns
// the words done, the tail is left to the scalar loop.
__attribute__((target("avx2"))) size_t reverse_words_avx2(unsigned char* p, size_t nwords, size_t w)
{
  const __m256i m8 = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                      15, 14, 13, 12, 11, 10, 9, 8);
  const __m256i m4 = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4,
                                      11, 10, 9, 8, 15, 14, 13, 12);
  const __m256i m = w == 8 ? m8 : m4;
  const size_t nbytes = nwords * w;
  size_t done = 0;
  for (; done + 32 <= nbytes; done += 32) {
    auto* q = reinterpret_cast<__m256i*>(p + done);
    _mm256_storeu_si256(q, _mm256_shuffle_epi8(_mm256_loadu_si256(q), m));
  }
  return done / w;
}

bool have_avx2()
{
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
#endif

void reverse_words(unsigned char* p, size_t nwords, size_t w)
{
#ifdef DML_CRC_CLMUL
  if ((w == 8 || w == 4) && nwords * w >= 32 && have_avx2()) {
    const size_t done = reverse_words_avx2(p, nwords, w);
    p += done * w;
    nwords -= done;
  }
#endif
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

namespace {

#ifdef DML_CRC_CLMUL
// Carry-less multiplication folding of the reflected CRC-32: lanes of 128
// bits folded forward by constants x^(d+32) and x^(d-32) mod the polynomial
// (bit-reflected), reduced to 128 bits, then to 32 bits by Barrett reduction.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i load(const unsigned char* q)
{
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// x times the folding constants, plus the next block.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
  const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// Folds the rest by 16 bytes and reduces the 128-bit remainder x1 to the
// 32-bit register.
// Inlined into each caller so that it takes the caller's instruction
// encoding: mixing the two encodings costs a transition per site.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline uint32_t clmul_finish(__m128i x1,
                                                                                    const unsigned char* p,
                                                                                    size_t len)
{
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5k0 = _mm_set_epi64x(0x0000000000, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  for (; len >= 16; len -= 16, p += 16) x1 = fold(x1, k3k4, load(p));
  // 128 bits to 64.
  const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, mask32);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k5k0, 0x00), x2);
  // Barrett reduction to 32 bits.
  x2 = _mm_and_si128(x1, mask32);
  x2 = _mm_clmulepi64_si128(x2, poly, 0x10);
  x2 = _mm_and_si128(x2, mask32);
  x2 = _mm_clmulepi64_si128(x2, poly, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

// Four 128-bit lanes folded by 512 bits per step. Takes and returns the
// inverted register, like the table loop; len is a multiple of 16, at
// least 64.
__attribute__((target("pclmul,sse4.1"))) uint32_t crc_clmul(uint32_t c, const unsigned char* p, size_t len)
{
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x2 = load(p + 16);
  __m128i x3 = load(p + 32);
  __m128i x4 = load(p + 48);
  p += 64;
  len -= 64;
  for (; len >= 64; len -= 64, p += 64) {
    x1 = fold(x1, k1k2, load(p));
    x2 = fold(x2, k1k2, load(p + 16));
    x3 = fold(x3, k1k2, load(p + 32));
    x4 = fold(x4, k1k2, load(p + 48));
  }
  x1 = fold(x1, k3k4, x2);
  x1 = fold(x1, k3k4, x3);
  x1 = fold(x1, k3k4, x4);
  return clmul_finish(x1, p, len);
}

#define DML_VCLMUL_TARGET __attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1")))

DML_VCLMUL_TARGET inline __m256i vload(const unsigned char* q)
{
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}

DML_VCLMUL_TARGET inline __m256i vfold(__m256i x, __m256i k, __m256i next)
{
  const __m256i lo = _mm256_clmulepi64_epi128(x, k, 0x00);
  const __m256i hi = _mm256_clmulepi64_epi128(x, k, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(hi, lo), next);
}

// Eight 128-bit lanes in four 256-bit registers folded by 1024 bits per
// step, then into one lane; len is a multiple of 16, at least 128.
DML_VCLMUL_TARGET uint32_t crc_vclmul(uint32_t c, const unsigned char* p, size_t len)
{
  // x^(1024+32), x^(1024-32), x^(256+32), x^(256-32) mod the polynomial,
  // bit-reflected and shifted as the 128-bit constants are.
  const __m256i k1024 = _mm256_set_epi64x(0x014a7fe880, 0x01e88ef372, 0x014a7fe880, 0x01e88ef372);
  const __m256i k256 = _mm256_set_epi64x(0x015a546366, 0x00f1da05aa, 0x015a546366, 0x00f1da05aa);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  __m256i y1 = _mm256_xor_si256(vload(p), _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(c))));
  __m256i y2 = vload(p + 32);
  __m256i y3 = vload(p + 64);
  __m256i y4 = vload(p + 96);
  p += 128;
  len -= 128;
  for (; len >= 128; len -= 128, p += 128) {
    y1 = vfold(y1, k1024, vload(p));
    y2 = vfold(y2, k1024, vload(p + 32));
    y3 = vfold(y3, k1024, vload(p + 64));
    y4 = vfold(y4, k1024, vload(p + 96));
  }
  y1 = vfold(y1, k256, y2);
  y1 = vfold(y1, k256, y3);
  y1 = vfold(y1, k256, y4);
  const __m128i x1 = fold(_mm256_castsi256_si128(y1), k3k4, _mm256_extracti128_si256(y1, 1));
  return clmul_finish(x1, p, len);
}

bool have_vclmul()
{
  static const bool yes = __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2") &&
                          __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return yes;
}

bool have_clmul()
{
  static const bool yes = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return yes;
}
#endif

} // namespace

uint32_t DML_crc32_bytewise(uint32_t crc, const void* buf, size_t len)
{
  if (buf == nullptr) return 0;
  const auto* p = static_cast<const unsigned char*>(buf);
  uint32_t c = ~crc;
  for (; len > 0; --len, ++p) c = crc_tables[0][(c ^ *p) & 0xffu] ^ (c >> 8);
  return ~c;
}

uint32_t DML_crc32(uint32_t crc, const void* buf, size_t len)
{
  if (buf == nullptr) return 0;
  const auto* p = static_cast<const unsigned char*>(buf);
  uint32_t c = ~crc;
  const auto& t = crc_tables;
#ifdef DML_CRC_CLMUL
  if (len >= 64 && have_clmul()) {
    const size_t run = len & ~size_t{15};
    c = run >= 256 && have_vclmul() ? crc_vclmul(c, p, run) : crc_clmul(c, p, run);
    p += run;
    len -= run;
  }
#endif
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
