// The hopping-term site loops. Vectorised within a site: a register holds
// two complex numbers, the same colour of two spin components (h0_c, h1_c),
// so that one broadcast link entry multiplies both spins of a half spinor at
// once; four doubles fill an AVX register, four floats an SSE one. The code
// is written once on the compiler's generic vectors; on x86-64 every entry
// point is compiled for AVX-512, AVX2 and the baseline and the loader picks
// the widest the processor has. Only products and sums are used (no fused
// steps, no reassociation), so each instruction set gives the same bits.

#include "actions/ferm/linop/hopping_site.h"

#include <cstdint>
#include <cstring>
#include <utility>

// Vectors wider than the baseline are passed only between inlined helpers;
// the baseline clone's note about their calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) &&         \
    !defined(FENN_KERNELS_ONE_TARGET)
#define HOP_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define HOP_KERNEL
#endif
#define HOP_INLINE inline __attribute__((always_inline))
// Every loop over colours, spins or words is unrolled so that the arrays of
// vectors live in registers.
#define HOP_UNROLL _Pragma("GCC unroll 8")

namespace Tamrik {
namespace HopSite {
namespace {

template <class W> struct Vec;
template <> struct Vec<double> {
  typedef double V __attribute__((vector_size(32)));
  typedef long long M __attribute__((vector_size(32)));
  static constexpr long long sign = static_cast<long long>(0x8000000000000000ull);
};
template <> struct Vec<float> {
  typedef float V __attribute__((vector_size(16)));
  typedef int M __attribute__((vector_size(16)));
  static constexpr int sign = static_cast<int>(0x80000000u);
};

template <class W> using V = typename Vec<W>::V;
template <class W> using M = typename Vec<W>::M;

template <class W> HOP_INLINE V<W> load(const W* p) {
  V<W> v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class W> HOP_INLINE void store(W* p, V<W> v) {
  std::memcpy(p, &v, sizeof v);
}
template <class W> HOP_INLINE V<W> splat(W x) {
  return __builtin_shuffle(V<W>{x}, M<W>{0, 0, 0, 0});
}

// Lanes are (re_a, im_a, re_b, im_b): Perm reorders them, then the lanes
// set in Flip change sign (exactly: the sign bit is flipped).
enum Perm { keep, swapPair, swapReIm, swapBoth };
template <int f0, int f1, int f2, int f3> struct Flip {};

template <Perm p, class W> HOP_INLINE V<W> permute(V<W> x) {
  using Mk = M<W>;
  if constexpr (p == keep) {
    return x;
  } else if constexpr (p == swapPair) {
    return __builtin_shuffle(x, Mk{2, 3, 0, 1});
  } else if constexpr (p == swapReIm) {
    return __builtin_shuffle(x, Mk{1, 0, 3, 2});
  } else {
    return __builtin_shuffle(x, Mk{3, 2, 1, 0});
  }
}

template <int f0, int f1, int f2, int f3, class W> HOP_INLINE V<W> flip(V<W> x) {
  if constexpr (f0 == 0 && f1 == 0 && f2 == 0 && f3 == 0) {
    return x;
  } else {
    using Mk = M<W>;
    constexpr auto s = Vec<W>::sign;
    const Mk mask{f0 ? s : 0, f1 ? s : 0, f2 ? s : 0, f3 ? s : 0};
    Mk bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits ^= mask;
    V<W> r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
  }
}

// (a0 - x0, a1 + x1, a2 - x2, a3 + x3): one instruction where there is one.
template <class W> HOP_INLINE V<W> addsub(V<W> a, V<W> x) {
  return __builtin_shuffle(a - x, a + x, M<W>{0, 5, 2, 7});
}

// One linear map of a pair register: permutation, then sign flips; addTo
// adds the image to a, with the flips folded into a subtraction where the
// pattern allows (a - x and a + (-x) are the same number).
template <Perm p, int f0, int f1, int f2, int f3> struct Map {
  template <class W> static HOP_INLINE V<W> apply(V<W> x) {
    return flip<f0, f1, f2, f3, W>(permute<p, W>(x));
  }
  template <class W> static HOP_INLINE V<W> addTo(V<W> a, V<W> x) {
    const V<W> y = permute<p, W>(x);
    if constexpr (f0 == 0 && f1 == 0 && f2 == 0 && f3 == 0) {
      return a + y;
    } else if constexpr (f0 == 1 && f1 == 1 && f2 == 1 && f3 == 1) {
      return a - y;
    } else if constexpr (f0 == 1 && f1 == 0 && f2 == 1 && f3 == 0) {
      return addsub<W>(a, y);
    } else {
      return a + flip<f0, f1, f2, f3, W>(y);
    }
  }
};

// The lower pair's contribution to a projection, h = lo + P(hi) with
// lo = (s0, s1), hi = (s2, s3) of one colour, and the lower pair of a
// reconstruction, (r2, r3) = R(h0, h1), as permutation and sign flips; one
// row per direction, [0] the Minus and [1] the Plus projector. i x is
// (-x.im, x.re).
struct Signs {
  int f[4];
};
struct SpinRule {
  Perm perm;
  Signs project, rebuild;
};
constexpr SpinRule spinRules[4][2] = {
    // (1 -+ g1): h = (s0 -+ i s3, s1 -+ i s2); r = (+-i h1, +-i h0)
    {{swapBoth, {0, 1, 0, 1}, {1, 0, 1, 0}}, {swapBoth, {1, 0, 1, 0}, {0, 1, 0, 1}}},
    // (1 -+ g2): h = (s0 +- s3, s1 -+ s2); r = (-+h1, +-h0)
    {{swapPair, {0, 0, 1, 1}, {1, 1, 0, 0}}, {swapPair, {1, 1, 0, 0}, {0, 0, 1, 1}}},
    // (1 -+ g3): h = (s0 -+ i s2, s1 +- i s3); r = (+-i h0, -+i h1)
    {{swapReIm, {0, 1, 1, 0}, {1, 0, 0, 1}}, {swapReIm, {1, 0, 0, 1}, {0, 1, 1, 0}}},
    // (1 -+ g4): h = (s0 -+ s2, s1 -+ s3); r = (-+h0, -+h1)
    {{keep, {1, 1, 1, 1}, {1, 1, 1, 1}}, {keep, {0, 0, 0, 0}, {0, 0, 0, 0}}},
};

template <int mu, bool plus> struct Spin {
  static constexpr SpinRule r = spinRules[mu][plus ? 1 : 0];
  using P = Map<r.perm, r.project.f[0], r.project.f[1], r.project.f[2], r.project.f[3]>;
  using R = Map<r.perm, r.rebuild.f[0], r.rebuild.f[1], r.rebuild.f[2], r.rebuild.f[3]>;
};

// A spinor site as pair registers: lo[c] = (s0_c, s1_c), hi[c] = (s2_c, s3_c).
template <class W> HOP_INLINE void loadSpinor(const W* s, V<W> (&lo)[3], V<W> (&hi)[3]) {
  using Mk = M<W>;
  HOP_UNROLL
  for (int half = 0; half < 2; ++half) {
    const V<W> a = load(s + 12 * half);
    const V<W> b = load(s + 12 * half + 4);
    const V<W> c = load(s + 12 * half + 8);
    V<W>(&r)[3] = half == 0 ? lo : hi;
    r[0] = __builtin_shuffle(a, b, Mk{0, 1, 6, 7});
    r[1] = __builtin_shuffle(a, c, Mk{2, 3, 4, 5});
    r[2] = __builtin_shuffle(b, c, Mk{0, 1, 6, 7});
  }
}

// The inverse of loadSpinor for one half (spins 0, 1 or 2, 3).
template <class W> HOP_INLINE void halfToWords(const V<W> (&r)[3], V<W> (&w)[3]) {
  using Mk = M<W>;
  w[0] = __builtin_shuffle(r[0], r[1], Mk{0, 1, 4, 5});
  w[1] = __builtin_shuffle(r[2], r[0], Mk{0, 1, 6, 7});
  w[2] = __builtin_shuffle(r[1], r[2], Mk{2, 3, 6, 7});
}

template <int mu, bool plus, class W> HOP_INLINE void project(const W* s, V<W> (&h)[3]) {
  V<W> lo[3], hi[3];
  loadSpinor(s, lo, hi);
  HOP_UNROLL
  for (int c = 0; c < 3; ++c) {
    h[c] = Spin<mu, plus>::P::template addTo<W>(lo[c], hi[c]);
  }
}

// m = L h for one 3x3 complex matrix (row-major words) and a half spinor.
// With L_ij = a + ib and h_j = x + iy, addsub(a h_j, b swap(h_j)) is
// (a x - b y, a y + b x): the library's complex product, rounded alike.
template <class W> HOP_INLINE void multiply(const W* l, const V<W> (&h)[3], V<W> (&m)[3]) {
  V<W> sh[3];
  HOP_UNROLL
  for (int c = 0; c < 3; ++c) {
    sh[c] = permute<swapReIm, W>(h[c]);
  }
  HOP_UNROLL
  for (int i = 0; i < 3; ++i) {
    const W* row = l + 6 * i;
    V<W> s = addsub<W>(splat(row[0]) * h[0], splat(row[1]) * sh[0]);
    s = s + addsub<W>(splat(row[2]) * h[1], splat(row[3]) * sh[1]);
    s = s + addsub<W>(splat(row[4]) * h[2], splat(row[5]) * sh[2]);
    m[i] = s;
  }
}

// Hop k of one site, added into (or, for k = 0, written to) the accumulators.
// Halo slot i of slice s is i * n5 + s (n5 = 1, s = 0 in four dimensions).
template <int k, bool dplus, class W>
HOP_INLINE void hop(const W* in, const W* halo, const W* links, int nb, V<W> (&lo)[3],
                    V<W> (&hi)[3], std::ptrdiff_t n5, std::ptrdiff_t s) {
  constexpr int mu = k / 2;
  constexpr bool forward = k % 2 == 0;
  constexpr bool plus = forward != dplus;
  V<W> h[3];
  if (nb >= 0) {
    project<mu, plus>(in + 24 * static_cast<std::ptrdiff_t>(nb), h);
  } else {
    const W* p = halo + 12 * ((static_cast<std::ptrdiff_t>(-nb) - 1) * n5 + s);
    h[0] = load(p);
    h[1] = load(p + 4);
    h[2] = load(p + 8);
  }
  V<W> m[3];
  multiply(links + 18 * k, h, m);
  HOP_UNROLL
  for (int c = 0; c < 3; ++c) {
    if constexpr (k == 0) {
      lo[c] = m[c];
      hi[c] = Spin<mu, plus>::R::template apply<W>(m[c]);
    } else {
      lo[c] = lo[c] + m[c];
      hi[c] = Spin<mu, plus>::R::template addTo<W>(hi[c], m[c]);
    }
  }
}

template <bool dplus, class W, int... k>
HOP_INLINE void hops(const W* in, const W* halo, const W* links, const Entry& e, V<W> (&lo)[3],
                     V<W> (&hi)[3], std::integer_sequence<int, k...>, std::ptrdiff_t n5 = 1,
                     std::ptrdiff_t s = 0) {
  (hop<k, dplus>(in, halo, links, e.nb[k], lo, hi, n5, s), ...);
}

template <bool dplus, class W>
HOP_INLINE void sites(W* out, const W* in, const W* halo, const W* links, const Entry* e,
                      std::ptrdiff_t n, const Scale<W>& sc) {
  const V<W> alpha = splat(sc.alpha);
  const V<W> beta = splat(sc.beta);
  for (std::ptrdiff_t j = 0; j < n; ++j) {
    const std::ptrdiff_t x = e[j].site;
    V<W> lo[3], hi[3];
    hops<dplus>(in, halo, links + 144 * x, e[j], lo, hi, std::make_integer_sequence<int, 8>());
    V<W> w[2][3];
    halfToWords<W>(lo, w[0]);
    halfToWords<W>(hi, w[1]);
    W* o = out + 24 * x;
    const W* y = sc.y != nullptr ? sc.y + 24 * x : nullptr;
    HOP_UNROLL
    for (int q = 0; q < 6; ++q) {
      V<W> t = alpha * w[q / 3][q % 3];
      if (y != nullptr) {
        t = beta * load(y + 4 * q) + t;
      }
      store(o + 4 * q, t);
    }
  }
}

// The five-dimensional site loop. Sites go in tiles: for each tile the
// hopping term of every slice, slice after slice (so the slices' spinors
// stream like one four-dimensional field's, and the tile's links, read from
// memory once, stay in the near caches for the other slices), then the
// fifth-dimension chains of the tile's sites. A spinor is six registers:
// 0..2 the upper spins (P+), 3..5 the lower (P-).
template <class W> HOP_INLINE V<W> word4(const W* p, int q) {
  return load(p + 4 * q);
}

// Sites a tile: its links (144 words a site) and the slices' results it
// chains stay within the core's own caches.
constexpr std::ptrdiff_t tileSites = 64;


// Slice s of site e from its rebuilt hopping sum: times alpha, with the
// diagonal part of diagPlus added.
template <bool dplus, class W>
HOP_INLINE void finish5(W* const* out, const V<W> (&lo)[3], const V<W> (&hi)[3],
                        std::ptrdiff_t at, int s, const Fifth<W>& f) {
  constexpr int pBase = dplus ? 0 : 3;
  const int last = f.n5 - 1;
  V<W> w[2][3];
  halfToWords<W>(lo, w[0]);
  halfToWords<W>(hi, w[1]);
  const V<W> alpha = splat(f.alpha);
  W* o = out[s] + at;
  if (f.kind == Fifth<W>::diagPlus) {
    const V<W> d = splat(f.d);
    const V<W> mq = splat(f.mq);
    const W* y = f.y[s] + at;
    // p takes slice s - 1, q slice s + 1; across a wall, -mq times the
    // slice on the other side.
    const W* down = f.y[s > 0 ? s - 1 : last] + at;
    const W* up = f.y[s < last ? s + 1 : 0] + at;
    HOP_UNROLL
    for (int q = 0; q < 6; ++q) {
      V<W> t = alpha * w[q / 3][q % 3] + d * word4(y, q);
      const bool isP = q / 3 == pBase / 3;
      const bool wall = isP ? s == 0 : s == last;
      const W* nb = isP ? down : up;
      t = wall ? t + mq * word4(nb, q) : t - word4(nb, q);
      store(o + 4 * q, t);
    }
  } else {
    HOP_UNROLL
    for (int q = 0; q < 6; ++q) {
      store(o + 4 * q, alpha * w[q / 3][q % 3]);
    }
  }
}

template <bool dplus, class W>
HOP_INLINE void slice5(W* const* out, const W* const* in, const W* halo, const W* links,
                       const Entry& e, int s, const Fifth<W>& f) {
  const std::ptrdiff_t at = 24 * static_cast<std::ptrdiff_t>(e.site);
  V<W> lo[3], hi[3];
  hops<dplus>(in[s], halo, links + 144 * static_cast<std::ptrdiff_t>(e.site), e, lo, hi,
              std::make_integer_sequence<int, 8>(), f.n5, s);
  finish5<dplus>(out, lo, hi, at, s, f);
}

// The inverse chains of invOfHop in place on out at one site.
template <bool dplus, class W>
HOP_INLINE void chain5(W* const* out, std::ptrdiff_t site, const Fifth<W>& f) {
  // The halves of a spinor the chains couple downwards (p) and upwards (q).
  constexpr int pBase = dplus ? 0 : 3;
  constexpr int qBase = dplus ? 3 : 0;
  const int last = f.n5 - 1;
  const std::ptrdiff_t at = 24 * site;
  const V<W> k = splat(f.k);
  const V<W> wall = splat(f.wall);
  HOP_UNROLL
  for (int q = qBase; q < qBase + 3; ++q) {
    V<W> acc = wall * word4(out[last] + at, q);
    for (int s = 0; s < last; ++s) {
      acc = acc - splat(f.walls[s]) * word4(out[s] + at, q);
    }
    V<W> next = acc;
    store(out[last] + at + 4 * q, acc);
    for (int s = last - 1; s >= 0; --s) {
      next = k * word4(out[s] + at, q) + k * next;
      store(out[s] + at + 4 * q, next);
    }
  }
  HOP_UNROLL
  for (int q = pBase; q < pBase + 3; ++q) {
    V<W> prev = k * word4(out[0] + at, q);
    store(out[0] + at + 4 * q, prev);
    for (int s = 1; s < last; ++s) {
      prev = k * word4(out[s] + at, q) + k * prev;
      store(out[s] + at + 4 * q, prev);
    }
    const V<W> end = wall * word4(out[last] + at, q) + wall * prev;
    store(out[last] + at + 4 * q, end);
    for (int s = 0; s < last; ++s) {
      store(out[s] + at + 4 * q, word4(out[s] + at, q) - splat(f.corr[s]) * end);
    }
  }
}

template <bool dplus, class W>
HOP_INLINE void sites5(W* const* out, const W* const* in, const W* halo, const W* links,
                       const Entry* e, std::ptrdiff_t n, const Fifth<W>& f) {
  for (std::ptrdiff_t j0 = 0; j0 < n; j0 += tileSites) {
    const std::ptrdiff_t j1 = j0 + tileSites < n ? j0 + tileSites : n;
    for (int s = 0; s < f.n5; ++s) {
      for (std::ptrdiff_t j = j0; j < j1; ++j) {
        slice5<dplus>(out, in, halo, links, e[j], s, f);
      }
    }
    if (f.kind == Fifth<W>::invOfHop) {
      for (std::ptrdiff_t j = j0; j < j1; ++j) {
        chain5<dplus>(out, e[j].site, f);
      }
    }
  }
}

template <int mu, bool plus, class W> HOP_INLINE void packOne(W* dst, const W* s) {
  V<W> h[3];
  project<mu, plus>(s, h);
  store(dst, h[0]);
  store(dst + 4, h[1]);
  store(dst + 8, h[2]);
}

template <bool dplus, class W>
HOP_INLINE void pack(W* send, const W* in, const Pack* p, std::ptrdiff_t n) {
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    W* d = send + 12 * i;
    const W* s = in + 24 * static_cast<std::ptrdiff_t>(p[i].site);
    // The hop fed decides the projection exactly as in hop().
    switch (p[i].kind) {
    case 0:
      packOne<0, !dplus>(d, s);
      break;
    case 1:
      packOne<0, dplus>(d, s);
      break;
    case 2:
      packOne<1, !dplus>(d, s);
      break;
    case 3:
      packOne<1, dplus>(d, s);
      break;
    case 4:
      packOne<2, !dplus>(d, s);
      break;
    case 5:
      packOne<2, dplus>(d, s);
      break;
    case 6:
      packOne<3, !dplus>(d, s);
      break;
    default:
      packOne<3, dplus>(d, s);
      break;
    }
  }
}

template <bool dplus, class W>
HOP_INLINE void pack5(W* send, const W* const* in, int n5, const Pack* p, std::ptrdiff_t n) {
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const std::ptrdiff_t site = 24 * static_cast<std::ptrdiff_t>(p[i].site);
    for (int s = 0; s < n5; ++s) {
      W* d = send + 12 * (i * n5 + s);
      const W* src = in[s] + site;
      switch (p[i].kind) {
      case 0:
        packOne<0, !dplus>(d, src);
        break;
      case 1:
        packOne<0, dplus>(d, src);
        break;
      case 2:
        packOne<1, !dplus>(d, src);
        break;
      case 3:
        packOne<1, dplus>(d, src);
        break;
      case 4:
        packOne<2, !dplus>(d, src);
        break;
      case 5:
        packOne<2, dplus>(d, src);
        break;
      case 6:
        packOne<3, !dplus>(d, src);
        break;
      default:
        packOne<3, dplus>(d, src);
        break;
      }
    }
  }
}

} // namespace

HOP_KERNEL void sites5Plus(double* const* out, const double* const* in, const double* halo,
                           const double* links, const Entry* e, std::ptrdiff_t n,
                           const Fifth<double>& f) {
  sites5<true>(out, in, halo, links, e, n, f);
}
HOP_KERNEL void sites5Minus(double* const* out, const double* const* in, const double* halo,
                            const double* links, const Entry* e, std::ptrdiff_t n,
                            const Fifth<double>& f) {
  sites5<false>(out, in, halo, links, e, n, f);
}
HOP_KERNEL void sites5Plus(float* const* out, const float* const* in, const float* halo,
                           const float* links, const Entry* e, std::ptrdiff_t n,
                           const Fifth<float>& f) {
  sites5<true>(out, in, halo, links, e, n, f);
}
HOP_KERNEL void sites5Minus(float* const* out, const float* const* in, const float* halo,
                            const float* links, const Entry* e, std::ptrdiff_t n,
                            const Fifth<float>& f) {
  sites5<false>(out, in, halo, links, e, n, f);
}

HOP_KERNEL void pack5Plus(double* send, const double* const* in, int n5, const Pack* p,
                          std::ptrdiff_t n) {
  pack5<true>(send, in, n5, p, n);
}
HOP_KERNEL void pack5Minus(double* send, const double* const* in, int n5, const Pack* p,
                           std::ptrdiff_t n) {
  pack5<false>(send, in, n5, p, n);
}
HOP_KERNEL void pack5Plus(float* send, const float* const* in, int n5, const Pack* p,
                          std::ptrdiff_t n) {
  pack5<true>(send, in, n5, p, n);
}
HOP_KERNEL void pack5Minus(float* send, const float* const* in, int n5, const Pack* p,
                           std::ptrdiff_t n) {
  pack5<false>(send, in, n5, p, n);
}

HOP_KERNEL void sitesPlus(double* out, const double* in, const double* halo, const double* links,
                          const Entry* e, std::ptrdiff_t n, const Scale<double>& s) {
  sites<true>(out, in, halo, links, e, n, s);
}
HOP_KERNEL void sitesMinus(double* out, const double* in, const double* halo, const double* links,
                           const Entry* e, std::ptrdiff_t n, const Scale<double>& s) {
  sites<false>(out, in, halo, links, e, n, s);
}
HOP_KERNEL void sitesPlus(float* out, const float* in, const float* halo, const float* links,
                          const Entry* e, std::ptrdiff_t n, const Scale<float>& s) {
  sites<true>(out, in, halo, links, e, n, s);
}
HOP_KERNEL void sitesMinus(float* out, const float* in, const float* halo, const float* links,
                           const Entry* e, std::ptrdiff_t n, const Scale<float>& s) {
  sites<false>(out, in, halo, links, e, n, s);
}

HOP_KERNEL void packPlus(double* send, const double* in, const Pack* p, std::ptrdiff_t n) {
  pack<true>(send, in, p, n);
}
HOP_KERNEL void packMinus(double* send, const double* in, const Pack* p, std::ptrdiff_t n) {
  pack<false>(send, in, p, n);
}
HOP_KERNEL void packPlus(float* send, const float* in, const Pack* p, std::ptrdiff_t n) {
  pack<true>(send, in, p, n);
}
HOP_KERNEL void packMinus(float* send, const float* in, const Pack* p, std::ptrdiff_t n) {
  pack<false>(send, in, p, n);
}

} // namespace HopSite
} // namespace Tamrik
