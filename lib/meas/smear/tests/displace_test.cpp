// The covariant shifts and right derivatives against path products taken
// link by link, and the second-order derivatives against plane waves on unit
// links, where every first difference is a factor 2i sin(p L).

#include <gtest/gtest.h>

#include "meas/smear/displace.h"
#include "smear_oracle.h"

using namespace smear_test;

namespace {

class Displace : public ::testing::Test {
protected:
  static void SetUpTestSuite() { useLattice({4, 4, 4, 8}); }
};

template <class Site>
void expectShift(const Links& links, std::uint64_t seed, int length, int dir) {
  Gauge u;
  links.fill(u);
  Fenn::OLattice<Site> chi;
  randomField(chi, seed);
  const Fenn::OLattice<Site> moved = Tamrik::displace(u, chi, length, dir);
  const double d = relDiffTo(moved, [&](const Coord& x, int k) {
    return links.path(x, dir, length) * tripletAt<Site>(seed, move(x, dir, length), k);
  });
  EXPECT_LT(d, 1e-14) << "length " << length << " dir " << dir;
  // In place, the same bits; the input of displace is untouched.
  Fenn::OLattice<Site> in_place = chi;
  Tamrik::displacement(u, in_place, length, dir);
  EXPECT_TRUE(allNodes(fill_test::sameBits(in_place, moved)));
  EXPECT_LT(relDiffTo(chi, [&](const Coord& x, int k) { return tripletAt<Site>(seed, x, k); }),
            1e-300);
}

TEST_F(Displace, ShiftIsTheFieldTransportedAlongTheStraightPath) {
  const Links links{71, 1.0};
  for (int dir = 0; dir < 4; ++dir) {
    for (int length : {1, 2, -1, -3, 0, 5}) {
      expectShift<Fenn::FermionSite>(links, 3, length, dir);
    }
  }
  expectShift<Fenn::StaggeredFermionSite>(links, 4, 2, 1);
  expectShift<Fenn::ColorVectorSite>(links, 5, -2, 3);
  expectShift<Fenn::PropagatorSite>(links, 6, 1, 2);
  expectShift<Fenn::StaggeredPropagatorSite>(links, 7, -1, 0);
}

TEST_F(Displace, ShiftBackAndForthRestoresTheField) {
  Gauge u;
  Links{72, 1.0}.fill(u);
  Fenn::LatticePropagator f;
  randomField(f, 8);
  for (int dir = 0; dir < 4; ++dir) {
    const Fenn::LatticePropagator back =
        Tamrik::displace(u, Tamrik::displace(u, f, -3, dir), 3, dir);
    EXPECT_LT(relDiff(back, f), 1e-14) << dir;
  }
}

TEST_F(Displace, NablaIsTheForwardMinusTheBackwardTransport) {
  const Links links{73, 1.0};
  Gauge u;
  links.fill(u);
  Fenn::LatticePropagator f;
  randomField(f, 9);
  for (int mu = 0; mu < 4; ++mu) {
    for (int length : {1, 2}) {
      const Fenn::LatticePropagator n = Tamrik::rightNabla(f, u, mu, length);
      const double d = relDiffTo(n, [&](const Coord& x, int k) {
        return links.path(x, mu, length) *
                   tripletAt<Fenn::PropagatorSite>(9, move(x, mu, length), k) +
               C(-1) * (links.path(x, mu, -length) *
                        tripletAt<Fenn::PropagatorSite>(9, move(x, mu, -length), k));
      });
      EXPECT_LT(d, 1e-14) << mu << " " << length;
    }
  }
}

// A plane wave exp(i p.x) v on unit links: N_k F = 2i sin(p_k L) F, so every
// product of two first differences is symmetric in their order: B vanishes
// and D of mu is 2 (2i)^2 sin(p_i L) sin(p_j L) F with {mu, i, j} = {0, 1, 2}.
TEST_F(Displace, SecondDerivativesOfAPlaneWave) {
  Gauge u;
  Links{}.fill(u);
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  const int n[4] = {1, 3, 1, 1};
  double p[4];
  for (int mu = 0; mu < 4; ++mu) {
    p[mu] = 2 * M_PI * n[mu] / L[mu];
  }
  auto wave = [&](const Coord& x, int k) {
    double phase = 0;
    for (int mu = 0; mu < 4; ++mu) {
      phase += p[mu] * x[mu];
    }
    return std::exp(C(0, phase)) * tripletAt<Fenn::PropagatorSite>(10, Coord{0, 0, 0, 0}, k);
  };
  Fenn::LatticePropagator f;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < 48; ++k) {
      const V3 v = wave(coordOf(i), k);
      double* w = reinterpret_cast<double*>(&f.elem(i));
      for (int r = 0; r < 3; ++r) {
        const int o = Triplets<Fenn::PropagatorSite>::word(k, r);
        w[o] = v.e[r].real();
        w[o + 1] = v.e[r].imag();
      }
    }
  }
  // Extents of 4: lengths 1 and 3 keep every sine at +-1.
  for (int length : {1, 3}) {
    for (int mu = 0; mu < 3; ++mu) {
      const int i = (mu + 1) % 3, j = (mu + 2) % 3;
      const C d = 2.0 * C(0, 2) * C(0, 2) * std::sin(p[i] * length) * std::sin(p[j] * length);
      EXPECT_LT(relDiffTo(Tamrik::rightD(f, u, mu, length),
                          [&](const Coord& x, int k) { return d * wave(x, k); }),
                1e-13)
          << mu << " " << length;
      const Fenn::LatticePropagator b = Tamrik::rightB(f, u, mu, length);
      EXPECT_LT(relDiff(b, Fenn::LatticePropagator(Fenn::zero)), 1e-13) << mu;
    }
  }
}

// On random links the covariant differences do not commute; B and D are
// their antisymmetric and symmetric combinations in the two directions
// other than mu, in the order of the tensor's entries.
TEST_F(Displace, SecondDerivativesCombineTheFirstDifferencesByTheirTensors) {
  Gauge u;
  Links{74, 1.0}.fill(u);
  Fenn::LatticePropagator f;
  randomField(f, 11);
  auto nn = [&](int inner, int outer) {
    return Tamrik::rightNabla(Tamrik::rightNabla(f, u, inner, 1), u, outer, 1);
  };
  const int pairs[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  for (int mu = 0; mu < 3; ++mu) {
    const int a = pairs[mu][0], b = pairs[mu][1];
    // eps(mu, a, b) = +1: the derivative along a taken first.
    const Fenn::LatticePropagator ab = nn(a, b), ba = nn(b, a);
    Fenn::LatticePropagator minus = ab - ba, plus = ab + ba;
    EXPECT_LT(relDiff(Tamrik::rightB(f, u, mu, 1), minus), 1e-14) << mu;
    EXPECT_LT(relDiff(Tamrik::rightD(f, u, mu, 1), plus), 1e-14) << mu;
    EXPECT_GT(relDiff(minus, plus), 0.1);
  }
}

} // namespace
