#include "meas/hadron/barhqlq_w.h"

#include "meas/hadron/barspinmat_w.h"
#include "meas/hadron/corr_output.h"

#include "fenn/gamma.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Tamrik {

namespace {

using Fenn::LatticeComplex;
using Fenn::LatticePropagator;
using Fenn::SpinMatrix;
using Cx = Fenn::RComplex<double>;
using Site = Fenn::PropagatorSite;

// The contractions run site by site: every diquark, closing and projector
// trace of a site is formed in small local arrays from the two propagators'
// site words, so each propagator is read once per pass and no intermediate
// field is built. The spin matrices are sparse and of low rank, and the sink
// projectors pick a few spin entries, so only the diquark entries and
// closing entries some projector reads are formed.

inline bool nonZero(const Cx& v) {
  return v.real() != 0.0 || v.imag() != 0.0;
}

// Which entries (a, b) of a 4x4 spin matrix are wanted.
struct Mask {
  bool m[4][4] = {};
  Mask operator|(const Mask& o) const {
    Mask r;
    for (int a = 0; a < 4; ++a) {
      for (int b = 0; b < 4; ++b) {
        r.m[a][b] = m[a][b] || o.m[a][b];
      }
    }
    return r;
  }
  bool column(int b) const { return m[0][b] || m[1][b] || m[2][b] || m[3][b]; }
  bool any() const { return column(0) || column(1) || column(2) || column(3); }
};

// A sink projector as its non-zero entries, and the entries M(a, b) of a
// spin matrix its trace Tr[T M] reads.
struct Projector {
  int n = 0;
  int row[16] = {};
  int col[16] = {};
  Cx v[16] = {};
  Mask reads;
};

Projector projector(const SpinMatrix& m) {
  Projector p;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const Cx v = m.elem().elem(i, j).elem();
      if (nonZero(v)) {
        p.row[p.n] = i;
        p.col[p.n] = j;
        p.v[p.n] = v;
        ++p.n;
        p.reads.m[j][i] = true;
      }
    }
  }
  return p;
}

// A diquark spin matrix as a sum of outer products S(m, s) = sum_r u_r(m)
// v_r(s), found by elimination with full pivoting (exact for the entries 0,
// +-1/2, +-i/2, +-1 of the baryon matrices). The diquark needs rank^2 colour
// contractions per column instead of 16.
struct Factored {
  int rank = 0;
  Cx u[4][4] = {};
  Cx v[4][4] = {};
  bool live[4] = {}; // s with some v_r(s) != 0: rows of the diquark that can be non-zero
};

Factored factor(const SpinMatrix& m) {
  Cx a[4][4];
  double scale = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m.elem().elem(i, j).elem();
      scale = std::max(scale, a[i][j].real() * a[i][j].real() + a[i][j].imag() * a[i][j].imag());
    }
  }
  Factored f;
  while (f.rank < 4) {
    int pi = 0, pj = 0;
    double best = 0;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const double n = a[i][j].real() * a[i][j].real() + a[i][j].imag() * a[i][j].imag();
        if (n > best) {
          best = n;
          pi = i;
          pj = j;
        }
      }
    }
    if (best <= 1e-28 * scale || best == 0) {
      break;
    }
    const Cx inv(a[pi][pj].real() / best, -a[pi][pj].imag() / best);
    const int r = f.rank++;
    for (int i = 0; i < 4; ++i) {
      f.u[r][i] = a[i][pj] * inv;
      f.v[r][i] = a[pi][i];
    }
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        a[i][j] -= f.u[r][i] * f.v[r][j];
      }
      a[i][pj] = Fenn::zero;
      a[pi][i] = Fenn::zero;
    }
  }
  for (int r = 0; r < f.rank; ++r) {
    for (int s = 0; s < 4; ++s) {
      f.live[s] = f.live[s] || nonZero(f.v[r][s]);
    }
  }
  return f;
}

// The site arithmetic is written once for a word type W: double for one
// site, or a vector of four doubles holding four sites in its lanes, so that
// every operation below works on four sites at once.
template <class W>
using CxT = Fenn::RComplex<W>;
template <class W>
using CMT = Fenn::PColorMatrix<CxT<W>, 3>;
template <class W>
using SiteT = Fenn::PSpinMatrix<CMT<W>, 4>;

template <class W>
inline CxT<W> czero() {
  return CxT<W>(W{}, W{});
}

// d = x v when first, else d += x v.
template <class W>
inline void scaledAdd(CMT<W>& d, const CMT<W>& x, const Cx& v, bool first) {
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      const CxT<W> t = x.elem(a, b) * v;
      if (first) {
        d.elem(a, b) = t;
      } else {
        d.elem(a, b) += t;
      }
    }
  }
}

// d (+)= the two-epsilon contraction of colour matrices,
//   XX(a, b)(i, j) = sum eps(j, i1, i2) eps(i, j1, j2) a(i1, j1) b(i2, j2),
// written out: for each (i, j) the four products of the rows other than j
// and the columns other than i.
template <class W>
inline void addContractXX(CMT<W>& d, const CMT<W>& a, const CMT<W>& b, bool first) {
  constexpr int nx[3] = {1, 2, 0};
  constexpr int pv[3] = {2, 0, 1};
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
      const int a1 = nx[j], a2 = pv[j], b1 = nx[i], b2 = pv[i];
      CxT<W> t = a.elem(a1, b1) * b.elem(a2, b2);
      t -= a.elem(a1, b2) * b.elem(a2, b1);
      t -= a.elem(a2, b1) * b.elem(a1, b2);
      t += a.elem(a2, b2) * b.elem(a1, b1);
      if (first) {
        d.elem(i, j) = t;
      } else {
        d.elem(i, j) += t;
      }
    }
  }
}

// The colour-antisymmetric diquark D(s, t) = sum_k XX((x S)(k, s), (S y)(k, t))
// on the entries `need` asks for. With S = sum_r u_r v_r^T:
//   D(s, t) = sum_r v_r(s) F(r, t),  F(r, t) = sum_r' XX(Z(r, r'), Y(r', t)),
//   Z(r, r') = sum_{k, m} u_r'(k) u_r(m) x(k, m),  Y(r', t) = sum_n v_r'(n) y(n, t).
template <class W>
struct Diquark {
  CMT<W> d[4][4];
};

template <class W>
void diquark(const SiteT<W>& x, const SiteT<W>& y, const Factored& S, const Mask& need, Diquark<W>& D) {
  const int R = S.rank;
  bool needF[4][4] = {};
  bool needY[4] = {};
  for (int t = 0; t < 4; ++t) {
    for (int s = 0; s < 4; ++s) {
      if (!need.m[s][t]) {
        continue;
      }
      for (int r = 0; r < R; ++r) {
        if (nonZero(S.v[r][s])) {
          needF[r][t] = true;
          needY[t] = true;
        }
      }
    }
  }
  CMT<W> Z[4][4], Y[4][4];
  for (int r = 0; r < R; ++r) {
    for (int rp = 0; rp < R; ++rp) {
      bool first = true;
      for (int k = 0; k < 4; ++k) {
        if (!nonZero(S.u[rp][k])) {
          continue;
        }
        for (int m = 0; m < 4; ++m) {
          if (nonZero(S.u[r][m])) {
            scaledAdd(Z[r][rp], x.elem(k, m), S.u[rp][k] * S.u[r][m], first);
            first = false;
          }
        }
      }
    }
    for (int t = 0; t < 4; ++t) {
      if (!needY[t]) {
        continue;
      }
      bool first = true;
      for (int n = 0; n < 4; ++n) {
        if (nonZero(S.v[r][n])) {
          scaledAdd(Y[r][t], y.elem(n, t), S.v[r][n], first);
          first = false;
        }
      }
    }
  }
  CMT<W> F[4][4];
  for (int r = 0; r < R; ++r) {
    for (int t = 0; t < 4; ++t) {
      if (needF[r][t]) {
        for (int rp = 0; rp < R; ++rp) {
          addContractXX(F[r][t], Z[r][rp], Y[rp][t], rp == 0);
        }
      }
    }
  }
  for (int s = 0; s < 4; ++s) {
    for (int t = 0; t < 4; ++t) {
      if (!need.m[s][t]) {
        continue;
      }
      bool first = true;
      for (int r = 0; r < R; ++r) {
        if (nonZero(S.v[r][s])) {
          scaledAdd(D.d[s][t], F[r][t], S.v[r][s], first);
          first = false;
        }
      }
    }
  }
}

// A 4x4 spin matrix of complex numbers at one site.
template <class W>
struct SpinSite {
  CxT<W> m[4][4];
};

template <class W>
inline CxT<W> trc(const CMT<W>& a, const CMT<W>& b) {
  return Fenn::traceMultiply(a, b).elem();
}

// How a diquark is closed by a propagator q: tr_c(q tr_s D) on the entries
// `traced` asks for, tr_c(q D) on those `open` asks for.
struct Closer {
  Mask traced, open;
};

// The diquark entries a set of closings reads.
Mask diquarkNeed(const Factored& S, const Closer& c) {
  Mask need;
  for (int g = 0; g < 4; ++g) {
    if (!S.live[g]) {
      continue;
    }
    need.m[g][g] = c.traced.any();
    for (int b = 0; b < 4; ++b) {
      need.m[g][b] = need.m[g][b] || c.open.column(b);
    }
  }
  return need;
}
Mask diquarkNeed(const Factored& S, const Closer& c1, const Closer& c2) {
  return diquarkNeed(S, c1) | diquarkNeed(S, c2);
}

template <class W>
struct Closing {
  SpinSite<W> traced, open;
};

template <class W>
void close(const SiteT<W>& q, const Diquark<W>& D, const Factored& S, const Closer& w, Closing<W>& c) {
  CMT<W> dtr;
  bool first = true;
  for (int s = 0; s < 4 && w.traced.any(); ++s) {
    if (S.live[s]) {
      if (first) {
        dtr = D.d[s][s];
        first = false;
      } else {
        dtr += D.d[s][s];
      }
    }
  }
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      if (w.traced.m[a][b]) {
        c.traced.m[a][b] = first ? czero<W>() : trc(q.elem(a, b), dtr);
      }
      if (w.open.m[a][b]) {
        CxT<W> o = czero<W>();
        for (int g = 0; g < 4; ++g) {
          if (S.live[g]) {
            o += trc(q.elem(a, g), D.d[g][b]);
          }
        }
        c.open.m[a][b] = o;
      }
    }
  }
}

// <M> = Tr[T M].
template <class W>
inline CxT<W> bracket(const Projector& T, const SpinSite<W>& m) {
  CxT<W> s = czero<W>();
  for (int e = 0; e < T.n; ++e) {
    s += m.m[T.col[e]][T.row[e]] * T.v[e];
  }
  return s;
}
// <tr_c(q tr_s D)> + <tr_c(q D)>.
template <class W>
inline CxT<W> closed(const Projector& T, const Closing<W>& c) {
  return bracket(T, c.traced) + bracket(T, c.open);
}

// The diquarks of one spin matrix and the ways each is closed, fixed before
// the site loop: D(q1, q2) closed by q2 and by q1, D(q2, q2) by q1 and
// D(q2, q1) by q2. A diquark no closing reads is skipped.
struct Plan {
  Factored S;
  Closer q2d12, q1d12, q1d22, q2d21;
  Mask need12, need22, need21;
  bool use12 = false, use22 = false, use21 = false;
  void finish() {
    need12 = diquarkNeed(S, q2d12, q1d12);
    need22 = diquarkNeed(S, q1d22);
    need21 = diquarkNeed(S, q2d21);
    use12 = need12.any();
    use22 = need22.any();
    use21 = need21.any();
  }
};

template <class W>
struct Closings {
  Closing<W> q2d12, q1d12, q1d22, q2d21;
};

template <class W>
void runPlan(const SiteT<W>& q1, const SiteT<W>& q2, const Plan& p, Closings<W>& c) {
  Diquark<W> d;
  if (p.use12) {
    diquark(q1, q2, p.S, p.need12, d);
    close(q2, d, p.S, p.q2d12, c.q2d12);
    close(q1, d, p.S, p.q1d12, c.q1d12);
  }
  if (p.use22) {
    diquark(q2, q2, p.S, p.need22, d);
    close(q1, d, p.S, p.q1d22, c.q1d22);
  }
  if (p.use21) {
    diquark(q2, q1, p.S, p.need21, d);
    close(q2, d, p.S, p.q2d21, c.q2d21);
  }
}

// The closings each of the five kernels reads with projector T.
enum class Kernel { lambdaNaive, xi, sigma, lambda, sigmast };

Plan kernelPlan(Kernel k, const Projector& T, const SpinMatrix& S) {
  Plan p;
  p.S = factor(S);
  const Mask r = T.reads;
  switch (k) {
  case Kernel::lambdaNaive: p.q1d22.traced = r; break;
  case Kernel::xi: p.q1d12 = {r, r}; break;
  case Kernel::sigma: p.q2d12 = {r, r}; break;
  case Kernel::lambda: p.q1d22 = {r, r}; p.q2d21.open = r; break;
  case Kernel::sigmast: p.q2d12 = {r, r}; p.q1d22 = {r, r}; p.q2d21.open = r; break;
  }
  p.finish();
  return p;
}

template <class W>
inline CxT<W> scaled(const CxT<W>& z, double s) {
  return CxT<W>(z.real() * s, z.imag() * s);
}

template <class W>
CxT<W> lambdaValue(const Projector& T, const Closings<W>& c) {
  return closed(T, c.q1d22) + bracket(T, c.q2d21.open);
}

// sigmast2pt, its terms added in the order of the definition.
template <class W>
CxT<W> sigmastValue(const Projector& T, const Closings<W>& c) {
  CxT<W> b = closed(T, c.q2d12);
  b += bracket(T, c.q2d21.open);
  b += bracket(T, c.q1d22.open);
  b = scaled(b, 2.0);
  b += bracket(T, c.q1d22.traced);
  return b;
}

template <class W>
CxT<W> kernelValue(Kernel k, const Projector& T, const Closings<W>& c) {
  switch (k) {
  case Kernel::lambdaNaive: return bracket(T, c.q1d22.traced);
  case Kernel::xi: return closed(T, c.q1d12);
  case Kernel::sigma: return closed(T, c.q2d12);
  case Kernel::lambda: return lambdaValue(T, c);
  case Kernel::sigmast: return sigmastValue(T, c);
  }
  return czero<W>();
}

// The sixteen channels' spin matrices, projectors and closings.
struct ChannelPlans {
  Projector Tm, Tu;
  Plan cg5;
  Plan others[2]; // Cg5g4 (channels 3, 4, 10) and Cg5NR (6, 7, 11)
  Plan spin32[3]; // Cgm, Cg4m, CgmNR (channels 2, 5, 8)
};

ChannelPlans channelPlans() {
  namespace M = BaryonSpinMats;
  ChannelPlans c;
  c.Tm = projector(M::Tmixed());
  c.Tu = projector(M::Tunpol());
  const Mask m = c.Tm.reads, mu = c.Tm.reads | c.Tu.reads;
  // Cg5: the sigma, lambda, naive lambda and xi channels 0, 1, 9, 12-15.
  c.cg5.S = factor(M::Cg5());
  c.cg5.q2d12 = {mu, mu};
  c.cg5.q1d12 = {mu, mu};
  c.cg5.q1d22 = {mu, m};
  c.cg5.q2d21.open = m;
  c.cg5.finish();
  // Sigma with both projectors, lambda with Tmixed.
  const SpinMatrix others[2] = {M::Cg5g4(), M::Cg5NR()};
  for (int o = 0; o < 2; ++o) {
    Plan& p = c.others[o];
    p.S = factor(others[o]);
    p.q2d12 = {mu, mu};
    p.q1d22 = {m, m};
    p.q2d21.open = m;
    p.finish();
  }
  // The spin-3/2 channels: sigmast with Tmixed.
  const SpinMatrix spin32[3] = {M::Cgm(), M::Cg4m(), M::CgmNR()};
  for (int o = 0; o < 3; ++o) {
    c.spin32[o] = kernelPlan(Kernel::sigmast, c.Tm, spin32[o]);
  }
  return c;
}

template <class W>
void channelValues(const SiteT<W>& a, const SiteT<W>& b, const ChannelPlans& P, CxT<W>* v) {
  Closings<W> c;
  runPlan(a, b, P.cg5, c);
  v[0] = closed(P.Tm, c.q2d12);
  v[1] = lambdaValue(P.Tm, c);
  v[9] = closed(P.Tu, c.q2d12);
  v[12] = bracket(P.Tu, c.q1d22.traced);
  v[13] = closed(P.Tu, c.q1d12);
  v[14] = v[12];
  v[15] = closed(P.Tm, c.q1d12);
  for (int o = 0; o < 2; ++o) {
    const int k = o == 0 ? 3 : 6;
    runPlan(a, b, P.others[o], c);
    v[k] = closed(P.Tm, c.q2d12);
    v[k + 1] = lambdaValue(P.Tm, c);
    v[o == 0 ? 10 : 11] = closed(P.Tu, c.q2d12);
  }
  for (int o = 0; o < 3; ++o) {
    runPlan(a, b, P.spin32[o], c);
    v[2 + 3 * o] = sigmastValue(P.Tm, c);
  }
  v[8] = scaled(v[8], 4.0);
}

// Four sites at a time, one in each lane of a vector of doubles. The
// helpers are inlined into the batch routines, which are compiled for
// several instruction sets; the loader picks the widest the processor has.
#pragma GCC diagnostic ignored "-Wpsabi"
using V4 = double __attribute__((vector_size(32)));
using Site4 = SiteT<V4>;
static_assert(sizeof(Site4) == 4 * sizeof(Site), "a four-site batch is four sites' words, interleaved");

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define TAMRIK_BARYON_KERNEL __attribute__((flatten, target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TAMRIK_BARYON_KERNEL __attribute__((flatten))
#endif

// A fixed spin rearrangement of a propagator, c G q G' with G, G' signed
// permutations (gamma products): block (i, j) of the result is phase(i, j)
// times block from(i, j) of q. Applied as the sites are read, so the
// rearranged propagator is never built.
struct SpinMap {
  int from[16];
  Cx phase[16];
};

// -G(7) q G(7): the propagator of the time-reversed baryon.
SpinMap reversal() {
  const SpinMatrix g = Fenn::Gamma(7) * SpinMatrix(1.0);
  SpinMap m{};
  for (int i = 0; i < 4; ++i) {
    for (int a = 0; a < 4; ++a) {
      for (int b = 0; b < 4; ++b) {
        for (int j = 0; j < 4; ++j) {
          const Cx l = g.elem().elem(i, a).elem(), r = g.elem().elem(b, j).elem();
          if (nonZero(l) && nonZero(r)) {
            m.from[i * 4 + j] = a * 4 + b;
            m.phase[i * 4 + j] = Cx(-1.0, 0.0) * (l * r);
          }
        }
      }
    }
  }
  return m;
}

// Word w of lane l is word w of site src + min(l, lanes - 1), rearranged by
// map when given: a short last batch repeats its last site in the unused
// lanes.
void gather(Site4& d, const Site* src, int lanes, const SpinMap* map) {
  constexpr int block = 18; // the words of one colour matrix
  double* out = reinterpret_cast<double*>(&d);
  for (int l = 0; l < 4; ++l) {
    const double* in = reinterpret_cast<const double*>(src + std::min(l, lanes - 1));
    for (int b = 0; b < 16; ++b) {
      const double* from = in + block * (map ? map->from[b] : b);
      double* to = out + 4 * block * b + l;
      if (!map) {
        for (int w = 0; w < block; ++w) {
          to[4 * w] = from[w];
        }
        continue;
      }
      const double pr = map->phase[b].real(), pi = map->phase[b].imag();
      for (int w = 0; w < block; w += 2) {
        to[4 * w] = pr * from[w] - pi * from[w + 1];
        to[4 * (w + 1)] = pr * from[w + 1] + pi * from[w];
      }
    }
  }
}

void scatter(const CxT<V4>& v, Fenn::ComplexSite* out, int lanes) {
  for (int l = 0; l < lanes; ++l) {
    out[l].elem().elem() = Cx(v.real()[l], v.imag()[l]);
  }
}

TAMRIK_BARYON_KERNEL void channelBatch(const Site4& a, const Site4& b, const ChannelPlans& P, CxT<V4>* v) {
  channelValues(a, b, P, v);
}

TAMRIK_BARYON_KERNEL void kernelBatch(Kernel k, const Site4& a, const Site4& b, const Projector& T, const Plan& p,
                                      CxT<V4>& v) {
  Closings<V4> c;
  runPlan(a, b, p, c);
  v = kernelValue(k, T, c);
}

// body(a, b, i, lanes) for the batches of four sites starting at site i.
template <class F>
void overBatches(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMap* map, F body) {
  const int n = Fenn::Layout::sitesOnNode();
  // Too large for comfort on the stack of every caller.
  auto ab = std::make_unique<Site4[]>(2);
  for (int i = 0; i < n; i += 4) {
    const int lanes = std::min(4, n - i);
    gather(ab[0], q1.getF() + i, lanes, map);
    gather(ab[1], q2.getF() + i, lanes, map);
    body(ab[0], ab[1], i, lanes);
  }
}

LatticeComplex kernelField(Kernel k, const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                           const SpinMatrix& S) {
  const Projector t = projector(T);
  const Plan p = kernelPlan(k, t, S);
  LatticeComplex r;
  Fenn::ComplexSite* out = r.getF();
  overBatches(q1, q2, nullptr, [&](const Site4& a, const Site4& b, int i, int lanes) {
    CxT<V4> v;
    kernelBatch(k, a, b, t, p, v);
    scatter(v, out + i, lanes);
  });
  return r;
}

} // namespace

namespace Baryon2PtContractions {

LatticeComplex lambdaNaive2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                              const SpinMatrix& S) {
  return kernelField(Kernel::lambdaNaive, q1, q2, T, S);
}

LatticeComplex xi2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                     const SpinMatrix& S) {
  return kernelField(Kernel::xi, q1, q2, T, S);
}

LatticeComplex sigma2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                        const SpinMatrix& S) {
  return kernelField(Kernel::sigma, q1, q2, T, S);
}

LatticeComplex lambda2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                         const SpinMatrix& S) {
  return kernelField(Kernel::lambda, q1, q2, T, S);
}

LatticeComplex sigmast2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                          const SpinMatrix& S) {
  return kernelField(Kernel::sigmast, q1, q2, T, S);
}

} // namespace Baryon2PtContractions

namespace {

// The sixteen channels of q1 and q2, each first rearranged by map if given.
Fenn::multi3d<Fenn::Complex> channels(const LatticePropagator& q1, const LatticePropagator& q2, const SftMom& phases,
                                      const SpinMap* map) {
  const ChannelPlans P = channelPlans();
  Fenn::multi1d<LatticeComplex> b(16);
  Fenn::ComplexSite* out[16];
  for (int c = 0; c < 16; ++c) {
    out[c] = b[c].getF();
  }
  overBatches(q1, q2, map, [&](const Site4& x, const Site4& y, int i, int lanes) {
    CxT<V4> v[16];
    channelBatch(x, y, P, v);
    for (int c = 0; c < 16; ++c) {
      scatter(v[c], out[c] + i, lanes);
    }
  });
  return phases.sft(b);
}

} // namespace

void barhqlq(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2, const SftMom& phases,
             Fenn::multi3d<Fenn::Complex>& barprop) {
  barprop = channels(q1, q2, phases, nullptr);
}

void barhqlq(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2, const SftMom& phases, int t0,
             int bc_spec, bool time_rev, Fenn::XMLWriter& xml, const std::string& xml_group) {
  Fenn::multi3d<Fenn::Complex> barprop;
  barhqlq(q1, q2, phases, barprop);

  const bool reversed = bc_spec * bc_spec == 1 && time_rev;
  Fenn::multi3d<Fenn::Complex> barprop_b;
  if (reversed) {
    const SpinMap r = reversal();
    barprop_b = channels(q1, q2, phases, &r);
  }

  const int L = phases.numSlices();
  // The source slice itself, so that "before the source" means t < ts.
  const int ts = fromSourceIndex(t0, 0, L);
  writeMomentumLists(xml, xml_group, "baryon_num", 16, phases, "barprop", [&](int c, int k) {
    Fenn::multi1d<Fenn::Complex> m(L);
    for (int t = 0; t < L; ++t) {
      const int te = fromSourceIndex(t, ts, L);
      m[te] = barprop(c, k, t);
      if (bc_spec < 0 && t < ts) {
        m[te] = -m[te];
      }
    }
    if (reversed) {
      for (int t = 0; t < L; ++t) {
        const int tb = fromSourceIndex(ts, t, L);
        if (bc_spec < 0 && tb > ts) {
          m[tb] = 0.5 * (m[tb] - barprop_b(c, k, t));
        } else {
          m[tb] = 0.5 * (m[tb] + barprop_b(c, k, t));
        }
      }
    }
    return m;
  });
}

} // namespace Tamrik
