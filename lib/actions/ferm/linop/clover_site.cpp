// The clover site loop, vectorised within a site: a register holds one
// complex number (re, im), a packed entry is broadcast as (re, re) and
// (im, im). Written on the
// compiler's generic vectors; on x86-64 compiled for AVX-512, AVX2 and the
// baseline, the loader picking the widest the processor has. Products and
// sums only, no fused steps.

#include "actions/ferm/linop/clover_site.h"

#include "actions/ferm/linop/clover_term_w.h"

#include <cstring>

#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) &&         \
    !defined(FENN_KERNELS_ONE_TARGET)
#define CLOV_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define CLOV_KERNEL
#endif
#define CLOV_INLINE inline __attribute__((always_inline))

namespace Tamrik {
namespace CloverSite {
namespace {

typedef double V __attribute__((vector_size(16)));
typedef long long M __attribute__((vector_size(16)));

CLOV_INLINE V load(const double* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

CLOV_INLINE void store(double* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// (a0 - x0, a1 + x1) and (a0 + x0, a1 - x1)
CLOV_INLINE V addsub(V a, V x) {
  return __builtin_shuffle(a - x, a + x, M{0, 3});
}
CLOV_INLINE V subadd(V a, V x) {
  return __builtin_shuffle(a + x, a - x, M{0, 3});
}

constexpr int low(int i, int k) {
  return i * (i - 1) / 2 + k;
}

// One 6x6 block: a register holds one complex number.
CLOV_INLINE void block(double* out, const double* in, const double* diag, const double (*offd)[2]) {
  V v[6], vs[6], o[6];
#pragma GCC unroll 6
  for (int k = 0; k < 6; ++k) {
    v[k] = load(in + 2 * k);
    vs[k] = __builtin_shuffle(v[k], M{1, 0});
    o[k] = V{diag[k], diag[k]} * v[k];
  }
#pragma GCC unroll 6
  for (int i = 1; i < 6; ++i) {
#pragma GCC unroll 6
    for (int k = 0; k < i; ++k) {
      const V lr{offd[low(i, k)][0], offd[low(i, k)][0]};
      const V li{offd[low(i, k)][1], offd[low(i, k)][1]};
      o[i] = addsub(o[i] + lr * v[k], li * vs[k]); // L v(k)
      o[k] = subadd(o[k] + lr * v[i], li * vs[i]); // conj(L) v(i)
    }
  }
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) {
    store(out + 2 * i, o[i]);
  }
}

CLOV_INLINE void site(double* out, const double* in, const PrimitiveClovTriang& t) {
  block(out, in, t.diag[0], t.offd[0]);
  block(out + 12, in + 12, t.diag[1], t.offd[1]);
}

} // namespace

CLOV_KERNEL void sites(double* out, const double* in, const PrimitiveClovTriang* tri,
                       std::ptrdiff_t begin, std::ptrdiff_t end) {
  for (std::ptrdiff_t x = begin; x < end; ++x) {
    site(out + 24 * x, in + 24 * x, tri[x]);
  }
}

} // namespace CloverSite
} // namespace Tamrik
