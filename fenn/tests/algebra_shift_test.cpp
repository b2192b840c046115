// Nearest-neighbour shifts on any node grid: round trips, the periodic step
// of coordinates, shifts of expressions, and the gauge covariance of a
// hopping term.

#include "algebra_fixture.h"

#include "fenn/gamma.h"
#include "fenn/map.h"
#include "fenn/spin_project.h"

using namespace Fenn;
using alg_test::cd;

namespace {

class ShiftTest : public ::testing::Test {
protected:
  void SetUp() override { alg_test::useLattice({4, 4, 4, 4}); }
};

template <class T>
void roundTrip(std::uint64_t seed) {
  OLattice<T> f;
  alg_test::fill(f, seed);
  for (int d = 0; d < Nd; ++d) {
    for (int s : {+1, -1}) {
      OLattice<T> there = shift(f, s, d);
      OLattice<T> back = shift(there, -s, d);
      EXPECT_TRUE(alg_test::allNodes(alg_test::sameBits(back, f))) << "dir " << d << " sign " << s;
      // A real move: the shifted field differs from the field somewhere
      // whenever the extent exceeds 1.
      EXPECT_FALSE(alg_test::allNodes(alg_test::sameBits(there, f))) << "dir " << d << " sign " << s;
    }
  }
}

TEST_F(ShiftTest, ShiftThereAndBackIsIdentityBitForBit) {
  roundTrip<FermionSite>(1);
  roundTrip<ColorMatrixSite>(2);
  roundTrip<HalfFermionSite>(3);
  roundTrip<PropagatorSite>(4);
  roundTrip<StaggeredFermionSite>(5);
  roundTrip<StaggeredPropagatorSite>(6);
  roundTrip<ColorVectorSite>(7);
  roundTrip<ComplexSite>(8);
}

// shift(f, +1, d) at x is f at x + d (periodic); each site's global index
// travels as the value.
TEST_F(ShiftTest, CoordinatesStepPeriodically) {
  const multi1d<int>& L = Layout::lattSize();
  LatticeComplex index;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    index.elem(i) = ComplexSite(PScalar<RComplex<double>>(RComplex<double>(double(alg_test::globalIndex(i)), 0.0)));
  }
  bool ok = true;
  for (int d = 0; d < Nd; ++d) {
    LatticeInteger c = Layout::latticeCoordinate(d);
    LatticeInteger up = shift(c, +1, d);
    LatticeInteger down = shift(c, -1, d);
    LatticeComplex upIndex = shift(index, +1, d);
    for (int e = 0; e < Nd; ++e) {
      LatticeInteger other = shift(Layout::latticeCoordinate(e), +1, d);
      for (int i = 0; i < Layout::sitesOnNode(); ++i) {
        if (e != d) {
          ok = ok && other.elem(i).elem().elem().elem() == Layout::siteCoords(Layout::nodeNumber(), i)[e];
        }
      }
    }
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      multi1d<int> x = Layout::siteCoords(Layout::nodeNumber(), i);
      ok = ok && up.elem(i).elem().elem().elem() == (x[d] + 1) % L[d];
      ok = ok && down.elem(i).elem().elem().elem() == (x[d] + L[d] - 1) % L[d];
      x[d] = (x[d] + 1) % L[d];
      long long g = 0;
      for (int m = Nd - 1; m >= 0; --m) {
        g = g * L[m] + x[m];
      }
      ok = ok && alg_test::word(upIndex.elem(i), 0) == cd(double(g), 0);
    }
  }
  EXPECT_TRUE(alg_test::allNodes(ok));
}

// The expression forms evaluate first and shift the result.
TEST_F(ShiftTest, ShiftOfExpressionEqualsShiftOfItsValue) {
  LatticeColorMatrix u, v, w;
  LatticeFermion psi;
  alg_test::fill(u, 11);
  alg_test::fill(v, 12);
  alg_test::fill(w, 13);
  alg_test::fill(psi, 14);
  bool ok = true;
  for (int d = 0; d < Nd; ++d) {
    for (int s : {+1, -1}) {
      LatticeColorMatrix a = shift(adj(u), s, d);
      LatticeColorMatrix b = adj(shift(u, s, d));
      ok = ok && alg_test::sameBits(a, b);
      LatticeColorMatrix p = shift(adj(u) * v * w, s, d);
      LatticeColorMatrix q = LatticeColorMatrix(adj(u) * v * w);
      ok = ok && alg_test::sameBits(p, LatticeColorMatrix(shift(q, s, d)));
      LatticeHalfFermion h1 = shift(spinProjectDir2Minus(psi), s, d);
      LatticeHalfFermion h2 = spinProjectDir2Minus(shift(psi, s, d));
      ok = ok && alg_test::sameBits(h1, h2);
      LatticeHalfFermion h3 = shift.getMap(s, d)(adj(u) * spinProjectDir1Plus(psi));
      LatticeHalfFermion h4 = adj(shift(u, s, d)) * spinProjectDir1Plus(shift(psi, s, d));
      ok = ok && alg_test::sameBits(h3, h4);
    }
  }
  EXPECT_TRUE(alg_test::allNodes(ok));
}

// A unitary colour matrix at every site from Gram-Schmidt on mixed rows.
LatticeColorMatrix randomGauge(std::uint64_t seed) {
  LatticeColorMatrix g;
  alg_test::fill(g, seed);
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    cd m[3][3];
    for (int k = 0; k < 9; ++k) {
      m[k / 3][k % 3] = alg_test::word(g.elem(i), k);
    }
    for (int r = 0; r < 3; ++r) {
      for (int q = 0; q < r; ++q) {
        cd dot = 0;
        for (int c = 0; c < 3; ++c) {
          dot += std::conj(m[q][c]) * m[r][c];
        }
        for (int c = 0; c < 3; ++c) {
          m[r][c] -= dot * m[q][c];
        }
      }
      double n = 0;
      for (int c = 0; c < 3; ++c) {
        n += std::norm(m[r][c]);
      }
      for (int c = 0; c < 3; ++c) {
        m[r][c] /= std::sqrt(n);
      }
    }
    for (int k = 0; k < 9; ++k) {
      alg_test::setWord(g.elem(i), k, m[k / 3][k % 3]);
    }
  }
  return g;
}

// U'(x) = g(x) U(x) g(x + mu)^dagger and psi' = g psi give
// U'(x) psi'(x + mu) = g(x) U(x) psi(x + mu), also through the half spinors.
TEST_F(ShiftTest, HoppingTermIsGaugeCovariant) {
  const LatticeColorMatrix g = randomGauge(21);
  LatticeFermion psi;
  alg_test::fill(psi, 22);
  LatticeFermion psiG = g * psi;
  double worst = 0;
  for (int mu = 0; mu < Nd; ++mu) {
    LatticeColorMatrix u;
    alg_test::fill(u, 30 + static_cast<std::uint64_t>(mu));
    LatticeColorMatrix uG = g * u * adj(shift(g, +1, mu));
    LatticeFermion hop = u * shift(psi, +1, mu);
    LatticeFermion hopG = uG * shift(psiG, +1, mu);
    LatticeFermion expect = g * hop;
    worst = std::max(worst, alg_test::maxDiff(hopG, expect));
    // The backward term with the projected half spinor.
    LatticeFermion back = spinReconstructDir3Minus(shift(adj(u) * spinProjectDir3Minus(psi), -1, mu));
    LatticeFermion backG = spinReconstructDir3Minus(shift(adj(uG) * spinProjectDir3Minus(psiG), -1, mu));
    LatticeFermion expectBack = g * back;
    worst = std::max(worst, alg_test::maxDiff(backG, expectBack));
  }
  EXPECT_LT(alg_test::maxOverNodes(worst), 1e-13);
}

// An extent of 1 maps every site to itself; an extent of 2 makes the two
// signs agree. Run where the lattice can be laid out freely (one node).
TEST(ShiftSmallExtents, UnitAndTwoExtents) {
  if (Layout::numNodes() != 1) {
    GTEST_SKIP() << "needs a free layout";
  }
  alg_test::useLattice({4, 4, 2, 1});
  LatticeFermion f;
  alg_test::fill(f, 50);
  LatticeFermion t = shift(f, +1, 3);
  EXPECT_TRUE(alg_test::sameBits(t, f));
  LatticeFermion zp = shift(f, +1, 2);
  LatticeFermion zm = shift(f, -1, 2);
  EXPECT_TRUE(alg_test::sameBits(zp, zm));
  EXPECT_FALSE(alg_test::sameBits(zp, f));
  EXPECT_FALSE(shift.getMap(+1, 0).hasOffNode());
}

// The Wilson hopping term through half spinors (projection, shift, colour
// product, reconstruction, eight terms in one expression) equals the sum of
// (1 -+ gamma_mu) U psi formed with whole spinors.
TEST_F(ShiftTest, HalfSpinorHoppingEqualsFullSpinorForm) {
  multi1d<LatticeColorMatrix> u(Nd);
  for (int mu = 0; mu < Nd; ++mu) {
    alg_test::fill(u[mu], 40 + static_cast<std::uint64_t>(mu));
  }
  LatticeFermion psi;
  alg_test::fill(psi, 45);
  // Forward terms carry (1 - gamma_mu), backward terms (1 + gamma_mu).
  LatticeHalfFermion a0 = shift(spinProjectDir0Minus(psi), +1, 0);
  LatticeHalfFermion a1 = shift(spinProjectDir1Minus(psi), +1, 1);
  LatticeHalfFermion a2 = shift(spinProjectDir2Minus(psi), +1, 2);
  LatticeHalfFermion a3 = shift(spinProjectDir3Minus(psi), +1, 3);
  LatticeHalfFermion b0 = shift(adj(u[0]) * spinProjectDir0Plus(psi), -1, 0);
  LatticeHalfFermion b1 = shift(adj(u[1]) * spinProjectDir1Plus(psi), -1, 1);
  LatticeHalfFermion b2 = shift(adj(u[2]) * spinProjectDir2Plus(psi), -1, 2);
  LatticeHalfFermion b3 = shift(adj(u[3]) * spinProjectDir3Plus(psi), -1, 3);
  LatticeFermion half = spinReconstructDir0Minus(u[0] * a0) + spinReconstructDir0Plus(b0) +
                        spinReconstructDir1Minus(u[1] * a1) + spinReconstructDir1Plus(b1) +
                        spinReconstructDir2Minus(u[2] * a2) + spinReconstructDir2Plus(b2) +
                        spinReconstructDir3Minus(u[3] * a3) + spinReconstructDir3Plus(b3);
  LatticeFermion full(zero);
  for (int mu = 0; mu < Nd; ++mu) {
    const Gamma g(1 << mu);
    LatticeFermion fwd = u[mu] * shift(psi, +1, mu);
    LatticeFermion bwd = shift(adj(u[mu]) * psi, -1, mu);
    full += fwd - g * fwd;
    full += bwd + g * bwd;
  }
  EXPECT_LT(alg_test::maxOverNodes(alg_test::maxDiff(half, full)), 1e-12);
}

} // namespace
