#pragma once
// An even-odd test operator with known blocks, for the Schur-complement
// defaults. With V_mu, V_nu the links of two directions and d, e site
// numbers:
//
//   M_ee = d(x) + a tr V_nu(x)            (x even; a = 0: link independent)
//   M_oo = e(x) + b tr V_nu(x)            (x odd)
//   M_eo psi(x) = z  V_mu(x) psi(x + mu)  (x even)
//   M_oe psi(x) = z2 V_mu(x) psi(x + mu)  (x odd)
//
// so M^dag's blocks are the conjugate numbers and V_mu(x - mu)^dag psi(x -
// mu). Each block derivative is d Re(chi^dag B psi)/dV in the convention
// d/deps Re f(V + eps H) = Re sum tr(D H) (see pairing()).

#include "op_testing.h"

namespace op_test {

struct EOParams {
  C z{0.35, 0.2};
  C z2{-0.25, 0.3};
  C a{0.0, 0.0};
  C b{0.0, 0.0};
  int mu = 0;
  int nu = 2;
  std::uint64_t seedLinks = 31;
  std::uint64_t seedDiag = 32;
};

inline C diagD(const EOParams& p, const Coord& x) {
  return C(1.8 + 0.4 * fill_test::mixed(p.seedDiag, indexOf(x), 0), 0.3 * fill_test::mixed(p.seedDiag, indexOf(x), 1));
}
inline C diagE(const EOParams& p, const Coord& x) {
  return C(2.1 + 0.4 * fill_test::mixed(p.seedDiag, indexOf(x), 2), 0.3 * fill_test::mixed(p.seedDiag, indexOf(x), 3));
}

template <class Base>
class TestEOOp : public Base {
public:
  using Base::operator();
  using Base::deriv;
  TestEOOp(const EOParams& p_, const Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>* bc_) : p(p_), bc(bc_) {
    links.resize(4);
    for (int mu = 0; mu < 4; ++mu)
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) put(links[mu].elem(i), randomSU3(p.seedLinks, indexOf(coordOf(i)), mu));
  }
  GaugeLinks links;
  EOParams p;

  const Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>& getFermBC() const override { return *bc; }

  // The diagonal number of site i (for M, or for M^dag).
  C diag(int i, PlusMinus isign) const {
    const Coord x = coordOf(i);
    const Mat3 v = get(links[p.nu].elem(i));
    const C tr = v.e[0][0] + v.e[1][1] + v.e[2][2];
    const C m = isEven(x) ? diagD(p, x) + p.a * tr : diagE(p, x) + p.b * tr;
    return isign == PLUS ? m : std::conj(m);
  }
  void diagonal(LF& chi, const LF& psi, PlusMinus isign, int cb, bool inverse) const {
    const Fenn::OrderedSubset& s = Fenn::rb[cb];
    for (int i = s.start(); i <= s.end(); ++i) {
      const C m = diag(i, isign);
      putSpinor(chi.elem(i), (inverse ? 1.0 / m : m) * getSpinor(psi.elem(i)));
    }
  }
  // Block onto checkerboard cb from the other one.
  void hop(LF& chi, const LF& psi, PlusMinus isign, int cb) const {
    const Fenn::OrderedSubset& s = Fenn::rb[cb];
    const Fenn::LatticeColorMatrix& v = links[p.mu];
    if (isign == PLUS) {
      const LF fwd = Fenn::shift(psi, +1, p.mu);
      const C c = cb == 0 ? p.z : p.z2;
      for (int i = s.start(); i <= s.end(); ++i) putSpinor(chi.elem(i), c * mul(get(v.elem(i)), getSpinor(fwd.elem(i))));
    } else {
      LF t;
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) putSpinor(t.elem(i), mul(get(v.elem(i)).dag(), getSpinor(psi.elem(i))));
      const LF back = Fenn::shift(t, -1, p.mu);
      const C c = std::conj(cb == 0 ? p.z2 : p.z);
      for (int i = s.start(); i <= s.end(); ++i) putSpinor(chi.elem(i), c * getSpinor(back.elem(i)));
    }
  }

  void evenEvenLinOp(LF& chi, const LF& psi, PlusMinus isign) const override { diagonal(chi, psi, isign, 0, false); }
  void evenEvenInvLinOp(LF& chi, const LF& psi, PlusMinus isign) const override { diagonal(chi, psi, isign, 0, true); }
  void oddOddLinOp(LF& chi, const LF& psi, PlusMinus isign) const override { diagonal(chi, psi, isign, 1, false); }
  void evenOddLinOp(LF& chi, const LF& psi, PlusMinus isign) const override { hop(chi, psi, isign, 0); }
  void oddEvenLinOp(LF& chi, const LF& psi, PlusMinus isign) const override { hop(chi, psi, isign, 1); }

  unsigned long evenEvenNFlops() const override { return 1; }
  unsigned long evenOddNFlops() const override { return 10; }
  unsigned long oddEvenNFlops() const override { return 100; }
  unsigned long oddOddNFlops() const override { return 1000; }
  unsigned long evenEvenInvNFlops() const override { return 10000; }

  static void clear(GaugeLinks& ds) {
    ds.resize(4);
    for (int mu = 0; mu < 4; ++mu) ds[mu] = Fenn::zero;
  }
  // Diagonal block on checkerboard cb: coef <chi, psi> (PLUS) or coef
  // conj(<chi, psi>) (MINUS) times the unit matrix, in direction nu.
  void derivDiag(GaugeLinks& ds, const LF& chi, const LF& psi, PlusMinus isign, int cb, C coef) const {
    clear(ds);
    const Fenn::OrderedSubset& s = Fenn::rb[cb];
    for (int i = s.start(); i <= s.end(); ++i) {
      C c = dot(getSpinor(chi.elem(i)), getSpinor(psi.elem(i)));
      if (isign == MINUS) c = std::conj(c);
      Mat3 m;
      for (int k = 0; k < 3; ++k) m.e[k][k] = coef * c;
      put(ds[p.nu].elem(i), m);
    }
  }
  // Hopping block onto cb: coef a(x + mu) b(x)^dag on the sites of checkerboard
  // `where`, with (a, b) = (psi, chi) for PLUS and (chi, psi) for MINUS.
  void derivHop(GaugeLinks& ds, const LF& chi, const LF& psi, PlusMinus isign, int cb) const {
    clear(ds);
    const LF& a = isign == PLUS ? psi : chi;
    const LF& b = isign == PLUS ? chi : psi;
    const int where = isign == PLUS ? cb : 1 - cb;
    const C coef = where == 0 ? p.z : p.z2;
    const LF fwd = Fenn::shift(a, +1, p.mu);
    const Fenn::OrderedSubset& s = Fenn::rb[where];
    for (int i = s.start(); i <= s.end(); ++i) {
      Mat3 m = outerSum(getSpinor(fwd.elem(i)), getSpinor(b.elem(i)));
      for (auto& row : m.e)
        for (auto& v : row) v *= coef;
      put(ds[p.mu].elem(i), m);
    }
  }
  void derivEvenEvenLinOp(GaugeLinks& ds, const LF& chi, const LF& psi, PlusMinus isign) const override {
    derivDiag(ds, chi, psi, isign, 0, p.a);
  }
  void derivOddOddLinOp(GaugeLinks& ds, const LF& chi, const LF& psi, PlusMinus isign) const override {
    derivDiag(ds, chi, psi, isign, 1, p.b);
  }
  void derivEvenOddLinOp(GaugeLinks& ds, const LF& chi, const LF& psi, PlusMinus isign) const override {
    derivHop(ds, chi, psi, isign, 0);
  }
  void derivOddEvenLinOp(GaugeLinks& ds, const LF& chi, const LF& psi, PlusMinus isign) const override {
    derivHop(ds, chi, psi, isign, 1);
  }

private:
  const Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>* bc;
};

// The log-determinant variant needs its log det; the tests do not use it.
template <class Base>
class TestEOOpL : public TestEOOp<Base> {
public:
  using TestEOOp<Base>::TestEOOp;
  Fenn::Real logDetEvenEvenLinOp() const override { return Fenn::Real(0.0); }
};

using ConstDetOp = TestEOOp<Tamrik::EvenOddPrecConstDetLinearOperator<LF, GaugeLinks, GaugeLinks>>;
using LogDetOp = TestEOOpL<Tamrik::EvenOddPrecLogDetLinearOperator<LF, GaugeLinks, GaugeLinks>>;

// Oracles on a field given as a function of the coordinate, with the links
// of an operator as the site functions linkAt(x, dir).
struct EOOracle {
  EOParams p;
  std::uint64_t seedLinks;
  Mat3 link(const Coord& x, int dir) const { return randomSU3(seedLinks, indexOf(x), dir); }
  C diag(const Coord& x, PlusMinus isign) const {
    const Mat3 v = link(x, p.nu);
    const C tr = v.e[0][0] + v.e[1][1] + v.e[2][2];
    const C m = isEven(x) ? diagD(p, x) + p.a * tr : diagE(p, x) + p.b * tr;
    return isign == PLUS ? m : std::conj(m);
  }
  // The off-diagonal block into the checkerboard of x.
  template <class F>
  Spinor hop(const Coord& x, F psi, PlusMinus isign) const {
    if (isign == PLUS) return (isEven(x) ? p.z : p.z2) * mul(link(x, p.mu), psi(step(x, p.mu, +1)));
    const Coord b = step(x, p.mu, -1);
    return std::conj(isEven(x) ? p.z2 : p.z) * mul(link(b, p.mu).dag(), psi(b));
  }
  template <class F>
  Spinor full(const Coord& x, F psi, PlusMinus isign) const {
    return diag(x, isign) * psi(x) + hop(x, psi, isign);
  }
  // (M_oo - M_oe M_ee^-1 M_eo) psi at an odd x.
  template <class F>
  Spinor schur(const Coord& x, F psi, PlusMinus isign) const {
    auto eInvEo = [&](const Coord& y) { return (1.0 / diag(y, isign)) * hop(y, psi, isign); };
    return diag(x, isign) * psi(x) - hop(x, eInvEo, isign);
  }
};

} // namespace op_test
