#include "meas/hadron/barhqlq_w.h"

#include "meas/hadron/barspinmat_w.h"
#include "meas/hadron/corr_output.h"

#include "fenn/components.h"
#include "fenn/contract.h"
#include "fenn/gamma.h"

namespace Tamrik {

namespace {

using Fenn::LatticeComplex;
using Fenn::LatticePropagator;
using Fenn::SpinMatrix;
using Cx = Fenn::RComplex<double>;
using CM = Fenn::PColorMatrix<Cx, 3>;
using Site = Fenn::PropagatorSite;

// The contractions run site by site: every diquark, closing and projector
// bracket of a site is formed in small local arrays from the two
// propagators' site words, so each propagator is read once per pass and no
// intermediate field is ever built. The spin matrices are products of gamma
// matrices and sparse, so only their non-zero entries are applied.

// A 4x4 spin matrix as its non-zero entries.
struct SparseSpin {
  int n = 0;
  int row[16] = {};
  int col[16] = {};
  Cx v[16] = {};
};

SparseSpin sparse(const SpinMatrix& m) {
  SparseSpin s;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const Cx v = m.elem().elem(i, j).elem();
      if (v.real() != 0.0 || v.imag() != 0.0) {
        s.row[s.n] = i;
        s.col[s.n] = j;
        s.v[s.n] = v;
        ++s.n;
      }
    }
  }
  return s;
}

// d = x v when first, else d += x v.
inline void scaledAdd(CM& d, const CM& x, const Cx& v, bool first) {
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      const Cx t = x.elem(a, b) * v;
      if (first) {
        d.elem(a, b) = t;
      } else {
        d.elem(a, b) += t;
      }
    }
  }
}

// The colour-antisymmetric diquark D(s, t) = sum_k XX((x S)(k, s), (S y)(k, t))
// with XX the two-epsilon contraction of colour matrices. Rows s that S has
// no column for vanish and are marked dead.
struct Diquark {
  CM d[4][4];
  bool live[4];
};

void diquark(const Site& x, const Site& y, const SparseSpin& S, Diquark& D) {
  CM xs[4][4], sy[4][4];
  bool xl[4] = {false, false, false, false}; // column s of x S is set
  bool yl[4] = {false, false, false, false}; // row k of S y is set
  for (int e = 0; e < S.n; ++e) {
    const int m = S.row[e], s = S.col[e];
    for (int k = 0; k < 4; ++k) {
      scaledAdd(xs[k][s], x.elem(k, m), S.v[e], !xl[s]);
    }
    xl[s] = true;
    for (int t = 0; t < 4; ++t) {
      scaledAdd(sy[m][t], y.elem(s, t), S.v[e], !yl[m]);
    }
    yl[m] = true;
  }
  for (int s = 0; s < 4; ++s) {
    D.live[s] = xl[s];
    if (!xl[s]) {
      continue;
    }
    for (int t = 0; t < 4; ++t) {
      bool first = true;
      for (int k = 0; k < 4; ++k) {
        if (!yl[k]) {
          continue;
        }
        const CM c = Fenn::quarkContractXX(xs[k][s], sy[k][t]);
        if (first) {
          D.d[s][t] = c;
          first = false;
        } else {
          D.d[s][t] += c;
        }
      }
      if (first) {
        D.d[s][t] = Fenn::zero;
      }
    }
  }
}

// A 4x4 spin matrix of complex numbers at one site.
struct SpinSite {
  Cx m[4][4];
};

inline Cx trc(const CM& a, const CM& b) {
  return Fenn::traceMultiply(a, b).elem();
}

// tr_c(q tr_s D) and tr_c(q D) at one site.
struct Closing {
  SpinSite traced, open;
};

void close(const Site& q, const Diquark& D, Closing& c) {
  CM dtr = Fenn::zero;
  for (int s = 0; s < 4; ++s) {
    if (D.live[s]) {
      dtr += D.d[s][s];
    }
  }
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      c.traced.m[a][b] = trc(q.elem(a, b), dtr);
      Cx o = Fenn::zero;
      for (int g = 0; g < 4; ++g) {
        if (D.live[g]) {
          o += trc(q.elem(a, g), D.d[g][b]);
        }
      }
      c.open.m[a][b] = o;
    }
  }
}

// <M> = Tr[T M].
inline Cx bracket(const SparseSpin& T, const SpinSite& m) {
  Cx s = Fenn::zero;
  for (int e = 0; e < T.n; ++e) {
    s += T.v[e] * m.m[T.col[e]][T.row[e]];
  }
  return s;
}
// <tr_c(q tr_s D)> + <tr_c(q D)>.
inline Cx closed(const SparseSpin& T, const Closing& c) {
  return bracket(T, c.traced) + bracket(T, c.open);
}

// The site values of the five kernels; each forms only the diquarks and
// closings it needs.
Cx lambdaNaiveSite(const Site& q1, const Site& q2, const SparseSpin& T, const SparseSpin& S) {
  Diquark d;
  Closing c;
  diquark(q2, q2, S, d);
  close(q1, d, c);
  return bracket(T, c.traced);
}

// Diquark D(x, y) closed by q.
Cx closedSite(const Site& q, const Site& x, const Site& y, const SparseSpin& T, const SparseSpin& S) {
  Diquark d;
  Closing c;
  diquark(x, y, S, d);
  close(q, d, c);
  return closed(T, c);
}

// The two closings lambda2pt and sigmast2pt share: D(q2, q2) by q1 and
// D(q2, q1) by q2 (open only).
struct LambdaParts {
  Closing q1d22, q2d21;
};

void lambdaParts(const Site& q1, const Site& q2, const SparseSpin& S, LambdaParts& p) {
  Diquark d;
  diquark(q2, q2, S, d);
  close(q1, d, p.q1d22);
  diquark(q2, q1, S, d);
  close(q2, d, p.q2d21);
}

Cx lambdaSite(const Site& q1, const Site& q2, const SparseSpin& T, const SparseSpin& S) {
  LambdaParts p;
  lambdaParts(q1, q2, S, p);
  return closed(T, p.q1d22) + bracket(T, p.q2d21.open);
}

// sigmast2pt, its terms added in the order of the definition.
Cx sigmastSite(const Site& q1, const Site& q2, const SparseSpin& T, const SparseSpin& S) {
  Cx b = closedSite(q2, q1, q2, T, S);
  LambdaParts p;
  lambdaParts(q1, q2, S, p);
  b += bracket(T, p.q2d21.open);
  b += bracket(T, p.q1d22.open);
  b *= Cx(2.0, 0.0);
  b += bracket(T, p.q1d22.traced);
  return b;
}

// One site pass of f(q1(x), q2(x)) into a complex field.
template <class F>
LatticeComplex sitePass(const LatticePropagator& q1, const LatticePropagator& q2, F f) {
  LatticeComplex r;
  const Site* a = q1.getF();
  const Site* b = q2.getF();
  Fenn::ComplexSite* out = r.getF();
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    out[i].elem().elem() = f(a[i], b[i]);
  }
  return r;
}

} // namespace

namespace Baryon2PtContractions {

LatticeComplex lambdaNaive2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                              const SpinMatrix& S) {
  const SparseSpin t = sparse(T), s = sparse(S);
  return sitePass(q1, q2, [&](const Site& a, const Site& b) { return lambdaNaiveSite(a, b, t, s); });
}

LatticeComplex xi2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                     const SpinMatrix& S) {
  const SparseSpin t = sparse(T), s = sparse(S);
  return sitePass(q1, q2, [&](const Site& a, const Site& b) { return closedSite(a, a, b, t, s); });
}

LatticeComplex sigma2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                        const SpinMatrix& S) {
  const SparseSpin t = sparse(T), s = sparse(S);
  return sitePass(q1, q2, [&](const Site& a, const Site& b) { return closedSite(b, a, b, t, s); });
}

LatticeComplex lambda2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                         const SpinMatrix& S) {
  const SparseSpin t = sparse(T), s = sparse(S);
  return sitePass(q1, q2, [&](const Site& a, const Site& b) { return lambdaSite(a, b, t, s); });
}

LatticeComplex sigmast2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                          const SpinMatrix& S) {
  const SparseSpin t = sparse(T), s = sparse(S);
  return sitePass(q1, q2, [&](const Site& a, const Site& b) { return sigmastSite(a, b, t, s); });
}

} // namespace Baryon2PtContractions

void barhqlq(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2, const SftMom& phases,
             Fenn::multi3d<Fenn::Complex>& barprop) {
  namespace M = BaryonSpinMats;
  const SparseSpin Tmixed = sparse(M::Tmixed());
  const SparseSpin Tunpol = sparse(M::Tunpol());
  const SparseSpin cg5 = sparse(M::Cg5());
  // Cg5g4 and Cg5NR: sigma with both projectors, lambda with Tmixed.
  const std::pair<SparseSpin, int> others[] = {{sparse(M::Cg5g4()), 3}, {sparse(M::Cg5NR()), 6}};
  const std::pair<SparseSpin, int> spin32[] = {{sparse(M::Cgm()), 2}, {sparse(M::Cg4m()), 5}, {sparse(M::CgmNR()), 8}};

  Fenn::multi1d<LatticeComplex> b(16);
  Fenn::ComplexSite* out[16];
  for (int c = 0; c < 16; ++c) {
    out[c] = b[c].getF();
  }
  const Site* p1 = q1.getF();
  const Site* p2 = q2.getF();
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    const Site& a = p1[i];
    const Site& s2 = p2[i];
    Cx v[16];
    {
      // Cg5: the sigma, lambda, naive lambda and xi channels 0, 1, 9, 12-15.
      Diquark d;
      Closing q2d12, q1d12;
      diquark(a, s2, cg5, d);
      close(s2, d, q2d12);
      close(a, d, q1d12);
      LambdaParts p;
      lambdaParts(a, s2, cg5, p);
      v[0] = closed(Tmixed, q2d12);
      v[1] = closed(Tmixed, p.q1d22) + bracket(Tmixed, p.q2d21.open);
      v[9] = closed(Tunpol, q2d12);
      v[12] = bracket(Tunpol, p.q1d22.traced);
      v[13] = closed(Tunpol, q1d12);
      v[14] = v[12];
      v[15] = closed(Tmixed, q1d12);
    }
    for (const auto& [S, c] : others) {
      Diquark d;
      Closing q2d12;
      diquark(a, s2, S, d);
      close(s2, d, q2d12);
      LambdaParts p;
      lambdaParts(a, s2, S, p);
      v[c] = closed(Tmixed, q2d12);
      v[c + 1] = closed(Tmixed, p.q1d22) + bracket(Tmixed, p.q2d21.open);
      v[c == 3 ? 10 : 11] = closed(Tunpol, q2d12);
    }
    for (const auto& [S, c] : spin32) {
      v[c] = sigmastSite(a, s2, Tmixed, S);
    }
    v[8] *= Cx(4.0, 0.0);
    for (int c = 0; c < 16; ++c) {
      out[c][i].elem().elem() = v[c];
    }
  }
  barprop = phases.sft(b);
}

void barhqlq(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2, const SftMom& phases, int t0,
             int bc_spec, bool time_rev, Fenn::XMLWriter& xml, const std::string& xml_group) {
  Fenn::multi3d<Fenn::Complex> barprop;
  barhqlq(q1, q2, phases, barprop);

  const bool reversed = bc_spec * bc_spec == 1 && time_rev;
  Fenn::multi3d<Fenn::Complex> barprop_b;
  if (reversed) {
    const Fenn::LatticePropagator q1r = -(Fenn::Gamma(7) * q1 * Fenn::Gamma(7));
    const Fenn::LatticePropagator q2r = -(Fenn::Gamma(7) * q2 * Fenn::Gamma(7));
    barhqlq(q1r, q2r, phases, barprop_b);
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
