#include "meas/hadron/curcor2_w.h"

#include "meas/hadron/corr_output.h"

#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/map.h"
#include "fenn/reduce.h"

#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define TAMRIK_CURRENT_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TAMRIK_CURRENT_KERNEL
#endif

namespace Tamrik {

namespace {

using Fenn::LatticePropagator;
using Fenn::PropagatorSite;
using Cx = Fenn::RComplex<double>;

// The currents run site by site: per site the neighbour propagators are
// carried back through the link, every trace is a signed permutation of
// spin blocks contracted in colour, and each value is added into one local
// table [row][slice] that is summed over the nodes once at the end. The
// antiquark G5 q2 G5 is never formed: G5 is diagonal, so it is a sign per
// spin block.

// Re Tr[X^dag (G(l) Y G(r))] = sum over blocks (i, j) of X of
// Re[ph <X(i, j), Y(src)>], ph a power of i. The table of one (l, r) pair.
struct Pairing {
  int src[16];
  int turn[16]; // ph = i^turn
};

int turnOf(Fenn::Internal::GammaPhase p) {
  switch (p) {
  case Fenn::Internal::gammaPlus: return 0;
  case Fenn::Internal::gammaPlusI: return 1;
  case Fenn::Internal::gammaMinus: return 2;
  case Fenn::Internal::gammaMinusI: return 3;
  }
  return 0;
}

// (G(l) Y G(r))(i, j) = ph_l(i) ph_r(k) Y(c_l(i), k), k the row of G(r)
// whose column is j.
Pairing pairing(int l, int r) {
  using Fenn::Internal::gammaRows;
  int inv[4];
  for (int k = 0; k < 4; ++k) {
    inv[gammaRows[r][k].col] = k;
  }
  Pairing p;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const int k = inv[j];
      p.src[4 * i + j] = 4 * gammaRows[l][i].col + k;
      p.turn[4 * i + j] = (turnOf(gammaRows[l][i].phase) + turnOf(gammaRows[r][k].phase)) % 4;
    }
  }
  return p;
}

// The 16 colour blocks of a site, 18 words each.
using Blocks = double[16][18];

[[gnu::always_inline]] inline void load(Blocks& d, const PropagatorSite& s) {
  static_assert(sizeof(PropagatorSite) == sizeof(Blocks), "a propagator site is 16 blocks of 3x3 complex");
  std::memcpy(&d, &s, sizeof(Blocks));
}

// d = u y blockwise, with block b scaled by sign[b].
[[gnu::always_inline]] inline void linkTimes(Blocks& d, const Fenn::ColorMatrixSite& u, const PropagatorSite& y, const double* sign) {
  for (int b = 0; b < 16; ++b) {
    const auto m = u.elem() * y.elem(b / 4, b % 4);
    static_assert(sizeof(m) == sizeof(d[b]), "a colour block is 3x3 complex");
    std::memcpy(d[b], &m, sizeof(d[b]));
    if (sign) {
      for (double& w : d[b]) {
        w *= sign[b];
      }
    }
  }
}

// Re Tr[X^dag (G(l) Y G(r))] through the pairing of (l, r): of each block's
// colour inner product z only the part ph picks is formed, Re z for ph = +-1
// and Im z for ph = +-i.
[[gnu::always_inline]] inline double reTrace(const Blocks& x, const Blocks& y, const Pairing& p) {
  double sum = 0;
  for (int b = 0; b < 16; ++b) {
    const double* a = x[b];
    const double* c = y[p.src[b]];
    double v = 0;
    if (p.turn[b] & 1) {
      for (int w = 0; w < 18; w += 2) {
        v += a[w] * c[w + 1] - a[w + 1] * c[w];
      }
    } else {
      for (int w = 0; w < 18; w += 2) {
        v += a[w] * c[w] + a[w + 1] * c[w + 1];
      }
    }
    // i^turn z: Re is Re z, -Im z, -Re z, Im z.
    sum += p.turn[b] == 1 || p.turn[b] == 2 ? -v : v;
  }
  return sum;
}

struct Pairings {
  Pairing gg, g1, local, a5; // G(g) . G(g);  . G(g);  G(g ^ jd) . G(g);  G(15 ^ jd) . G5
};
struct Rows {
  int q, p, local, gg; // the axial direction uses q and p for Ax[0] and Ax[1]
  bool axial;
};

// One direction's terms of every site added into table[row * L + slice].
TAMRIK_CURRENT_KERNEL void sitePass(double* table, int L, const int* slice, int sites, const PropagatorSite* q1,
                                    const PropagatorSite* q2, const PropagatorSite* q1f, const PropagatorSite* q2f,
                                    const Fenn::ColorMatrixSite* link, const double* g5sign, const Rows& rw,
                                    const Pairings& pr) {
  for (int x = 0; x < sites; ++x) {
    Blocks A, Q1, B, C;
    load(A, q2[x]);
    for (int b = 0; b < 16; ++b) {
      for (double& w : A[b]) {
        w *= g5sign[b];
      }
    }
    load(Q1, q1[x]);
    linkTimes(B, link[x], q1f[x], nullptr); // U q1(x + mu)
    linkTimes(C, link[x], q2f[x], g5sign);  // U A(x + mu)
    double* row = table + slice[x];
    const std::size_t l = static_cast<std::size_t>(L);
    if (rw.axial) {
      row[rw.q * l] += -0.5 * (reTrace(A, B, pr.a5) - reTrace(Q1, C, pr.a5));
      row[rw.p * l] += -reTrace(A, Q1, pr.a5);
      continue;
    }
    const double q = reTrace(A, B, pr.gg) + reTrace(Q1, C, pr.gg);
    const double p = q - reTrace(A, B, pr.g1) + reTrace(Q1, C, pr.g1);
    row[rw.q * l] += 0.5 * q;
    row[rw.p * l] += 0.5 * p;
    if (rw.local >= 0) {
      row[rw.local * l] += -reTrace(A, Q1, pr.local);
    }
    if (rw.gg >= 0) {
      row[rw.gg * l] += reTrace(A, Q1, pr.gg);
    }
  }
}

} // namespace

CurrentCorrelators currentCorrelators(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                      const LatticePropagator& quark_prop_1, const LatticePropagator& quark_prop_2,
                                      const SftMom& phases, int t0, int no_vec_cur) {
  if (no_vec_cur < 2 || no_vec_cur > 4) {
    Fenn::Fenn_error_exit("no_vec_cur must be 2 or 3 or 4");
  }
  const int jd = phases.decayDir();
  if (static_cast<unsigned>(jd) >= static_cast<unsigned>(Fenn::Nd)) {
    Fenn::Fenn_error_exit("curcor2: the projection has no decay direction (%d); the currents need one", jd);
  }
  if (u.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("curcor2: the gauge field has %d directions, %d are needed", u.size(), Fenn::Nd);
  }
  const int L = phases.numSlices();
  const int nvec = 3 * no_vec_cur;
  const int rows = nvec + 2;

  // G5 = diag(s): the antiquark block (i, j) is s_i s_j q2(i, j).
  double g5sign[16];
  {
    double s[4];
    for (int i = 0; i < 4; ++i) {
      const Fenn::Internal::GammaEntry e = Fenn::Internal::gammaRows[15][i];
      if (e.col != i || (e.phase != Fenn::Internal::gammaPlus && e.phase != Fenn::Internal::gammaMinus)) {
        Fenn::Fenn_error_exit("curcor2: gamma 15 is not a real diagonal matrix in this basis");
      }
      s[i] = e.phase == Fenn::Internal::gammaPlus ? 1.0 : -1.0;
    }
    for (int b = 0; b < 16; ++b) {
      g5sign[b] = s[b / 4] * s[b % 4];
    }
  }

  std::vector<double> table(static_cast<std::size_t>(rows) * static_cast<std::size_t>(L), 0.0);
  const int* slice = phases.sliceSet().latticeColoring().data();
  const int sites = Fenn::Layout::sitesOnNode();
  const PropagatorSite* q1 = quark_prop_1.getF();
  const PropagatorSite* q2 = quark_prop_2.getF();

  // One site pass per direction: only that direction's two neighbour
  // propagators are held, and every row the direction feeds is filled.
  int i = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    const bool axial = mu == jd;
    const int g = 1 << mu;
    const int a = 15 ^ (1 << jd);
    const LatticePropagator q1s = Fenn::shift(quark_prop_1, +1, mu);
    const LatticePropagator q2s = Fenn::shift(quark_prop_2, +1, mu);
    // Row offsets of this direction (the two axial rows when mu is the
    // decay direction); -1 where it feeds none.
    const Rows rw{axial ? nvec : i, axial ? nvec + 1 : 3 + i, !axial && no_vec_cur > 2 ? 6 + i : -1,
                  !axial && no_vec_cur > 3 ? 9 + i : -1, axial};
    const Pairings pr{pairing(g, g), pairing(0, g), pairing(g ^ (1 << jd), g), pairing(a, 15)};
    sitePass(table.data(), L, slice, sites, q1, q2, q1s.getF(), q2s.getF(), u[mu].getF(), g5sign, rw, pr);
    if (!axial) {
      ++i;
    }
  }
  Fenn::Internal::globalSumDoubles(table.data(), table.size());

  CurrentCorrelators r;
  r.vector.resize(nvec, L);
  r.axial.resize(2, L);
  for (int k = 0; k < rows; ++k) {
    for (int t = 0; t < L; ++t) {
      const double v = table[static_cast<std::size_t>(k) * L + t];
      const int j = fromSourceIndex(t, t0, L);
      if (k < nvec) {
        r.vector(k, j) = v;
      } else {
        r.axial(k - nvec, j) = v;
      }
    }
  }
  return r;
}

void curcor2(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const LatticePropagator& quark_prop_1,
             const LatticePropagator& quark_prop_2, const SftMom& phases, int t0, int no_vec_cur,
             Fenn::XMLWriter& xml, const std::string& xml_group) {
  const CurrentCorrelators r = currentCorrelators(u, quark_prop_1, quark_prop_2, phases, t0, no_vec_cur);
  const int L = phases.numSlices();
  auto row = [L](const Fenn::multi2d<double>& m, int k) {
    Fenn::multi1d<double> v(L);
    for (int t = 0; t < L; ++t) {
      v[t] = m(k, t);
    }
    return v;
  };

  push(xml, xml_group);
  write(xml, "num_vec_cur", no_vec_cur);
  {
    Fenn::XMLArrayWriter xml_cur(xml, 3 * no_vec_cur);
    push(xml_cur, "Vector_currents");
    for (int k = 0; k < 3 * no_vec_cur; ++k) {
      push(xml_cur);
      write(xml_cur, "current_value", k);
      write(xml_cur, "vector_current", row(r.vector, k));
      pop(xml_cur);
    }
    pop(xml_cur);
  }
  {
    Fenn::XMLArrayWriter xml_cur(xml, 2);
    push(xml_cur, "Axial_currents");
    for (int k = 0; k < 2; ++k) {
      push(xml_cur);
      write(xml_cur, "current_value", k);
      write(xml_cur, "axial_current", row(r.axial, k));
      pop(xml_cur);
    }
    pop(xml_cur);
  }
  pop(xml);
}

} // namespace Tamrik
