// The vector kernels. Each is one pass over its units in increasing address
// order; every output word is computed from the input words at its own
// offset before it is stored, so an output that is one of the inputs is
// updated in place. Loads of a unit are issued before its stores (the
// compiler keeps them there: z may equal x or y, so no restrict), and the
// loops carry no dependence between units, which lets the compiler use wide
// vector instructions.
//
// The word arithmetic is exactly what vkernels.h states: std::fma where a
// step is fused, plain products and sums elsewhere (the build forbids
// contraction), so every instruction set gives the same bits. On x86-64 each
// kernel is compiled for AVX-512, AVX2+FMA and the baseline, and the loader
// picks the widest the processor has.

#include "fenn/vkernels.h"

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) &&         \
    !defined(FENN_KERNELS_ONE_TARGET)
#define FENN_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define FENN_KERNEL
#endif

namespace {
constexpr fenn_count_t groupWords = 6;

// -u as a sign-bit flip. Written as -fma(-b, y, t) the compiler may fold the
// negation into fma(b, y, -t), which gives +0 where -u is -0.
inline double flipSign(double u) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(u) ^ 0x8000000000000000ull);
}
constexpr int siteWords = 24;
constexpr int halfWords = 12;
} // namespace

// ---- colour-vector kernels -------------------------------------------------

FENN_KERNEL void fenn_vaxpy3(double* z, const double* a, const double* x, const double* y,
                             fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double av = *a;
  const fenn_count_t m = groupWords * n;
#pragma GCC ivdep
  for (fenn_count_t i = 0; i < m; ++i) {
    z[i] = std::fma(av, x[i], y[i]);
  }
}

FENN_KERNEL void fenn_vaxmy3(double* z, const double* a, const double* x, const double* y,
                             fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double av = *a;
  const fenn_count_t m = groupWords * n;
#pragma GCC ivdep
  for (fenn_count_t i = 0; i < m; ++i) {
    z[i] = std::fma(av, x[i], -y[i]);
  }
}

FENN_KERNEL void fenn_vaxpby3(double* z, const double* a, const double* x, const double* b,
                              const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double av = *a;
  const double bv = *b;
  const fenn_count_t m = groupWords * n;
#pragma GCC ivdep
  for (fenn_count_t i = 0; i < m; ++i) {
    const double u = bv * y[i];
    z[i] = std::fma(av, x[i], u);
  }
}

FENN_KERNEL void fenn_vaxmby3(double* z, const double* a, const double* x, const double* b,
                              const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double av = *a;
  const double bv = *b;
  const fenn_count_t m = groupWords * n;
#pragma GCC ivdep
  for (fenn_count_t i = 0; i < m; ++i) {
    const double u = bv * y[i];
    z[i] = std::fma(av, x[i], -u);
  }
}

FENN_KERNEL void fenn_vadd3(double* z, const double* x, const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const fenn_count_t m = groupWords * n;
#pragma GCC ivdep
  for (fenn_count_t i = 0; i < m; ++i) {
    z[i] = x[i] + y[i];
  }
}

FENN_KERNEL void fenn_vsub3(double* z, const double* x, const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const fenn_count_t m = groupWords * n;
#pragma GCC ivdep
  for (fenn_count_t i = 0; i < m; ++i) {
    z[i] = x[i] - y[i];
  }
}

FENN_KERNEL void fenn_vscal3(double* z, const double* a, const double* x, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double av = *a;
  const fenn_count_t m = groupWords * n;
#pragma GCC ivdep
  for (fenn_count_t i = 0; i < m; ++i) {
    z[i] = av * x[i];
  }
}

// ---- node-local sums ---------------------------------------------------------
// Six independent partial sums, so that successive fused steps do not wait
// on each other; their order is fixed and must not be changed.

FENN_KERNEL void fenn_lsum2(double* s, const double* x, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  double p[groupWords];
  for (int k = 0; k < groupWords; ++k) {
    p[k] = *s;
  }
  for (fenn_count_t g = 0; g < n; ++g) {
    const double* xg = x + groupWords * g;
    for (int k = 0; k < groupWords; ++k) {
      p[k] = std::fma(xg[k], xg[k], p[k]);
    }
  }
  *s = ((p[0] + p[1]) + (p[2] + p[3])) + (p[4] + p[5]);
}

FENN_KERNEL void fenn_lcdotr(double* s, const double* x, const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  double p[groupWords];
  for (int k = 0; k < groupWords; ++k) {
    p[k] = *s;
  }
  for (fenn_count_t g = 0; g < n; ++g) {
    const double* xg = x + groupWords * g;
    const double* yg = y + groupWords * g;
    for (int k = 0; k < groupWords; ++k) {
      p[k] = std::fma(xg[k], yg[k], p[k]);
    }
  }
  *s = ((p[0] + p[1]) + (p[2] + p[3])) + (p[4] + p[5]);
}

FENN_KERNEL void fenn_lcdot(double* re, double* im, const double* x, const double* y,
                            fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  double r[3];
  double i[3];
  for (int c = 0; c < 3; ++c) {
    r[c] = *re;
    i[c] = *re;
  }
  for (fenn_count_t g = 0; g < n; ++g) {
    const double* xg = x + groupWords * g;
    const double* yg = y + groupWords * g;
    for (int c = 0; c < 3; ++c) {
      const double xr = xg[2 * c];
      const double xi = xg[2 * c + 1];
      const double yr = yg[2 * c];
      const double yi = yg[2 * c + 1];
      r[c] = std::fma(xr, yr, r[c]);
      i[c] = std::fma(xr, yi, i[c]);
      r[c] = std::fma(xi, yi, r[c]);
      i[c] = std::fma(-xi, yr, i[c]);
    }
  }
  *re = (r[0] + r[1]) + r[2];
  *im = (i[0] + i[1]) + i[2];
}

// ---- whole-site kernels ------------------------------------------------------
// One site of 24 doubles per iteration: the upper pair in words 0..11, the
// lower pair in words 12..23.

FENN_KERNEL void fenn_vsub_chp(double* z, const double* x, const double* y, fenn_count_t n) {
#pragma GCC ivdep
  for (fenn_count_t s = 0; s < n; ++s) {
    const fenn_count_t o = siteWords * s;
#pragma GCC ivdep
    for (int k = 0; k < halfWords; ++k) {
      z[o + k] = x[o + k] - y[o + k];
    }
#pragma GCC ivdep
    for (int k = halfWords; k < siteWords; ++k) {
      z[o + k] = x[o + k];
    }
  }
}

FENN_KERNEL void fenn_vsub_chm(double* z, const double* x, const double* y, fenn_count_t n) {
#pragma GCC ivdep
  for (fenn_count_t s = 0; s < n; ++s) {
    const fenn_count_t o = siteWords * s;
#pragma GCC ivdep
    for (int k = 0; k < halfWords; ++k) {
      z[o + k] = x[o + k];
    }
#pragma GCC ivdep
    for (int k = halfWords; k < siteWords; ++k) {
      z[o + k] = x[o + k] - y[o + k];
    }
  }
}

FENN_KERNEL void fenn_vaxmy_chp(double* z, const double* a, const double* x, const double* y,
                                fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double av = *a;
#pragma GCC ivdep
  for (fenn_count_t s = 0; s < n; ++s) {
    const fenn_count_t o = siteWords * s;
#pragma GCC ivdep
    for (int k = 0; k < halfWords; ++k) {
      z[o + k] = std::fma(av, x[o + k], -y[o + k]);
    }
#pragma GCC ivdep
    for (int k = halfWords; k < siteWords; ++k) {
      z[o + k] = av * x[o + k];
    }
  }
}

// x + a*y on one pair (fused), x copied on the other: Upper names the pair
// that receives the sum; sign = -1 gives x - a*y.
template <bool Upper>
static inline void xpayPair(double* z, double av, const double* x, const double* y,
                            fenn_count_t n) {
#pragma GCC ivdep
  for (fenn_count_t s = 0; s < n; ++s) {
    const fenn_count_t o = siteWords * s;
#pragma GCC ivdep
    for (int k = 0; k < siteWords; ++k) {
      const bool hit = Upper ? k < halfWords : k >= halfWords;
      z[o + k] = hit ? std::fma(av, y[o + k], x[o + k]) : x[o + k];
    }
  }
}

FENN_KERNEL void fenn_vxpay_chp(double* z, const double* a, const double* x, const double* y,
                                fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  xpayPair<true>(z, *a, x, y, n);
}

FENN_KERNEL void fenn_vxpay_chm(double* z, const double* a, const double* x, const double* y,
                                fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  xpayPair<false>(z, *a, x, y, n);
}

// fma(-a, y, x) is x - a*y rounded once.
FENN_KERNEL void fenn_vxmay_chp(double* z, const double* a, const double* x, const double* y,
                                fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  xpayPair<true>(z, -*a, x, y, n);
}

FENN_KERNEL void fenn_vxmay_chm(double* z, const double* a, const double* x, const double* y,
                                fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  xpayPair<false>(z, -*a, x, y, n);
}

// t = a*x on every word, then t + bv*y (fused) on one pair.
template <bool Upper>
static inline void axpbyPair(double* z, double av, const double* x, double bv, const double* y,
                             fenn_count_t n) {
#pragma GCC ivdep
  for (fenn_count_t s = 0; s < n; ++s) {
    const fenn_count_t o = siteWords * s;
#pragma GCC ivdep
    for (int k = 0; k < siteWords; ++k) {
      const bool hit = Upper ? k < halfWords : k >= halfWords;
      const double t = av * x[o + k];
      z[o + k] = hit ? std::fma(bv, y[o + k], t) : t;
    }
  }
}

FENN_KERNEL void fenn_vaxpby_chp(double* z, const double* a, const double* x, const double* b,
                                 const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  axpbyPair<true>(z, *a, x, *b, y, n);
}

FENN_KERNEL void fenn_vaxpby_chm(double* z, const double* a, const double* x, const double* b,
                                 const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  axpbyPair<false>(z, *a, x, *b, y, n);
}

FENN_KERNEL void fenn_vaxmby_chp(double* z, const double* a, const double* x, const double* b,
                                 const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  axpbyPair<true>(z, *a, x, -*b, y, n);
}

FENN_KERNEL void fenn_vaxmby_chm(double* z, const double* a, const double* x, const double* b,
                                 const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  axpbyPair<false>(z, *a, x, -*b, y, n);
}

// ---- gamma5 kernels ------------------------------------------------------------

FENN_KERNEL void fenn_vscal_g5(double* z, const double* a, const double* x, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double av = *a;
#pragma GCC ivdep
  for (fenn_count_t s = 0; s < n; ++s) {
    const fenn_count_t o = siteWords * s;
#pragma GCC ivdep
    for (int k = 0; k < halfWords; ++k) {
      z[o + k] = av * x[o + k];
    }
#pragma GCC ivdep
    for (int k = halfWords; k < siteWords; ++k) {
      z[o + k] = -(av * x[o + k]);
    }
  }
}

FENN_KERNEL void fenn_vaxpbg5y(double* z, const double* a, const double* x, const double* b,
                               const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double av = *a;
  const double bv = *b;
#pragma GCC ivdep
  for (fenn_count_t s = 0; s < n; ++s) {
    const fenn_count_t o = siteWords * s;
#pragma GCC ivdep
    for (int k = 0; k < siteWords; ++k) {
      const double t = av * x[o + k];
      z[o + k] = std::fma(k < halfWords ? bv : -bv, y[o + k], t);
    }
  }
}

FENN_KERNEL void fenn_vxmag5y(double* z, const double* a, const double* x, const double* y,
                              fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double av = *a;
#pragma GCC ivdep
  for (fenn_count_t s = 0; s < n; ++s) {
    const fenn_count_t o = siteWords * s;
#pragma GCC ivdep
    for (int k = 0; k < siteWords; ++k) {
      z[o + k] = std::fma(k < halfWords ? -av : av, y[o + k], x[o + k]);
    }
  }
}

FENN_KERNEL void fenn_vg5axmby(double* z, const double* a, const double* x, const double* b,
                               const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double av = *a;
  const double bv = *b;
#pragma GCC ivdep
  for (fenn_count_t s = 0; s < n; ++s) {
    const fenn_count_t o = siteWords * s;
#pragma GCC ivdep
    for (int k = 0; k < siteWords; ++k) {
      const double t = av * x[o + k];
      const double u = std::fma(-bv, y[o + k], t);
      z[o + k] = k < halfWords ? u : flipSign(u);
    }
  }
}

// base + f*(i*y) on the upper pair and base - f*(i*y) on the lower pair, with
// i*y = (-y.im, y.re) and each word one fused step: re = fma(-f, y.im, base.re),
// im = fma(f, y.re, base.im) (f negated on the lower pair). Scaled = true takes
// base = a*x (rounded first), otherwise base = x.
template <bool Scaled>
static inline void plusIG5(double* z, double av, const double* x, double fv, const double* y,
                           fenn_count_t n) {
#pragma GCC ivdep
  for (fenn_count_t s = 0; s < n; ++s) {
    const fenn_count_t o = siteWords * s;
#pragma GCC ivdep
    for (int k = 0; k < siteWords; k += 2) {
      const double f = k < halfWords ? fv : -fv;
      const double br = Scaled ? av * x[o + k] : x[o + k];
      const double bi = Scaled ? av * x[o + k + 1] : x[o + k + 1];
      const double yr = y[o + k];
      const double yi = y[o + k + 1];
      z[o + k] = std::fma(-f, yi, br);
      z[o + k + 1] = std::fma(f, yr, bi);
    }
  }
}

FENN_KERNEL void fenn_vaxpbg5iy(double* z, const double* a, const double* x, const double* b,
                                const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  plusIG5<true>(z, *a, x, *b, y, n);
}

FENN_KERNEL void fenn_vaxmbg5iy(double* z, const double* a, const double* x, const double* b,
                                const double* y, fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  plusIG5<true>(z, *a, x, -*b, y, n);
}

FENN_KERNEL void fenn_vxpag5iy(double* z, const double* a, const double* x, const double* y,
                               fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  plusIG5<false>(z, 1.0, x, *a, y, n);
}

FENN_KERNEL void fenn_vxmag5iy(double* z, const double* a, const double* x, const double* y,
                               fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  plusIG5<false>(z, 1.0, x, -*a, y, n);
}

// ---- complex axpy --------------------------------------------------------------

namespace Fenn {

FENN_KERNEL void vcaxpy3(double* z, const double* c, const double* x, const double* y,
                         fenn_count_t n) {
  if (n <= 0) {
    return;
  }
  const double cr = c[0];
  const double ci = c[1];
  const fenn_count_t m = groupWords * n;
#pragma GCC ivdep
  for (fenn_count_t k = 0; k < m; k += 2) {
    const double xr = x[k];
    const double xi = x[k + 1];
    const double yr = y[k];
    const double yi = y[k + 1];
    z[k] = std::fma(-ci, xi, std::fma(cr, xr, yr));
    z[k + 1] = std::fma(cr, xi, std::fma(ci, xr, yi));
  }
}

} // namespace Fenn
