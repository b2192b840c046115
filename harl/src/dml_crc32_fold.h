#pragma once
// Carry-less multiplication folding of the reflected CRC-32 (0xEDB88320) for
// the two instruction sets, one generic kernel over the register width, the
// registers per datum and the number of data folded side by side.
//
// Included only by the two files that are compiled for one instruction set
// each (dml_crc32_clmul.cpp: PCLMUL/SSE4.1, dml_crc32_vclmul.cpp:
// VPCLMULQDQ/AVX2). Everything here has internal linkage on purpose: an
// inline function shared by name between the two would be merged by the
// linker into one encoding, possibly one this processor lacks. For the same
// reason this header includes nothing with inline functions of its own.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace {

// x^(d+32) and x^(d-32) mod the polynomial, bit-reflected and shifted, for a
// fold forward by d bits: the high and the low 64-bit half of the constant.
struct FoldConstant {
  long long hi;
  long long lo;
};

template <size_t Bits> constexpr FoldConstant fold_constant()
{
  static_assert(Bits == 128 || Bits == 256 || Bits == 512 || Bits == 1024, "no constant for this distance");
  if constexpr (Bits == 128) return {0x00ccaa009e, 0x01751997d0};
  if constexpr (Bits == 256) return {0x015a546366, 0x00f1da05aa};
  if constexpr (Bits == 512) return {0x01c6e41596, 0x0154442bd4};
  return {0x014a7fe880, 0x01e88ef372};
}

// One 128-bit lane per register.
struct Xmm {
  using V = __m128i;
  static constexpr size_t width = 16;

  __attribute__((always_inline)) static inline V load(const unsigned char* q)
  {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  }
  template <size_t Bits> __attribute__((always_inline)) static inline V constant()
  {
    constexpr FoldConstant k = fold_constant<Bits>();
    return _mm_set_epi64x(k.hi, k.lo);
  }
  // The inverted register enters at the first bytes.
  __attribute__((always_inline)) static inline V seed(V x, uint32_t c)
  {
    return _mm_xor_si128(x, _mm_cvtsi32_si128(static_cast<int>(c)));
  }
  // x times the folding constants, plus the next block.
  __attribute__((always_inline)) static inline V fold(V x, V k, V next)
  {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
  }
  __attribute__((always_inline)) static inline __m128i narrow(V x) { return x; }
  __attribute__((always_inline)) static inline void store(unsigned char* q, V x)
  {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), x);
  }
  // The byte order of each word of W (4 or 8) bytes reversed.
  template <size_t W> __attribute__((always_inline)) static inline __m128i reverse_mask()
  {
    static_assert(W == 4 || W == 8, "words of 4 or 8 bytes");
    if constexpr (W == 8) return _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    return _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  }
  template <size_t W> __attribute__((always_inline)) static inline V reverse(V x)
  {
    return _mm_shuffle_epi8(x, reverse_mask<W>());
  }

  // The primitives of the final reduction, per 128-bit lane.
  template <int Imm> __attribute__((always_inline)) static inline V mul(V x, V k)
  {
    return _mm_clmulepi64_si128(x, k, Imm);
  }
  template <int Bytes> __attribute__((always_inline)) static inline V shift_right(V x)
  {
    return _mm_srli_si128(x, Bytes);
  }
  __attribute__((always_inline)) static inline V lanes(long long hi, long long lo) { return _mm_set_epi64x(hi, lo); }
  __attribute__((always_inline)) static inline V bxor(V x, V y) { return _mm_xor_si128(x, y); }
  __attribute__((always_inline)) static inline V band(V x, V y) { return _mm_and_si128(x, y); }
};

#if defined(__AVX2__) && defined(__VPCLMULQDQ__)
// Two consecutive 128-bit lanes of one datum per register.
struct Ymm {
  using V = __m256i;
  static constexpr size_t width = 32;

  __attribute__((always_inline)) static inline V load(const unsigned char* q)
  {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
  }
  template <size_t Bits> __attribute__((always_inline)) static inline V constant()
  {
    constexpr FoldConstant k = fold_constant<Bits>();
    return _mm256_set_epi64x(k.hi, k.lo, k.hi, k.lo);
  }
  __attribute__((always_inline)) static inline V seed(V x, uint32_t c)
  {
    return _mm256_xor_si256(x, _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(c))));
  }
  __attribute__((always_inline)) static inline V fold(V x, V k, V next)
  {
    const __m256i lo = _mm256_clmulepi64_epi128(x, k, 0x00);
    const __m256i hi = _mm256_clmulepi64_epi128(x, k, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(hi, lo), next);
  }
  // The low lane folded onto the high one.
  __attribute__((always_inline)) static inline __m128i narrow(V x)
  {
    return Xmm::fold(_mm256_castsi256_si128(x), Xmm::constant<128>(), _mm256_extracti128_si256(x, 1));
  }
  template <int Imm> __attribute__((always_inline)) static inline V mul(V x, V k)
  {
    return _mm256_clmulepi64_epi128(x, k, Imm);
  }
  template <int Bytes> __attribute__((always_inline)) static inline V shift_right(V x)
  {
    return _mm256_srli_si256(x, Bytes);
  }
  __attribute__((always_inline)) static inline V lanes(long long hi, long long lo)
  {
    return _mm256_set_epi64x(hi, lo, hi, lo);
  }
  __attribute__((always_inline)) static inline V bxor(V x, V y) { return _mm256_xor_si256(x, y); }
  __attribute__((always_inline)) static inline V band(V x, V y) { return _mm256_and_si256(x, y); }
  // Two data's registers, the low lanes of both and the high lanes of both.
  __attribute__((always_inline)) static inline V low_lanes(V x, V y) { return _mm256_permute2x128_si256(x, y, 0x20); }
  __attribute__((always_inline)) static inline V high_lanes(V x, V y) { return _mm256_permute2x128_si256(x, y, 0x31); }
  __attribute__((always_inline)) static inline void store(unsigned char* q, V x)
  {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), x);
  }
  template <size_t W> __attribute__((always_inline)) static inline V reverse(V x)
  {
    return _mm256_shuffle_epi8(x, _mm256_broadcastsi128_si256(Xmm::reverse_mask<W>()));
  }
};
#endif

// Each 128-bit lane's remainder to its 32-bit register, left in the lane's
// second 32-bit word: 128 bits to 64, then Barrett reduction.
template <class R> __attribute__((always_inline)) inline typename R::V reduce(typename R::V x1)
{
  using V = typename R::V;
  constexpr FoldConstant k128 = fold_constant<128>();
  const V k3k4 = R::lanes(k128.hi, k128.lo);
  const V k5k0 = R::lanes(0x0000000000, 0x0163cd6124);
  const V poly = R::lanes(0x01f7011641, 0x01db710641);
  const V mask32 = R::lanes(0xffffffff, 0xffffffff);
  V x2 = R::template mul<0x10>(x1, k3k4);
  x1 = R::bxor(R::template shift_right<8>(x1), x2);
  x2 = R::template shift_right<4>(x1);
  x1 = R::band(x1, mask32);
  x1 = R::bxor(R::template mul<0x00>(x1, k5k0), x2);
  x2 = R::band(x1, mask32);
  x2 = R::template mul<0x10>(x2, poly);
  x2 = R::band(x2, mask32);
  x2 = R::template mul<0x00>(x2, poly);
  return R::bxor(x1, x2);
}

// A register of data at q; with W (4 or 8), also its words written back with
// their bytes reversed (q is then writable).
template <class R, size_t W> __attribute__((always_inline)) inline typename R::V take(const unsigned char* q)
{
  const typename R::V x = R::load(q);
  if constexpr (W != 0) R::store(const_cast<unsigned char*>(q), R::template reverse<W>(x));
  return x;
}

// The CRC registers c[d] (inverted, as the table loop keeps them) continued
// over len bytes at p + d * stride for each of the D data; with W (4 or 8),
// each word of W bytes of those is reversed after its bytes are read. len is
// a multiple of 16 and at least A registers. Each datum keeps A registers
// folded forward by A registers per step; the D data are independent chains,
// so their multiplications overlap where one chain alone would wait for each
// product. Every step runs across the data so that the reductions at the end
// overlap too: short data gain most, long ones are bound by the multiplier's
// throughput either way.
template <class R, size_t A, size_t D, size_t W>
void fold_data(uint32_t* c, const unsigned char* p, size_t stride, size_t len)
{
  using V = typename R::V;
  constexpr size_t w = R::width;
  const V step = R::template constant<A * w * 8>();
  V x[D][A];
#pragma GCC unroll 8
  for (size_t d = 0; d < D; ++d) {
#pragma GCC unroll 4
    for (size_t a = 0; a < A; ++a) x[d][a] = take<R, W>(p + d * stride + a * w);
    x[d][0] = R::seed(x[d][0], c[d]);
  }
  size_t off = A * w;
  for (; off + A * w <= len; off += A * w) {
#pragma GCC unroll 8
    for (size_t d = 0; d < D; ++d) {
#pragma GCC unroll 4
      for (size_t a = 0; a < A; ++a) x[d][a] = R::fold(x[d][a], step, take<R, W>(p + d * stride + off + a * w));
    }
  }
  // The A registers into the first, then the whole registers left.
  const V one = R::template constant<w * 8>();
#pragma GCC unroll 4
  for (size_t a = 1; a < A; ++a) {
#pragma GCC unroll 8
    for (size_t d = 0; d < D; ++d) x[d][0] = R::fold(x[d][0], one, x[d][a]);
  }
  for (; off + w <= len; off += w) {
#pragma GCC unroll 8
    for (size_t d = 0; d < D; ++d) x[d][0] = R::fold(x[d][0], one, take<R, W>(p + d * stride + off));
  }
  if constexpr (R::width == 32 && D % 2 == 0) {
    // Two data per register from here: the reductions take half the
    // multiplications.
    const V k128 = R::template constant<128>();
    V y[D / 2];
#pragma GCC unroll 4
    for (size_t d = 0; d < D / 2; ++d)
      y[d] = R::fold(R::low_lanes(x[2 * d][0], x[2 * d + 1][0]), k128, R::high_lanes(x[2 * d][0], x[2 * d + 1][0]));
    for (; off + 16 <= len; off += 16) {
#pragma GCC unroll 4
      for (size_t d = 0; d < D / 2; ++d) {
        const unsigned char* q = p + 2 * d * stride + off;
        y[d] = R::fold(y[d], k128, _mm256_set_m128i(take<Xmm, W>(q + stride), take<Xmm, W>(q)));
      }
    }
#pragma GCC unroll 4
    for (size_t d = 0; d < D / 2; ++d) {
      const V r = reduce<R>(y[d]);
      c[2 * d] = static_cast<uint32_t>(_mm256_extract_epi32(r, 1));
      c[2 * d + 1] = static_cast<uint32_t>(_mm256_extract_epi32(r, 5));
    }
  } else {
    __m128i y[D];
#pragma GCC unroll 8
    for (size_t d = 0; d < D; ++d) y[d] = R::narrow(x[d][0]);
    const __m128i k128 = Xmm::constant<128>();
    for (; off + 16 <= len; off += 16) {
#pragma GCC unroll 8
      for (size_t d = 0; d < D; ++d) y[d] = Xmm::fold(y[d], k128, take<Xmm, W>(p + d * stride + off));
    }
#pragma GCC unroll 8
    for (size_t d = 0; d < D; ++d) c[d] = static_cast<uint32_t>(_mm_extract_epi32(reduce<Xmm>(y[d]), 1));
  }
}

// The last rest < D data of a run, as one group of rest.
template <class R, size_t A, size_t D, size_t W>
void fold_rest(uint32_t* c, const unsigned char* p, size_t stride, size_t rest, size_t len)
{
  if constexpr (D > 0) {
    if (rest == D)
      fold_data<R, A, D, W>(c, p, stride, len);
    else
      fold_rest<R, A, D - 1, W>(c, p, stride, rest, len);
  }
}

// n data in groups of D.
template <class R, size_t A, size_t D, size_t W>
void fold_groups(uint32_t* c, const unsigned char* p, size_t stride, size_t n, size_t len)
{
  size_t j = 0;
  for (; j + D <= n; j += D) fold_data<R, A, D, W>(c + j, p + j * stride, stride, len);
  fold_rest<R, A, D - 1, W>(c + j, p + j * stride, stride, n - j, len);
}

// f.operator()<W>() with W the word size to reverse (4 or 8; 0 for none).
template <class F> void with_reversal(size_t reverse, F&& f)
{
  if (reverse == 8)
    f.template operator()<8>();
  else if (reverse == 4)
    f.template operator()<4>();
  else
    f.template operator()<0>();
}

} // namespace
