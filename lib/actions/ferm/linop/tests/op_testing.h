#pragma once
// Test support of the operator, action and propagator interfaces: spinors
// as std::complex arrays (the independent oracle), site values given by a
// seed and a global coordinate (so a neighbour's value is known without any
// shift), and small test operators whose dense action the oracle knows:
//
//   TestHopOp   M psi(x) = U(x) psi(x) + z V(x) psi(x + mu) + w g5 psi(x),
//               M^dag phi(x) = U^dag phi + conj(z) V(x - mu)^dag phi(x - mu)
//               + conj(w) g5 phi, written on a chosen subset; deriv with
//               respect to V (the links of direction mu)
//   TestEOOp    an even-odd operator with known blocks (below)
//   MaskBC      a fermion condition whose modifyF clears one time slice and
//               whose zero clears the force there
//
// g5 = diag(1, 1, -1, -1) is the product numbered 15 of the library's basis.

#include <array>
#include <complex>
#include <cstdint>

#include "actions/ferm/fermbcs/fermbc.h"
#include "actions/ferm/linop/eoprec_linop.h"
#include "actions/ferm/linop/linearop.h"
#include "fenn/map.h"
#include "physics_fixture.h"

namespace op_test {

using namespace physics_test;
using Tamrik::GaugeLinks;
using Tamrik::MINUS;
using Tamrik::PLUS;
using Tamrik::PlusMinus;
using LF = Fenn::LatticeFermion;
using Spinor = std::array<C, 12>; // index s * 3 + c

inline Spinor getSpinor(const Fenn::FermionSite& f) {
  Spinor r;
  for (int s = 0; s < 4; ++s)
    for (int c = 0; c < 3; ++c) {
      const auto& z = f.elem(s).elem(c);
      r[s * 3 + c] = C(z.real(), z.imag());
    }
  return r;
}

inline void putSpinor(Fenn::FermionSite& f, const Spinor& v) {
  for (int s = 0; s < 4; ++s)
    for (int c = 0; c < 3; ++c) {
      f.elem(s).elem(c).real() = v[s * 3 + c].real();
      f.elem(s).elem(c).imag() = v[s * 3 + c].imag();
    }
}

// The value randomField(f, seed) gives at global coordinate x.
inline Spinor spinorAt(std::uint64_t seed, const Coord& x) {
  Fenn::FermionSite f;
  fill_test::fillSite(f, seed, indexOf(x));
  return getSpinor(f);
}

inline Spinor operator+(Spinor a, const Spinor& b) {
  for (int k = 0; k < 12; ++k) a[k] += b[k];
  return a;
}
inline Spinor operator-(Spinor a, const Spinor& b) {
  for (int k = 0; k < 12; ++k) a[k] -= b[k];
  return a;
}
inline Spinor operator*(C z, Spinor a) {
  for (auto& v : a) v *= z;
  return a;
}
inline Spinor mul(const Mat3& m, const Spinor& a) {
  Spinor r{};
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[s * 3 + i] += m.e[i][j] * a[s * 3 + j];
  return r;
}
inline Spinor g5(Spinor a) {
  for (int k = 6; k < 12; ++k) a[k] = -a[k];
  return a;
}
// Sum over spin of a(s) conj(b(s))^T: a colour matrix.
inline Mat3 outerSum(const Spinor& a, const Spinor& b) {
  Mat3 m;
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m.e[i][j] += a[s * 3 + i] * std::conj(b[s * 3 + j]);
  return m;
}
inline C dot(const Spinor& a, const Spinor& b) {
  C r = 0;
  for (int k = 0; k < 12; ++k) r += std::conj(a[k]) * b[k];
  return r;
}

// A fixture base that lays out the 4^3 x 8 lattice before the fixture's
// own fields are made (fields need the layout).
struct OnLattice {
  OnLattice() { useLattice({4, 4, 4, 8}); }
};

inline bool isEven(const Coord& x) { return (x[0] + x[1] + x[2] + x[3]) % 2 == 0; }

// Largest |field(x) - expect(x)| over the local sites of a subset (local).
template <class F>
double worstOn(const LF& field, const Fenn::OrderedSubset& s, F expect) {
  double worst = 0;
  for (int i = s.start(); i <= s.end(); ++i) {
    const Spinor got = getSpinor(field.elem(i));
    const Spinor want = expect(coordOf(i));
    for (int k = 0; k < 12; ++k) worst = std::fmax(worst, std::abs(got[k] - want[k]));
  }
  return maxOverNodes(worst);
}

// ---- a fermion condition with a visible effect ---------------------------------

// modifyF clears the fermion on time slice `slice`; zero clears the force
// there; modify leaves the links alone.
class MaskBC : public Tamrik::FermBC<LF, GaugeLinks, GaugeLinks> {
public:
  explicit MaskBC(int slice_) : slice(slice_) {}
  void modify(GaugeLinks&) const override {}
  void zero(GaugeLinks& ds) const override {
    for (int mu = 0; mu < ds.size(); ++mu)
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
        if (coordOf(i)[3] == slice) ds[mu].elem(i) = Fenn::zero;
  }
  bool nontrivialP() const override { return true; }
  void modifyF(LF& psi) const override { modifyF(psi, Fenn::all); }
  void modifyF(LF& psi, const Fenn::OrderedSubset& s) const override {
    for (int i = s.start(); i <= s.end(); ++i)
      if (coordOf(i)[3] == slice) psi.elem(i) = Fenn::zero;
  }
  void modifyF(Fenn::multi1d<LF>& psi) const override {
    for (int n = 0; n < psi.size(); ++n) modifyF(psi[n]);
  }
  void modifyF(Fenn::multi1d<LF>& psi, const Fenn::OrderedSubset& s) const override {
    for (int n = 0; n < psi.size(); ++n) modifyF(psi[n], s);
  }
  bool setsLinks() const override { return false; }
  int slice;
};

// ---- the hopping test operator ---------------------------------------------------

struct HopParams {
  C z{0.7, -0.3};
  C w{0.2, 0.45};
  int mu = 1;
  std::uint64_t seedU = 11;
  std::uint64_t seedV = 12;
};

inline Mat3 linkU(const HopParams& p, const Coord& x) { return randomSU3(p.seedU, indexOf(x), 0); }
inline Mat3 linkV(const HopParams& p, const Coord& x) { return randomSU3(p.seedV, indexOf(x), 1); }

// The oracle of M (PLUS) or M^dag (MINUS) at x, for any field given as a
// function of the coordinate.
template <class F>
Spinor hopOracle(const HopParams& p, const Coord& x, F psi, PlusMinus isign) {
  if (isign == PLUS) {
    return mul(linkU(p, x), psi(x)) + p.z * mul(linkV(p, x), psi(step(x, p.mu, +1))) + p.w * g5(psi(x));
  }
  const Coord b = step(x, p.mu, -1);
  return mul(linkU(p, x).dag(), psi(x)) + std::conj(p.z) * mul(linkV(p, b).dag(), psi(b)) +
         std::conj(p.w) * g5(psi(x));
}

class TestHopOp : public Tamrik::UnprecLinearOperator<LF, GaugeLinks, GaugeLinks> {
public:
  using LinearOperator<LF>::operator();
  TestHopOp(const HopParams& p_, const Fenn::OrderedSubset& s, const Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>* bc_,
            unsigned long flops_ = 0)
      : p(p_), sub(&s), bc(bc_), flops(flops_) {
    links.resize(4);
    for (int mu = 0; mu < 4; ++mu) links[mu] = Fenn::zero;
    u = Fenn::zero;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      put(u.elem(i), linkU(p, coordOf(i)));
      put(links[p.mu].elem(i), linkV(p, coordOf(i)));
    }
  }
  // The same operator on other links of direction mu (finite differences).
  void setV(const Fenn::LatticeColorMatrix& v) { links[p.mu] = v; }
  const Fenn::LatticeColorMatrix& getV() const { return links[p.mu]; }

  void operator()(LF& chi, const LF& psi, PlusMinus isign) const override {
    LF other;
    if (isign == PLUS) {
      other = Fenn::shift(psi, +1, p.mu);
    } else {
      LF t;
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
        putSpinor(t.elem(i), mul(get(links[p.mu].elem(i)).dag(), getSpinor(psi.elem(i))));
      other = Fenn::shift(t, -1, p.mu);
    }
    const C z = isign == PLUS ? p.z : std::conj(p.z);
    const C w = isign == PLUS ? p.w : std::conj(p.w);
    for (int i = sub->start(); i <= sub->end(); ++i) {
      const Mat3 U = isign == PLUS ? get(u.elem(i)) : get(u.elem(i)).dag();
      Spinor o = getSpinor(other.elem(i));
      if (isign == PLUS) o = mul(get(links[p.mu].elem(i)), o);
      putSpinor(chi.elem(i), mul(U, getSpinor(psi.elem(i))) + z * o + w * g5(getSpinor(psi.elem(i))));
    }
  }
  const Fenn::OrderedSubset& subset() const override { return *sub; }
  unsigned long nFlops() const override { return flops; }
  const Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>& getFermBC() const override { return *bc; }

  // d Re(chi^dag M psi)/dV: z psi(x + mu) chi(x)^dag for PLUS; for MINUS
  // (Re chi^dag M^dag psi = Re psi^dag M chi) z chi(x + mu) psi(x)^dag.
  void deriv(GaugeLinks& ds, const LF& chi, const LF& psi, PlusMinus isign) const override {
    ds.resize(4);
    for (int mu = 0; mu < 4; ++mu) ds[mu] = Fenn::zero;
    const LF& a = isign == PLUS ? psi : chi;
    const LF& b = isign == PLUS ? chi : psi;
    const LF fwd = Fenn::shift(a, +1, p.mu);
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      Mat3 m = outerSum(getSpinor(fwd.elem(i)), getSpinor(b.elem(i)));
      for (auto& row : m.e)
        for (auto& v : row) v *= p.z;
      put(ds[p.mu].elem(i), m);
    }
  }

  HopParams p;

private:
  const Fenn::OrderedSubset* sub;
  const Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>* bc;
  unsigned long flops;
  Fenn::LatticeColorMatrix u;
  GaugeLinks links;
};

// Re sum_x tr(D_mu(x) H_mu(x)) over all directions: the directional
// derivative a force D stands for (collective).
inline double pairing(const GaugeLinks& D, const GaugeLinks& H) {
  double r = 0;
  for (int mu = 0; mu < D.size(); ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Mat3 m = get(D[mu].elem(i)) * get(H[mu].elem(i));
      r += (m.e[0][0] + m.e[1][1] + m.e[2][2]).real();
    }
  EXPECT_EQ(Sorv_sum_double(&r), 0);
  return r;
}

// Re <a, b> over a subset (collective).
inline double reDot(const LF& a, const LF& b, const Fenn::OrderedSubset& s) {
  return Fenn::innerProduct(a, b, s).elem().elem().elem().real();
}
inline C cDot(const LF& a, const LF& b, const Fenn::OrderedSubset& s) {
  const Fenn::Complex r = Fenn::innerProduct(a, b, s);
  const auto& z = r.elem().elem().elem();
  return C(z.real(), z.imag());
}

} // namespace op_test
