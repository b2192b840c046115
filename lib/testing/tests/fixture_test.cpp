// The physics fixture's own promises: its links are SU(3), its gauge
// transform leaves the plaquette unchanged, and its fields do not depend on
// the node grid.

#include <gtest/gtest.h>

#include "meas/glue/mesplq.h"
#include "physics_fixture.h"

using namespace physics_test;

namespace {

// The gauge matrices and the links both come from randomSU3, so the unitarity checked first is
// also what the plaquette comparison relies on.
TEST(PhysicsFixture, LinksAreSU3AndTransformKeepsThePlaquette) {
  useLattice({4, 4, 4, 8});
  Fenn::multi1d<Fenn::LatticeColorMatrix> u, ug;
  randomGauge(u, 17);
  EXPECT_LT(su3Defect(u), 1e-14);

  transformLinks(ug, u, 99);
  Fenn::Real w1, s1, t1, l1, w2, s2, t2, l2;
  Tamrik::MesPlq(u, w1, s1, t1, l1);
  Tamrik::MesPlq(ug, w2, s2, t2, l2);
  const double p1 = w1.elem().elem().elem().elem(), p2 = w2.elem().elem().elem().elem();
  // Random links keep the plaquette well below its value on unit links, so the equality below is
  // not met by a trivial field.
  EXPECT_LT(p1, 0.5);
  // Around a closed loop each g(x)^dag meets its g(x) and cancels, so the two values differ only
  // by rounding.
  EXPECT_NEAR(p1, p2, 1e-13);
}

TEST(PhysicsFixture, ColourTransformOfAFermionIsGTimesEachSpinComponent) {
  useLattice({4, 4, 4, 8});
  Fenn::LatticeFermion psi, chi;
  randomField(psi, 5);
  transformColour(chi, psi, 7);
  // Unlike the fermion, a propagator site takes the matrix branch of transformColour, where the
  // entries of one colour column lie three complex numbers apart.
  Fenn::LatticePropagator p, q;
  randomField(p, 6);
  transformColour(q, p, 7);
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Mat3 g = gaugeAt(7, coordOf(i));
    for (int s = 0; s < 4; ++s)
      for (int r = 0; r < 3; ++r) {
        C v = 0;
        for (int k = 0; k < 3; ++k) {
          const auto& z = psi.elem(i).elem(s).elem(k);
          v += g.e[r][k] * C(z.real(), z.imag());
        }
        const auto& y = chi.elem(i).elem(s).elem(r);
        worst = std::fmax(worst, std::abs(v - C(y.real(), y.imag())));
        for (int s2 = 0; s2 < 4; ++s2)
          for (int c = 0; c < 3; ++c) {
            C w = 0;
            for (int k = 0; k < 3; ++k) {
              // g acts on the row index k alone; source spin s2 and source colour c pass through
              // unchanged.
              const auto& z = p.elem(i).elem(s, s2).elem(k, c);
              w += g.e[r][k] * C(z.real(), z.imag());
            }
            const auto& x = q.elem(i).elem(s, s2).elem(r, c);
            worst = std::fmax(worst, std::abs(w - C(x.real(), x.imag())));
          }
      }
  }
  EXPECT_LT(maxOverNodes(worst), 1e-14);
}

} // namespace
