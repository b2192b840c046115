/*
 * Computes CRC-32 values and combines them into the two rotated XOR sums, on request reversing the
 * bytes of the data's words in the same call. A CRC runs on an inverted register: carry-less
 * folding takes the leading multiple of 16 bytes where the processor and the length allow it, and
 * the table loop finishes the rest. The path is chosen on first use and kept in one atomic shared
 * by all threads, which a test can set through dml_crc32_limit_path. Sums must be initialized
 * first; after that XOR makes the order of sites and partial sums irrelevant.
 */
#include "dml.h"
#include "dml_crc32_paths.h"

#include <array>
#include <atomic>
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
    // The register is reflected, so bits leave at the low end. For n = 128 seven shifts bring the
    // bit down to 1 and the eighth step gives t[0][128] = 0xEDB88320.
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
  // A shift by 32 is undefined for a 32-bit value, hence the separate case for 0.
  return r == 0 ? x : (x << r) | (x >> (32u - r));
}

#ifdef DML_CRC_CLMUL
// Reverses 4- or 8-byte words 32 bytes per step by a byte shuffle; returns
// the words done, the tail is left to the scalar loop.
__attribute__((target("avx2"))) size_t reverse_words_avx2(unsigned char* p, size_t nwords, size_t w)
{
  // The shuffle works within each 128-bit half, so the indices stay below 16 and the pattern is
  // repeated for the upper half.
  const __m256i m8 = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                      15, 14, 13, 12, 11, 10, 9, 8);
  const __m256i m4 = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4,
                                      11, 10, 9, 8, 15, 14, 13, 12);
  const __m256i m = w == 8 ? m8 : m4;
  const size_t nbytes = nwords * w;
  size_t done = 0;
  // Only whole 32-byte blocks are touched: 10 words of 4 bytes make one step, and 8 is returned
  // with 2 words left over.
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
      // Copying through memcpy allows p to have any alignment.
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
DML_CrcPath detect_path()
{
  // The wide path also needs the 128-bit instructions, because its last steps can work on single
  // 16-byte blocks.
  if (__builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul") &&
      __builtin_cpu_supports("sse4.1"))
    return DML_CrcPath::vclmul;
  if (__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1")) return DML_CrcPath::clmul;
  return DML_CrcPath::table;
}
#else
DML_CrcPath detect_path()
{
  return DML_CrcPath::table;
}
#endif

// The path in use: the best one unless a test limited it; -1 until first
// asked for.
std::atomic<int> active_path{-1};

DML_CrcPath current_path()
{
  int path = active_path.load(std::memory_order_relaxed);
  if (path < 0) {
    path = static_cast<int>(dml_crc32_best_path());
    int unset = -1;
    // The exchange succeeds only while the value is still -1, so a limit stored by another thread
    // in the meantime survives; the second load returns whichever value won.
    active_path.compare_exchange_strong(unset, path, std::memory_order_relaxed);
    path = active_path.load(std::memory_order_relaxed);
  }
  return static_cast<DML_CrcPath>(path);
}

// The inverted register continued over len bytes, eight at a time; the byte
// order of the loads is fixed, so the result does not depend on the host's.
inline uint32_t crc_table(uint32_t c, const unsigned char* p, size_t len)
{
  const auto& t = crc_tables;
  for (; len >= 8; len -= 8, p += 8) {
    // The 32-bit register overlaps only the first four of the eight bytes. The first byte has
    // seven more behind it and so uses t[7], the last uses t[0].
    const uint32_t lo = c ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    const uint32_t hi = uint32_t{p[4]} | uint32_t{p[5]} << 8 | uint32_t{p[6]} << 16 | uint32_t{p[7]} << 24;
    c = t[7][lo & 0xffu] ^ t[6][(lo >> 8) & 0xffu] ^ t[5][(lo >> 16) & 0xffu] ^ t[4][lo >> 24] ^ t[3][hi & 0xffu] ^
        t[2][(hi >> 8) & 0xffu] ^ t[1][(hi >> 16) & 0xffu] ^ t[0][hi >> 24];
  }
  for (; len > 0; --len, ++p) c = t[0][(c ^ *p) & 0xffu] ^ (c >> 8);
  return c;
}

// The inverted registers c[j] continued over the first len bytes (a multiple
// of 16, at least 16) of the n data at p + j * stride; with reverse (4 or 8)
// the words of those bytes are then reversed.
void crc_fold(DML_CrcPath path, uint32_t* c, const unsigned char* p, size_t stride, size_t n, size_t len,
              size_t reverse)
{
#ifdef DML_CRC_CLMUL
  // Every other value goes to the 128-bit code, so callers must not come here with the table path;
  // accum_run ensures this by folding 0 bytes for it.
  if (path == DML_CrcPath::vclmul) {
    dml_crc32_fold_vclmul(c, p, stride, n, len, reverse);
    return;
  }
  dml_crc32_fold_clmul(c, p, stride, n, len, reverse);
#else
  (void)path, (void)c, (void)p, (void)stride, (void)n, (void)len, (void)reverse;
#endif
}

void accum(DML_Checksum* checksum, uint32_t rank, uint32_t c)
{
  // Rank 30 rotates by 1 in suma and by 30 in sumb. Two ranks share both rotations only if they
  // differ by a multiple of 29 * 31 = 899, so data exchanged between sites normally show up.
  checksum->suma ^= rotl32(c, rank % 29u);
  checksum->sumb ^= rotl32(c, rank % 31u);
}

} // namespace

DML_CrcPath dml_crc32_best_path()
{
  static const DML_CrcPath best = detect_path();
  return best;
}

bool dml_crc32_limit_path(DML_CrcPath path)
{
  // The comparison relies on the enumerators rising with what they demand of the processor. A path
  // above the best one is refused and the current setting stays.
  if (dml_crc32_best_path() < path) return false;
  active_path.store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

// Uses table 0 alone and no path selection, with the same inversions as DML_crc32.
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
  // Inverting undoes the final complement of the previous call, so the CRC of a buffer can be
  // built piece by piece; a start of 0 becomes all ones.
  uint32_t c = ~crc;
#ifdef DML_CRC_CLMUL
  // The single-buffer fold loads four 16-byte registers before it checks the length, so a shorter
  // run would read past the end.
  if (len >= 64) {
    const DML_CrcPath path = current_path();
    // For 100 bytes, 96 are folded and 4 go to the table loop.
    const size_t run = len & ~size_t{15};
    if (path == DML_CrcPath::vclmul)
      c = dml_crc32_fold1_vclmul(c, p, run);
    else if (path == DML_CrcPath::clmul)
      c = dml_crc32_fold1_clmul(c, p, run);
    if (path != DML_CrcPath::table) {
      p += run;
      len -= run;
    }
  }
#endif
  return ~crc_table(c, p, len);
}

void DML_checksum_init(DML_Checksum* checksum)
{
  checksum->suma = 0;
  checksum->sumb = 0;
}

void DML_checksum_accum(DML_Checksum* checksum, uint32_t rank, const void* buf, size_t size)
{
  // A null or empty buffer has CRC 0, which leaves both sums unchanged at any rank.
  accum(checksum, rank, DML_crc32(0, buf, size));
}

namespace {

// The run's checksum, then with reverse (4 or 8) each datum's words reversed
// as DML_byterevn does: the head that is folded in its pass, the rest after
// the table steps.
void accum_run(DML_Checksum* checksum, const uint32_t* ranks, unsigned char* p, uint64_t k, size_t size, size_t reverse)
{
  // A datum of 76 bytes has a head of 64 and a rest of 12. As 16 is a multiple of both word sizes,
  // the split never cuts a word.
  const size_t head = size & ~size_t{15};
  const DML_CrcPath path = head >= 16 ? current_path() : DML_CrcPath::table;
  const size_t folded = path != DML_CrcPath::table ? head : 0;
  // Chunks of data whose registers stay on the stack.
  constexpr size_t chunk = 64;
  uint32_t c[chunk];
  for (uint64_t j = 0; j < k;) {
    // For k = 150 the chunks are 64, 64 and 22.
    const auto n = static_cast<size_t>(k - j < chunk ? k - j : chunk);
    unsigned char* q = p + j * size;
    for (size_t i = 0; i < n; ++i) c[i] = ~0u;
    if (folded > 0) crc_fold(path, c, q, size, n, folded, reverse);
    for (size_t i = 0; i < n; ++i) {
      unsigned char* rest = q + i * size + folded;
      accum(checksum, ranks[j + i], ~crc_table(c[i], rest, size - folded));
      // Must follow the table steps, since the CRC covers the bytes as they were before reversal.
      // With 8-byte words a rest of 12 has one word reversed and its last 4 bytes kept.
      if (reverse != 0) reverse_words(rest, (size - folded) / reverse, reverse);
    }
    j += n;
  }
}

} // namespace

void DML_checksum_accum_run(DML_Checksum* checksum, const uint32_t* ranks, const char* first, uint64_t k, size_t size)
{
  if (first == nullptr) return;  // every CRC 0, as DML_crc32 gives
  // Read only: no words are reversed.
  accum_run(checksum, ranks, reinterpret_cast<unsigned char*>(const_cast<char*>(first)), k, size, 0);
}

void DML_checksum_accum_run_byterevn(DML_Checksum* checksum, const uint32_t* ranks, char* first, uint64_t k,
                                     size_t size, int word_size)
{
  if (first == nullptr) return;
  if (word_size == 4 || word_size == 8) {
    accum_run(checksum, ranks, reinterpret_cast<unsigned char*>(first), k, size, static_cast<size_t>(word_size));
    return;
  }
  // An unsupported word size still adds the checksums; DML_byterevn then prints its message once
  // per datum and leaves the data as they are.
  DML_checksum_accum_run(checksum, ranks, first, k, size);
  for (uint64_t j = 0; j < k; ++j) DML_byterevn(first + j * size, size, word_size);
}

void DML_checksum_peq(DML_Checksum* total, const DML_Checksum* checksum)
{
  // XOR is its own inverse, so adding the same partial sum twice cancels it.
  total->suma ^= checksum->suma;
  total->sumb ^= checksum->sumb;
}

int DML_big_endian()
{
  const uint32_t probe = 1;
  unsigned char first;
  // The lowest address holds the 1 on a little-endian host and 0 on a big-endian one.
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
  // The division rounds down: 10 bytes in words of 4 reverse two words and leave the last 2 bytes.
  reverse_words(static_cast<unsigned char*>(buf), nbytes / w, w);
}

void DML_byterevn32(void* buf, size_t nwords)
{
  reverse_words(static_cast<unsigned char*>(buf), nwords, 4);
}

void DML_byterevn64(void* buf, size_t nwords)
{
  // The count is in words, so 8 * nwords bytes must be writable.
  reverse_words(static_cast<unsigned char*>(buf), nwords, 8);
}
