/*
 * Turns the field strengths of a gauge field into packed Hermitian site blocks, applies them,
 * inverts them and derives their forces on the links. create scales the coefficients and fills
 * tri, and apply multiplies by whatever tri holds. choles overwrites one checkerboard of tri with
 * the inverse, so apply and triacntr work with A^-1 there afterwards. Hence cholesDet and the
 * log-determinant force need choles(cb) first, and a new create puts A back. The forces share one
 * plane loop and differ in the matrix they insert into the plaquettes.
 */
#include "actions/ferm/linop/clover_term_w.h"

#include "actions/ferm/linop/clover_site.h"

#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/reduce.h"
#include "meas/glue/mesfield.h"

#include <sorv.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace Tamrik {

using Fenn::LatticeColorMatrix;
using Fenn::LatticeFermion;
using C = std::complex<double>;

namespace {

double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// Index of A_j(i, k), k < i, in the packed lower triangle.
constexpr int low(int i, int k) {
  // Needs k < i. Rows follow one another: low(3, 1) = 3 + 1 = 4, and low(5, 4) = 10 + 4 = 14 is
  // the last of the 15 slots.
  return i * (i - 1) / 2 + k;
}

C offdAt(const PrimitiveClovTriang& t, int j, int i, int k) {
  const double* z = t.offd[j][low(i, k)];
  return C(z[0], z[1]);
}

// A_j(r, c) for any r, c from the packed record.
C entry(const PrimitiveClovTriang& t, int j, int r, int c) {
  if (r == c) {
    return C(t.diag[j][r], 0);
  }
  return r > c ? offdAt(t, j, r, c) : std::conj(offdAt(t, j, c, r));
}

C mat(const double* m, int r, int c) {
  return C(m[6 * r + 2 * c], m[6 * r + 2 * c + 1]);
}

void setMat(double* m, int r, int c, C z) {
  m[6 * r + 2 * c] = z.real();
  m[6 * r + 2 * c + 1] = z.imag();
}

const double* words(const LatticeColorMatrix& f) {
  return reinterpret_cast<const double*>(f.getF());
}

} // namespace

Fenn::XMLWriter& operator<<(Fenn::XMLWriter& xml, const PrimitiveClovTriang& t) {
  using XMLWriterAPI::Attribute;
  using XMLWriterAPI::AttributeList;
  xml.openTag("PrimClovTriang");
  xml.openTag("Diag");
  for (int j = 0; j < 2; ++j) {
    for (int c = 0; c < 6; ++c) {
      xml.openTag("elem", AttributeList{Attribute("block", j), Attribute("col", c)});
      xml.write(t.diag[j][c]);
      xml.closeTag();
    }
  }
  xml.closeTag();
  xml.openTag("Offd");
  for (int j = 0; j < 2; ++j) {
    for (int c = 0; c < 15; ++c) {
      // Here col is the packed index 0 to 14, not a matrix column: 4 stands for element (3, 1).
      xml.openTag("elem", AttributeList{Attribute("block", j), Attribute("col", c)});
      Fenn::write(xml, "re", t.offd[j][c][0]);
      Fenn::write(xml, "im", t.offd[j][c][1]);
      xml.closeTag();
    }
  }
  xml.closeTag();
  xml.closeTag();
  return xml;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const PrimitiveClovTriang& t) {
  Fenn::push(xml, path);
  xml << t;
  Fenn::pop(xml);
}

void read(Fenn::XMLReader&, const std::string&, PrimitiveClovTriang&) {
  Fenn::Fenn_error_exit("clover reader not implemented");
}

FennCloverTerm::FennCloverTerm() : choles_done(0) {}

FennCloverTerm& FennCloverTerm::operator=(const FennCloverTerm& o) {
  if (this == &o) {
    return *this;
  }
  fbc = o.fbc;
  u.resize(o.u.size());
  for (int mu = 0; mu < o.u.size(); ++mu) {
    u[mu] = o.u[mu];
  }
  param = o.param;
  // Logs, flags and blocks are copied together, since a copy of an inverted term must also know
  // that it is inverted.
  tr_log_diag = o.tr_log_diag;
  choles_done.resize(o.choles_done.size());
  for (int k = 0; k < o.choles_done.size(); ++k) {
    choles_done[k] = o.choles_done[k];
  }
  tri = o.tri;
  return *this;
}

void FennCloverTerm::create(Handle<WilsonFermState> fs, const CloverFermActParams& param_) {
  const GaugeLinks& links = fs->getLinks();
  u.resize(links.size());
  for (int mu = 0; mu < links.size(); ++mu) {
    u[mu] = links[mu];
  }
  fbc = fs->getFermBC();
  param = param_;
  if (fbc.operator->() == nullptr) {
    FennIO::cerr << "FennCloverTerm: error: fbc is null" << std::endl;
    Fenn::Fenn_abort(1);
  }
  const AnisoParam_t& a = param.anisoParam;
  const double ff = a.anisoP ? 1.0 / value(a.xi_0) : 1.0;
  // The member copy is scaled, so getCloverCoeff returns final weights. With both coefficients
  // read as 1 and an anisotropic xi_0 = 2, the spatial one becomes 1 * 0.5 * 0.5 = 0.25 and the
  // temporal one 0.5.
  param.clovCoeffR = Fenn::Real(value(param.clovCoeffR) * (0.5 * ff));
  param.clovCoeffT = Fenn::Real(value(param.clovCoeffT) * 0.5);
  const double ft = a.anisoP ? value(a.nu) / value(a.xi_0) : 1.0;
  const Fenn::Real diag_mass((1 + (Fenn::Nd - 1) * ft) + value(param.Mass));
  Fenn::multi1d<LatticeColorMatrix> f;
  mesField(f, u);
  makeClov(f, diag_mass);
  choles_done.resize(Fenn::rb.numSubsets());
  // makeClov has just replaced any inverses by A, so flags from an earlier choles no longer hold.
  for (int k = 0; k < choles_done.size(); ++k) {
    choles_done[k] = false;
  }
}

Fenn::Real FennCloverTerm::getCloverCoeff(int mu, int nu) const {
  if (param.anisoParam.anisoP && (mu == param.anisoParam.t_dir || nu == param.anisoParam.t_dir)) {
    return param.clovCoeffT;
  }
  return param.clovCoeffR;
}

void FennCloverTerm::makeClov(const Fenn::multi1d<LatticeColorMatrix>& f,
                              const Fenn::Real& diag_mass) {
  // f[k] must follow this plane order, which E and G below also assume: f0 is plane (0, 1) and f5
  // is plane (2, 3).
  static const int planes[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  Fenn::multi1d<LatticeColorMatrix> fw(6);
  for (int k = 0; k < 6; ++k) {
    fw[k] = getCloverCoeff(planes[k][0], planes[k][1]) * f[k];
  }
  const std::size_t n = static_cast<std::size_t>(Fenn::Layout::sitesOnNode());
  tri.assign(n, PrimitiveClovTriang{});
  const double dm = value(diag_mass);
  const C I(0, 1);
  for (std::size_t x = 0; x < n; ++x) {
    const double* fk[6];
    for (int k = 0; k < 6; ++k) {
      fk[k] = words(fw[k]) + 18 * x;
    }
    PrimitiveClovTriang& t = tri[x];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        const C f0 = mat(fk[0], r, c), f1 = mat(fk[1], r, c), f2 = mat(fk[2], r, c);
        const C f3 = mat(fk[3], r, c), f4 = mat(fk[4], r, c), f5 = mat(fk[5], r, c);
        // Each 6x6 block is [[dm + E, G^dag], [G, dm - E]] in 3x3 colour matrices. The two
        // chiralities differ by the sign of f2, f4 and f5, the planes containing direction 3.
        const C E[2] = {I * (f0 - f5), I * (f0 + f5)};
        const C G[2] = {-f1 - f4 + I * (f3 - f2), -f1 + f4 + I * (f2 + f3)};
        for (int j = 0; j < 2; ++j) {
          if (r == c) {
            t.diag[j][r] = dm + E[j].real();
            t.diag[j][3 + r] = dm - E[j].real();
          } else if (r > c) {
            t.offd[j][low(r, c)][0] = E[j].real();
            t.offd[j][low(r, c)][1] = E[j].imag();
            t.offd[j][low(3 + r, 3 + c)][0] = -E[j].real();
            t.offd[j][low(3 + r, 3 + c)][1] = -E[j].imag();
          }
          // All nine elements of G lie below the block's diagonal, so r and c need no test. With
          // three each from E and -E they fill the 15 packed slots.
          t.offd[j][low(3 + r, c)][0] = G[j].real();
          t.offd[j][low(3 + r, c)][1] = G[j].imag();
        }
      }
    }
  }
}

void FennCloverTerm::applyBlocks(LatticeFermion& chi, const LatticeFermion& psi, int cb) const {
  if (tri.size() != static_cast<std::size_t>(Fenn::Layout::sitesOnNode())) {
    Fenn::Fenn_error_exit("FennCloverTerm: applied before create on the lattice in force");
  }
  const Fenn::OrderedSubset& s = Fenn::rb[cb];
  double* out = reinterpret_cast<double*>(chi.getF());
  const double* in = reinterpret_cast<const double*>(psi.getF());
  // The kernel walks one unbroken site range with an exclusive end, while s.end() is the last site
  // itself, hence the + 1.
  CloverSite::sites(out, in, tri.data(), s.start(), s.end() + 1);
}

void FennCloverTerm::apply(LatticeFermion& chi, const LatticeFermion& psi, PlusMinus,
                           int cb) const {
  applyBlocks(chi, psi, cb);
  getFermBC().modifyF(chi, Fenn::rb[cb]);
}

void FennCloverTerm::choles(int cb) {
  chlclovms(tr_log_diag, cb);
}

// Factorises each block as A = L L^dag column by column, then solves for the columns of A^-1. It
// inverts whatever is stored, so a second call for the same cb would turn A^-1 back into A.
void FennCloverTerm::chlclovms(Fenn::LatticeReal& tld, int cb) {
  tld = Fenn::zero;
  double* logd = reinterpret_cast<double*>(tld.getF());
  const Fenn::OrderedSubset& s = Fenn::rb[cb];
  // The first non-positive pivot met on this node: column, pivot, site.
  bool bad = false;
  int badCol = 0, badSite = 0;
  double badPivot = 0;
  for (int x = s.start(); x <= s.end() && !bad; ++x) {
    const PrimitiveClovTriang& a = tri[static_cast<std::size_t>(x)];
    // w collects the results while a is still being read, and replaces it only once both
    // chiralities have passed, so a failing site keeps its old record.
    PrimitiveClovTriang w = a;
    for (int j = 0; j < 2 && !bad; ++j) {
      C L[6][6] = {};
      double dg[6];
      for (int n = 0; n < 6; ++n) {
        C v[6];
        for (int k = n; k < 6; ++k) {
          v[k] = entry(a, j, k, n);
        }
        for (int m = 0; m < n; ++m) {
          for (int k = n; k < 6; ++k) {
            v[k] -= std::conj(L[n][m]) * L[k][m];
          }
        }
        const double d = v[n].real();
        // Written as a negation so that a NaN pivot fails as well.
        if (!(d > 0)) {
          bad = true;
          badCol = n;
          badPivot = d;
          badSite = x;
          break;
        }
        // det A is the product of the pivots, so their logs add up to log det A. For a 2x2 block
        // [[4, 2], [2, 5]] the pivots are 4 and 5 - 1 = 4, and their product 16 is the
        // determinant.
        logd[x] += std::log(d);
        dg[n] = 1 / std::sqrt(d);
        L[n][n] = 1 / dg[n];
        for (int k = n + 1; k < 6; ++k) {
          L[k][n] = v[k] * dg[n];
        }
      }
      if (bad) {
        break;
      }
      for (int c = 0; c < 6; ++c) {
        // Column c of A^-1 solves L y = e_c, then L^dag z = y. y vanishes above row c, so the
        // forward pass starts there; the back pass stops at c because the upper triangle is not
        // stored. In the 2x2 example column 0 gives y = (0.5, -0.25) and z = (0.3125, -0.125),
        // that is (5, -2) / 16.
        C y[6] = {}, z[6] = {};
        y[c] = dg[c];
        for (int k = c + 1; k < 6; ++k) {
          C acc = 0;
          for (int m = c; m < k; ++m) {
            acc += L[k][m] * y[m];
          }
          y[k] = -acc * dg[k];
        }
        z[5] = y[5] * dg[5];
        for (int k = 4; k >= c; --k) {
          C acc = y[k];
          for (int m = k + 1; m < 6; ++m) {
            acc -= std::conj(L[m][k]) * z[m];
          }
          z[k] = acc * dg[k];
        }
        w.diag[j][c] = z[c].real();
        for (int k = c + 1; k < 6; ++k) {
          w.offd[j][low(k, c)][0] = z[k].real();
          w.offd[j][low(k, c)][1] = z[k].imag();
        }
      }
    }
    if (!bad) {
      tri[static_cast<std::size_t>(x)] = w;
    }
  }
  // Every node learns whether any node failed, and the primary node reports
  // the first failing node's pivot, so the job stops alike everywhere.
  const int nodes = Fenn::Layout::numNodes();
  // Word 0 counts the failing nodes; each node then owns three words: column + 1, pivot and local
  // site. The others leave zeros there, so the global sum works as a gather. Node 2 failing at
  // column 0 fills words 7, 8 and 9, and the + 1 keeps that column distinct from no failure.
  std::vector<double> info(3 * static_cast<std::size_t>(nodes) + 1, 0.0);
  if (bad) {
    const std::size_t me = static_cast<std::size_t>(Fenn::Layout::nodeNumber());
    info[0] = 1;
    info[1 + 3 * me] = 1 + badCol;
    info[2 + 3 * me] = badPivot;
    info[3 + 3 * me] = badSite;
  }
  if (nodes > 1) {
    Sorv_sum_double_array(info.data(), info.size());
  }
  if (info[0] > 0) {
    for (int k = 0; k < nodes; ++k) {
      const std::size_t b = 3 * static_cast<std::size_t>(k);
      if (info[1 + b] > 0) {
        FennIO::cerr << "Clover term has negative diagonal element: "
                     << "diag_g[" << static_cast<int>(info[1 + b]) - 1 << "]= " << info[2 + b]
                     << " at site: " << static_cast<long>(info[3 + b]) << std::endl;
        break;
      }
    }
    Fenn::Fenn_abort(1);
  }
  choles_done[cb] = true;
}

Fenn::Real FennCloverTerm::cholesDet(int cb) const {
  if (cb < 0 || cb >= choles_done.size() || !choles_done[cb]) {
    FennIO::cout << "Error: YOu have not done the Cholesky.on this operator on this subset"
                 << std::endl;
    FennIO::cout << "You sure you shouldn't be asking invclov?" << std::endl;
    Fenn::Fenn_abort(1);
  }
  return Fenn::sum(tr_log_diag, Fenn::rb[cb]);
}

void FennCloverTerm::triacntr(LatticeColorMatrix& B, int mat, int cb) const {
  B = Fenn::zero;
  if (static_cast<unsigned>(mat) > 15u) {
    FennIO::cerr << "triacntr" << ": Gamma out of range: mat = " << mat << std::endl;
    Fenn::Fenn_abort(1);
  }
  // mat is a bit mask of directions: (1 << mu) + (1 << nu) gives 3, 5, 6, 9, 10 or 12 for the six
  // planes, and 0 is the identity. The remaining codes return with B zero.
  if (mat != 0 && mat != 3 && mat != 5 && mat != 6 && mat != 9 && mat != 10 && mat != 12) {
    FennIO::cout << "BAD DEFAULT CASE HIT" << std::endl;
    return;
  }
  const Fenn::OrderedSubset& s = Fenn::rb[cb];
  double* b = reinterpret_cast<double*>(B.getF());
  const C I(0, 1);
  for (int x = s.start(); x <= s.end(); ++x) {
    const PrimitiveClovTriang& t = tri[static_cast<std::size_t>(x)];
    double* m = b + 18 * static_cast<std::size_t>(x);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        C P[2], Q[2], R[2], Rd[2];
        for (int j = 0; j < 2; ++j) {
          P[j] = entry(t, j, r, c);
          Q[j] = entry(t, j, 3 + r, 3 + c);
          R[j] = entry(t, j, 3 + r, c);
          Rd[j] = entry(t, j, r, 3 + c); // (R^dagger)(r, c)
        }
        C z;
        // On blocks fresh from makeClov, with anti-Hermitian fields, the mass drops out of the
        // plane codes and four times the weighted field remains: for mat = 3, P - Q = 2 E, so z =
        // -2i (E[0] + E[1]) = 4 f0.
        switch (mat) {
        case 0: {
          // the transposed sum of the four colour blocks
          C s0 = 0;
          for (int j = 0; j < 2; ++j) {
            s0 += entry(t, j, c, r) + entry(t, j, 3 + c, 3 + r);
          }
          z = s0;
          break;
        }
        case 3:
          z = I * (-P[0] + Q[0] - P[1] + Q[1]);
          break;
        case 5:
          z = Rd[0] - R[0] + Rd[1] - R[1];
          break;
        case 6:
          z = -I * (Rd[0] + R[0] + Rd[1] + R[1]);
          break;
        case 9:
          z = I * (Rd[0] + R[0] - Rd[1] - R[1]);
          break;
        case 10:
          z = Rd[0] - R[0] - Rd[1] + R[1];
          break;
        default: // 12
          z = I * (P[0] - Q[0] - P[1] + Q[1]);
          break;
        }
        setMat(m, r, c, z);
      }
    }
  }
}

// --- forces ---------------------------------------------------------------

namespace {
// The weight of plane (mu, nu) in the force: -c(mu, nu)/8, odd in mu, nu.
double planeFactor(const CloverTermBase& t, int mu, int nu) {
  // The gamma code (1 << mu) + (1 << nu) is the same for both orders of a plane, so the sign from
  // swapping the two gammas has to come from here. With c = 0.5, (0, 1) gets -0.0625 and (1, 0)
  // gets +0.0625.
  const double f = -value(t.getCloverCoeff(mu, nu)) / 8;
  return nu < mu ? -f : f;
}
} // namespace

void CloverTermBase::deriv(GaugeLinks& ds_u, const LatticeFermion& chi, const LatticeFermion& psi,
                           PlusMinus isign) const {
  deriv(ds_u, chi, psi, isign, 0);
  GaugeLinks tmp;
  deriv(tmp, chi, psi, isign, 1);
  ds_u += tmp;
}

namespace {
// The force over every plane: insertion(s_xy, mu, nu, factor) fills the
// insertion of plane (mu, nu) (it matters on rb[cb] only), deriv_loops
// places it around the link, and the condition's zero ends it.
template <class Insertion>
void planeForces(const CloverTermBase& t, GaugeLinks& ds_u, int cb, Insertion insertion) {
  if (ds_u.size() != Fenn::Nd) {
    ds_u.resize(Fenn::Nd);
  }
  LatticeColorMatrix tmp, s_xy;
  // Runs over ordered pairs, so each plane is visited twice, once for the force on each of its two
  // link directions.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] = Fenn::zero;
    for (int nu = 0; nu < Fenn::Nd; ++nu) {
      if (nu == mu) {
        continue;
      }
      insertion(s_xy, mu, nu, planeFactor(t, mu, nu));
      t.deriv_loops(mu, nu, cb, tmp, s_xy);
      ds_u[mu] += tmp;
    }
  }
  t.getFermBC().zero(ds_u);
}
} // namespace

void CloverTermBase::deriv(GaugeLinks& ds_u, const LatticeFermion& chi, const LatticeFermion& psi,
                           PlusMinus, int cb) const {
  planeForces(*this, ds_u, cb, [&](LatticeColorMatrix& s_xy, int mu, int nu, double factor) {
    // The insertion is the colour matrix left after tracing the spin of (g_mu g_nu psi) chi^dag.
    const LatticeFermion ps = Fenn::Gamma((1 << mu) + (1 << nu)) * psi;
    s_xy = Fenn::Real(factor) * Fenn::traceSpin(Fenn::outerProduct(ps, chi));
  });
}

void CloverTermBase::derivTrLn(GaugeLinks& ds_u, PlusMinus, int cb) const {
  // The variation of log det A is Tr(A^-1 dA), so A^-1 takes the place of psi chi^dag and triacntr
  // supplies its spin trace. For mu = 1, nu = 3 the code is 2 + 8 = 10.
  planeForces(*this, ds_u, cb, [&](LatticeColorMatrix& s_xy, int mu, int nu, double factor) {
    s_xy = Fenn::zero;
    triacntr(s_xy, (1 << mu) + (1 << nu), cb);
    s_xy[Fenn::rb[cb]] = Fenn::Real(factor) * s_xy;
  });
}

void CloverTermBase::deriv_loops(int mu, int nu, int cb, LatticeColorMatrix& ds,
                                 const LatticeColorMatrix& S) const {
  using Fenn::adj;
  using Fenn::shift;
  // The corners x, x+mu+nu and x+mu-nu share the parity of x, while x+mu, x+nu and x-nu have the
  // other. S counts on rb[cb] only, so sites of rb[cb] insert it at the first group and the
  // remaining sites at the second.
  const GaugeLinks& U = getU();
  const Fenn::OrderedSubset& on = Fenn::rb[cb];
  const Fenn::OrderedSubset& off = Fenn::rb[1 - cb];
  const LatticeColorMatrix Unu_xmu = shift(U[nu], +1, mu);  // U_nu(x+mu)
  const LatticeColorMatrix Umu_xnu = shift(U[mu], +1, nu);  // U_mu(x+nu)
  const LatticeColorMatrix S_xmu = shift(S, +1, mu);        // S(x+mu)
  const LatticeColorMatrix S_xnu = shift(S, +1, nu);        // S(x+nu)
  const LatticeColorMatrix S_xmunu = shift(S_xmu, +1, nu);  // S(x+mu+nu)
  LatticeColorMatrix T1, T2;
  // T1 and T2 are the upper and lower staples without an insertion; T2 is formed at y = x - nu and
  // shifted to x further down.
  T1 = Unu_xmu * adj(Umu_xnu) * adj(U[nu]);
  T2 = adj(Unu_xmu) * adj(U[mu]) * U[nu];
  LatticeColorMatrix upper;
  upper[on] = Unu_xmu * S_xmunu * adj(Umu_xnu) * adj(U[nu]) + T1 * S;
  // U_nu(x-nu+mu)^dag S(x-nu+mu) U_mu(x-nu)^dag U_nu(x-nu): the product at y
  // = x - nu of adj(U_nu(y+mu)) S(y+mu) adj(U_mu(y)) U_nu(y).
  LatticeColorMatrix lowAtY;
  lowAtY = adj(Unu_xmu) * S_xmu * adj(U[mu]) * U[nu];
  const LatticeColorMatrix low1 = shift(lowAtY, -1, nu);
  const LatticeColorMatrix T2back = shift(T2, -1, nu);
  // The lower plaquette circles the plane in the opposite sense to the upper one, hence the minus
  // signs.
  ds[on] = upper - low1 - T2back * S;
  // on the other checkerboard
  LatticeColorMatrix lowAtY2;
  lowAtY2 = adj(Unu_xmu) * adj(U[mu]) * S * U[nu];
  const LatticeColorMatrix low2 = shift(lowAtY2, -1, nu);
  // Together with the assignment on rb[cb] this covers the whole lattice, so planeForces need not
  // clear tmp between planes.
  ds[off] = Unu_xmu * adj(Umu_xnu) * S_xnu * adj(U[nu]) + S_xmu * T1 - low2 - S_xmu * T2back;
}

} // namespace Tamrik
