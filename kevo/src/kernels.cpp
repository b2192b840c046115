// The kernels. The fifth dimension runs along the innermost index, so every
// loop over the kLanes slices of a chunk is one vector operation on the
// widest registers the target has; links are broadcast across the lanes and
// read once per site for all chunks. On x86-64 each kernel is compiled for
// AVX-512, AVX2 and the baseline and the loader picks the widest the
// processor runs, as the data-parallel library does with its own kernels.
// Every product and sum is written out (the build forbids contraction), so
// the result does not depend on the instruction set.

#include "kernels.h"

#include <sorv.h>

#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) &&         \
    !defined(KEVO_KERNELS_ONE_TARGET)
#define KEVO_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define KEVO_KERNEL
#endif
#define KEVO_INLINE [[gnu::always_inline]] inline

namespace kevo {

namespace {

constexpr int W = kLanes;
constexpr std::size_t kChunkReals = kSpinorReals * W;
constexpr std::size_t kHalfChunkReals = kHalfReals * W;

// Offset of (spin, colour, part) inside a chunk.
constexpr std::size_t at(int spin, int colour, int part) { return static_cast<std::size_t>((spin * 3 + colour) * 2 + part) * W; }

template <int S, class T> KEVO_INLINE T pm(T a, T b) {
  if constexpr (S > 0) {
    return a + b;
  } else {
    return a - b;
  }
}

// The two upper components of (1 + S g_mu) p.
template <int Mu, int S, class T> KEVO_INLINE void project(T* __restrict h, const T* __restrict p) {
  for (int c = 0; c < 3; ++c) {
    const T* p0r = p + at(0, c, 0);
    const T* p0i = p + at(0, c, 1);
    const T* p1r = p + at(1, c, 0);
    const T* p1i = p + at(1, c, 1);
    const T* p2r = p + at(2, c, 0);
    const T* p2i = p + at(2, c, 1);
    const T* p3r = p + at(3, c, 0);
    const T* p3i = p + at(3, c, 1);
    T* h0r = h + at(0, c, 0);
    T* h0i = h + at(0, c, 1);
    T* h1r = h + at(1, c, 0);
    T* h1i = h + at(1, c, 1);
    for (int l = 0; l < W; ++l) {
      if constexpr (Mu == 0) { // psi0 + S i psi3, psi1 + S i psi2
        h0r[l] = pm<-S>(p0r[l], p3i[l]);
        h0i[l] = pm<S>(p0i[l], p3r[l]);
        h1r[l] = pm<-S>(p1r[l], p2i[l]);
        h1i[l] = pm<S>(p1i[l], p2r[l]);
      } else if constexpr (Mu == 1) { // psi0 - S psi3, psi1 + S psi2
        h0r[l] = pm<-S>(p0r[l], p3r[l]);
        h0i[l] = pm<-S>(p0i[l], p3i[l]);
        h1r[l] = pm<S>(p1r[l], p2r[l]);
        h1i[l] = pm<S>(p1i[l], p2i[l]);
      } else if constexpr (Mu == 2) { // psi0 + S i psi2, psi1 - S i psi3
        h0r[l] = pm<-S>(p0r[l], p2i[l]);
        h0i[l] = pm<S>(p0i[l], p2r[l]);
        h1r[l] = pm<S>(p1r[l], p3i[l]);
        h1i[l] = pm<-S>(p1i[l], p3r[l]);
      } else { // psi0 + S psi2, psi1 + S psi3
        h0r[l] = pm<S>(p0r[l], p2r[l]);
        h0i[l] = pm<S>(p0i[l], p2i[l]);
        h1r[l] = pm<S>(p1r[l], p3r[l]);
        h1i[l] = pm<S>(p1i[l], p3i[l]);
      }
    }
  }
}

// u = U h (Adj: U^+ h) for both components of a half spinor.
template <bool Adj, class T> KEVO_INLINE void multiply(T* __restrict u, const T* __restrict link, const T* __restrict h) {
  T lr[9], li[9];
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      const int e = Adj ? (3 * b + a) * 2 : (3 * a + b) * 2;
      lr[3 * a + b] = link[e];
      li[3 * a + b] = Adj ? -link[e + 1] : link[e + 1];
    }
  }
  for (int s = 0; s < 2; ++s) {
    const T* h0r = h + at(s, 0, 0);
    const T* h0i = h + at(s, 0, 1);
    const T* h1r = h + at(s, 1, 0);
    const T* h1i = h + at(s, 1, 1);
    const T* h2r = h + at(s, 2, 0);
    const T* h2i = h + at(s, 2, 1);
    for (int a = 0; a < 3; ++a) {
      const T r0 = lr[3 * a], r1 = lr[3 * a + 1], r2 = lr[3 * a + 2];
      const T i0 = li[3 * a], i1 = li[3 * a + 1], i2 = li[3 * a + 2];
      T* ur = u + at(s, a, 0);
      T* ui = u + at(s, a, 1);
      for (int l = 0; l < W; ++l) {
        ur[l] = ((r0 * h0r[l] - i0 * h0i[l]) + (r1 * h1r[l] - i1 * h1i[l])) + (r2 * h2r[l] - i2 * h2i[l]);
        ui[l] = ((r0 * h0i[l] + i0 * h0r[l]) + (r1 * h1i[l] + i1 * h1r[l])) + (r2 * h2i[l] + i2 * h2r[l]);
      }
    }
  }
}

// acc += the full spinor of (1 + S g_mu) whose upper components are u.
template <int Mu, int S, class T> KEVO_INLINE void reconstruct(T* __restrict acc, const T* __restrict u) {
  for (int c = 0; c < 3; ++c) {
    const T* u0r = u + at(0, c, 0);
    const T* u0i = u + at(0, c, 1);
    const T* u1r = u + at(1, c, 0);
    const T* u1i = u + at(1, c, 1);
    T* a0r = acc + at(0, c, 0);
    T* a0i = acc + at(0, c, 1);
    T* a1r = acc + at(1, c, 0);
    T* a1i = acc + at(1, c, 1);
    T* a2r = acc + at(2, c, 0);
    T* a2i = acc + at(2, c, 1);
    T* a3r = acc + at(3, c, 0);
    T* a3i = acc + at(3, c, 1);
    for (int l = 0; l < W; ++l) {
      a0r[l] += u0r[l];
      a0i[l] += u0i[l];
      a1r[l] += u1r[l];
      a1i[l] += u1i[l];
      if constexpr (Mu == 0) { // -S i u1, -S i u0
        a2r[l] = pm<S>(a2r[l], u1i[l]);
        a2i[l] = pm<-S>(a2i[l], u1r[l]);
        a3r[l] = pm<S>(a3r[l], u0i[l]);
        a3i[l] = pm<-S>(a3i[l], u0r[l]);
      } else if constexpr (Mu == 1) { // S u1, -S u0
        a2r[l] = pm<S>(a2r[l], u1r[l]);
        a2i[l] = pm<S>(a2i[l], u1i[l]);
        a3r[l] = pm<-S>(a3r[l], u0r[l]);
        a3i[l] = pm<-S>(a3i[l], u0i[l]);
      } else if constexpr (Mu == 2) { // -S i u0, S i u1
        a2r[l] = pm<S>(a2r[l], u0i[l]);
        a2i[l] = pm<-S>(a2i[l], u0r[l]);
        a3r[l] = pm<-S>(a3r[l], u1i[l]);
        a3i[l] = pm<S>(a3i[l], u1r[l]);
      } else { // S u0, S u1
        a2r[l] = pm<S>(a2r[l], u0r[l]);
        a2i[l] = pm<S>(a2i[l], u0i[l]);
        a3r[l] = pm<S>(a3r[l], u1r[l]);
        a3i[l] = pm<S>(a3i[l], u1i[l]);
      }
    }
  }
}

// Both hops of direction Mu into one chunk of an output site; a face bit
// takes the neighbour's projection from the face's receive buffer. The forward
// hop carries (1 + Sign g_mu), the backward one (1 - Sign g_mu) with U^+.
template <int Mu, int Sign, bool Border, class T>
KEVO_INLINE void hopDirection(T* __restrict acc, T* __restrict h, T* __restrict u, const T* in, const SiteEntry& e,
                              const T* links, const Table& t, std::size_t c, std::size_t sstride,
                              std::size_t hstride) {
  {
    constexpr int f = 2 * Mu + 1;
    const T* hp = h;
    if ((e.faces >> f) & 1u) {
      hp = static_cast<const T*>(t.receivePart[f]) + e.neighbour[f] * hstride + c * kHalfChunkReals;
    } else {
      project<Mu, Sign>(h, in + e.neighbour[f] * sstride + c * kChunkReals);
    }
    multiply<false>(u, links + f * kLinkReals, hp);
    reconstruct<Mu, Sign>(acc, u);
  }
  {
    constexpr int f = 2 * Mu;
    const T* hp = h;
    if ((e.faces >> f) & 1u) {
      hp = static_cast<const T*>(t.receivePart[f]) + e.neighbour[f] * hstride + c * kHalfChunkReals;
    } else {
      project<Mu, -Sign>(h, in + e.neighbour[f] * sstride + c * kChunkReals);
    }
    multiply<true>(u, links + f * kLinkReals, hp);
    reconstruct<Mu, -Sign>(acc, u);
  }
}

template <int Sign, bool Border, class T>
KEVO_INLINE void hopChunk(T* __restrict dst, const T* in, const SiteEntry& e, const T* links, const Table& t,
                          std::size_t c, std::size_t sstride, std::size_t hstride) {
  alignas(64) T h[kHalfChunkReals];
  alignas(64) T u[kHalfChunkReals];
  // A local sum the compiler may keep in registers across the eight hops.
  alignas(64) T acc[kChunkReals];
  for (std::size_t k = 0; k < kChunkReals; ++k) {
    acc[k] = 0;
  }
  hopDirection<0, Sign, Border>(acc, h, u, in, e, links, t, c, sstride, hstride);
  hopDirection<1, Sign, Border>(acc, h, u, in, e, links, t, c, sstride, hstride);
  hopDirection<2, Sign, Border>(acc, h, u, in, e, links, t, c, sstride, hstride);
  hopDirection<3, Sign, Border>(acc, h, u, in, e, links, t, c, sstride, hstride);
  for (std::size_t k = 0; k < kChunkReals; ++k) {
    dst[k] = acc[k];
  }
}

// Site blocks [chunk][24][lane] to and from [s][24], the form in which the
// fifth-dimension couplings are vector operations over the 24 reals.
template <class T> KEVO_INLINE void toSlices(T* __restrict t, const T* __restrict blk, int ls) {
  for (int s = 0; s < ls; ++s) {
    const T* b = blk + static_cast<std::size_t>(s / W) * kChunkReals + s % W;
    for (int k = 0; k < kSpinorReals; ++k) {
      t[s * kSpinorReals + k] = b[k * W];
    }
  }
}

template <class T> KEVO_INLINE void fromSlices(T* __restrict blk, const T* __restrict t, int ls, std::size_t chunks) {
  for (std::size_t c = 0; c < chunks; ++c) {
    for (int k = 0; k < kSpinorReals; ++k) {
      for (int l = 0; l < W; ++l) {
        const int s = static_cast<int>(c) * W + l;
        blk[c * kChunkReals + k * W + l] = s < ls ? t[s * kSpinorReals + k] : T(0);
      }
    }
  }
}

// Spins 0, 1 are reals 0..11 (P+), spins 2, 3 reals 12..23 (P-).
template <class T> KEVO_INLINE void applyDiag(T* __restrict out, const T* __restrict in, const Coefficients<T>& co,
                                               bool dagger) {
  const int ls = co.ls;
  const int up = dagger ? kHalfReals : 0;
  const int down = dagger ? 0 : kHalfReals;
  for (int s = 0; s < ls; ++s) {
    T* o = out + s * kSpinorReals;
    const T* i = in + s * kSpinorReals;
    const T* ip = in + (s + 1 < ls ? s + 1 : 0) * kSpinorReals;
    const T* im = in + (s > 0 ? s - 1 : ls - 1) * kSpinorReals;
    const T cp = s + 1 < ls ? co.two : co.wall;
    const T cm = s > 0 ? co.two : co.wall;
    for (int k = 0; k < kHalfReals; ++k) {
      o[up + k] = co.m * i[up + k] + cp * ip[up + k];
      o[down + k] = co.m * i[down + k] + cm * im[down + k];
    }
  }
}

// x = Dxx^-1 chi (Dxx^+ when dagger): the components coupled to s + 1 solve
// M x(s) + 2 x(s+1) = chi(s) closed by the wall at Ls-1, the others the
// mirrored system; the wall slice first, from the weighted sum, then the
// recursion away from it.
template <class T> KEVO_INLINE void applyInverse(T* __restrict x, const T* __restrict chi, const Coefficients<T>& co,
                                                  bool dagger) {
  const int ls = co.ls;
  const int up = dagger ? kHalfReals : 0;
  const int down = dagger ? 0 : kHalfReals;
  const std::size_t last = static_cast<std::size_t>(ls - 1) * kSpinorReals;
  T su[kHalfReals], sd[kHalfReals];
  for (int k = 0; k < kHalfReals; ++k) {
    su[k] = co.c0 * chi[last + up + k];
    sd[k] = co.c0 * chi[down + k];
  }
  for (int s = 0; s < ls - 1; ++s) {
    const T wu = co.weight[s];
    const T wd = co.weight[ls - 2 - s];
    const T* cu = chi + s * kSpinorReals + up;
    const T* cd = chi + (s + 1) * kSpinorReals + down;
    for (int k = 0; k < kHalfReals; ++k) {
      su[k] += wu * cu[k];
      sd[k] += wd * cd[k];
    }
  }
  for (int k = 0; k < kHalfReals; ++k) {
    x[last + up + k] = co.invA * su[k];
    x[down + k] = co.invA * sd[k];
  }
  for (int s = ls - 2; s >= 0; --s) {
    for (int k = 0; k < kHalfReals; ++k) {
      x[s * kSpinorReals + up + k] = co.invA * chi[s * kSpinorReals + up + k] + co.kappa * x[(s + 1) * kSpinorReals + up + k];
    }
  }
  for (int s = 1; s < ls; ++s) {
    for (int k = 0; k < kHalfReals; ++k) {
      x[s * kSpinorReals + down + k] =
          co.invA * chi[s * kSpinorReals + down + k] + co.kappa * x[(s - 1) * kSpinorReals + down + k];
    }
  }
}

template <int S, class T>
void packFace(T* dst, const T* in, const std::size_t* list, std::size_t n, int mu, std::size_t chunks,
              std::size_t sstride, std::size_t hstride) {
  for (std::size_t k = 0; k < n; ++k) {
    const T* p = in + list[k] * sstride;
    T* h = dst + k * hstride;
    for (std::size_t c = 0; c < chunks; ++c) {
      switch (mu) {
      case 0: project<0, S>(h + c * kHalfChunkReals, p + c * kChunkReals); break;
      case 1: project<1, S>(h + c * kHalfChunkReals, p + c * kChunkReals); break;
      case 2: project<2, S>(h + c * kHalfChunkReals, p + c * kChunkReals); break;
      default: project<3, S>(h + c * kHalfChunkReals, p + c * kChunkReals); break;
      }
    }
  }
}

template <class T, int Sign, Post P, bool Border>
KEVO_INLINE double site(const HopArgs<T>& a, std::size_t i, std::size_t chunks, std::size_t sstride,
                        std::size_t hstride) {
  const Table& t = *a.table;
  const Coefficients<T>& co = *a.co;
  const int ls = co.ls;
  T* hs = a.scratch;
  T* t1 = hs + chunks * kChunkReals;
  T* t2 = t1 + static_cast<std::size_t>(ls) * kSpinorReals;
  T* t3 = t2 + static_cast<std::size_t>(ls) * kSpinorReals;
  const SiteEntry& e = t.entry[i];
  const T* links = a.links + i * kFaces * kLinkReals;
  T* out = a.out + i * sstride;
  for (std::size_t c = 0; c < chunks; ++c) {
    hopChunk<Sign, Border>(P == Post::hop ? out + c * kChunkReals : hs + c * kChunkReals, a.in, e, links, t, c,
                           sstride, hstride);
  }
  constexpr bool dagger = Sign < 0;
  double norm = 0;
  if constexpr (P == Post::subtract) {
    const T* sm = a.same + i * sstride;
    for (std::size_t k = 0; k < sstride; ++k) {
      out[k] = sm[k] - hs[k];
    }
  } else if constexpr (P == Post::diag) {
    toSlices(t1, a.same + i * sstride, ls);
    applyDiag(t2, t1, co, dagger);
    fromSlices(out, t2, ls, chunks);
    for (std::size_t k = 0; k < sstride; ++k) {
      out[k] += hs[k];
    }
  } else if constexpr (P == Post::inverse) {
    toSlices(t1, hs, ls);
    applyInverse(t2, t1, co, dagger);
    fromSlices(out, t2, ls, chunks);
  } else if constexpr (P == Post::subtractInverse) {
    toSlices(t1, hs, ls);
    applyInverse(t2, t1, co, false);
    toSlices(t3, a.same + i * sstride, ls);
    double acc[kSpinorReals] = {};
    for (int s = 0; s < ls; ++s) {
      for (int k = 0; k < kSpinorReals; ++k) {
        const T v = t3[s * kSpinorReals + k] - t2[s * kSpinorReals + k];
        t3[s * kSpinorReals + k] = v;
        acc[k] += static_cast<double>(v) * static_cast<double>(v);
      }
    }
    for (int k = 0; k < kSpinorReals; ++k) {
      norm += acc[k];
    }
    fromSlices(out, t3, ls, chunks);
    applyInverse(t2, t3, co, true);
    fromSlices(a.out2 + i * sstride, t2, ls, chunks);
  }
  return norm;
}

} // namespace

std::size_t scratchReals(std::size_t chunks, int ls) {
  return chunks * kChunkReals + 3 * static_cast<std::size_t>(ls) * kSpinorReals;
}

template <class T, int Sign, Post P> KEVO_KERNEL double hopKernel(const HopArgs<T>& a) {
  Table& t = *a.table;
  const Geometry& g = *a.geometry;
  const std::size_t chunks = g.chunks;
  const std::size_t sstride = g.spinorStride();
  const std::size_t hstride = g.halfStride();
  // Face 2 mu goes to the lower neighbour, whose forward hop needs
  // (1 + Sign g_mu); face 2 mu + 1 to the upper one, for its backward hop.
  for (int f = 0; f < kFaces; ++f) {
    if (t.sendCount[f] == 0 || !t.sendPart[f]) {
      continue;
    }
    T* dst = static_cast<T*>(t.sendPart[f]);
    if ((f & 1) == 0) {
      packFace<Sign>(dst, a.in, t.sendList[f], t.sendCount[f], f / 2, chunks, sstride, hstride);
    } else {
      packFace<-Sign>(dst, a.in, t.sendList[f], t.sendCount[f], f / 2, chunks, sstride, hstride);
    }
  }
  if (t.faceMask) {
    Sorv_start(t.exchange);
  }
  double norm = 0;
  for (std::size_t n = 0; n < t.insideCount; ++n) {
    norm += site<T, Sign, P, false>(a, t.inside[n], chunks, sstride, hstride);
  }
  if (t.faceMask) {
    Sorv_wait(t.exchange);
  }
  for (std::size_t n = 0; n < t.borderCount; ++n) {
    norm += site<T, Sign, P, false>(a, t.border[n], chunks, sstride, hstride);
  }
  return norm;
}

template <class T>
KEVO_KERNEL void inverseKernel(T* out, const T* in, std::size_t sites, const Geometry& g, const Coefficients<T>& co,
                               bool dagger, T* scratch) {
  const std::size_t sstride = g.spinorStride();
  T* t1 = scratch;
  T* t2 = t1 + static_cast<std::size_t>(co.ls) * kSpinorReals;
  for (std::size_t i = 0; i < sites; ++i) {
    toSlices(t1, in + i * sstride, co.ls);
    applyInverse(t2, t1, co, dagger);
    fromSlices(out + i * sstride, t2, co.ls, g.chunks);
  }
}

// Reductions keep kLanes partial sums, one per lane, so that they vectorise
// without reordering any one sum.
template <class T> KEVO_KERNEL double subtractScaledNorm(T* r, double alpha, const T* q, std::size_t n) {
  double acc[W] = {};
  for (std::size_t i = 0; i < n; i += W) {
    for (int l = 0; l < W; ++l) {
      const double v = static_cast<double>(r[i + l]) - alpha * static_cast<double>(q[i + l]);
      acc[l] += v * v;
      r[i + l] = static_cast<T>(v);
    }
  }
  double s = 0;
  for (int l = 0; l < W; ++l) {
    s += acc[l];
  }
  return s;
}

template <class T> KEVO_KERNEL void addScaled(T* x, T alpha, const T* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = x[i] + alpha * p[i];
  }
}

template <class T> KEVO_KERNEL void scaleAdd(T* p, const T* r, T beta, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    p[i] = r[i] + beta * p[i];
  }
}

template <class T> KEVO_KERNEL void combine(T* z, const T* x, T scale, const T* y, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    z[i] = x[i] + scale * y[i];
  }
}

template <class T> KEVO_KERNEL void difference(T* z, const T* x, const T* y, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    z[i] = x[i] - y[i];
  }
}

template <class T> KEVO_KERNEL double normSquared(const T* x, std::size_t n) {
  double acc[W] = {};
  for (std::size_t i = 0; i < n; i += W) {
    for (int l = 0; l < W; ++l) {
      acc[l] += static_cast<double>(x[i + l]) * static_cast<double>(x[i + l]);
    }
  }
  double s = 0;
  for (int l = 0; l < W; ++l) {
    s += acc[l];
  }
  return s;
}

// Real and imaginary parts sit kLanes apart in a chunk.
template <class T> KEVO_KERNEL void dot(double& re, double& im, const T* a, const T* b, std::size_t n) {
  double ar[W] = {}, ai[W] = {};
  for (std::size_t i = 0; i < n; i += 2 * W) {
    for (int l = 0; l < W; ++l) {
      const double xr = a[i + l], xi = a[i + W + l], yr = b[i + l], yi = b[i + W + l];
      ar[l] += xr * yr + xi * yi;
      ai[l] += xr * yi - xi * yr;
    }
  }
  for (int l = 0; l < W; ++l) {
    re += ar[l];
    im += ai[l];
  }
}

#define KEVO_HOP(T, S)                                                                                            \
  template double hopKernel<T, S, Post::diag>(const HopArgs<T>&);                                                \
  template double hopKernel<T, S, Post::inverse>(const HopArgs<T>&);                                             \
  template double hopKernel<T, S, Post::subtract>(const HopArgs<T>&);
#define KEVO_ALL(T)                                                                                               \
  KEVO_HOP(T, 1)                                                                                                  \
  KEVO_HOP(T, -1)                                                                                                 \
  template double hopKernel<T, 1, Post::subtractInverse>(const HopArgs<T>&);                                     \
  template void inverseKernel<T>(T*, const T*, std::size_t, const Geometry&, const Coefficients<T>&, bool, T*);   \
  template double subtractScaledNorm<T>(T*, double, const T*, std::size_t);                                      \
  template void addScaled<T>(T*, T, const T*, std::size_t);                                                      \
  template void scaleAdd<T>(T*, const T*, T, std::size_t);                                                       \
  template void combine<T>(T*, const T*, T, const T*, std::size_t);                                              \
  template void difference<T>(T*, const T*, const T*, std::size_t);                                              \
  template double normSquared<T>(const T*, std::size_t);                                                         \
  template void dot<T>(double&, double&, const T*, const T*, std::size_t);
KEVO_ALL(float)
KEVO_ALL(double)

} // namespace kevo
