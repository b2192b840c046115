// The staggered spin-flavour operators against site-by-site constructions:
// the eta and zeta signs from the coordinates, the symmetric shift from the
// links, the tensor's antisymmetry, the path averages' partition by first
// direction, and gauge covariance.

#include <gtest/gtest.h>

#include "fenn/map.h"
#include "smear_oracle.h"
#include "util/ferm/stag_flavor_ops.h"

using namespace smear_test;
namespace SFO = Tamrik::StaggeredFlavorOperators;
using Prop = Fenn::LatticeStaggeredPropagator;
using Site = Fenn::StaggeredPropagatorSite;

namespace {

class StagOps : public ::testing::Test {
protected:
  static void SetUpTestSuite() { useLattice({4, 4, 4, 8}); }
};

int etaSign(const Coord& n, int mu) {
  int s = 0;
  for (int nu = 0; nu < mu; ++nu)
    s += n[nu];
  return s % 2 == 0 ? 1 : -1;
}
int zetaSign(const Coord& n, int mu) {
  int s = 0;
  for (int nu = mu + 1; nu < 4; ++nu)
    s += n[nu];
  return s % 2 == 0 ? 1 : -1;
}

// (S_mu src)(n) = U_mu(n) src(n+mu) + U_mu(n-mu)^dag src(n-mu).
V3 symShiftAt(const Links& links, std::uint64_t seed, const Coord& x, int mu, int k) {
  const Coord xm = move(x, mu, -1);
  return links(x, mu) * tripletAt<Site>(seed, move(x, mu, 1), k) +
         links(xm, mu).dag() * tripletAt<Site>(seed, xm, k);
}

TEST_F(StagOps, SignsFollowTheCoordinates) {
  Prop src;
  randomField(src, 3);
  for (int mu = 0; mu < 4; ++mu) {
    Prop eta = src, zeta = src;
    SFO::StaggeredEta(eta, mu);
    SFO::StaggeredZeta(zeta, mu);
    EXPECT_LT(relDiffTo(eta, [&](const Coord& x,
                                 int k) { return C(etaSign(x, mu)) * tripletAt<Site>(3, x, k); }),
              1e-300);
    EXPECT_LT(relDiffTo(zeta, [&](const Coord& x,
                                  int k) { return C(zetaSign(x, mu)) * tripletAt<Site>(3, x, k); }),
              1e-300);
  }
}

TEST_F(StagOps, ShiftsAreTheSymmetricTransportTimesTheSign) {
  const Links links{81, 1.0};
  Gauge u;
  links.fill(u);
  Prop src;
  randomField(src, 4);
  for (int mu = 0; mu < 4; ++mu) {
    Prop s, e, z;
    SFO::SymShift(s, src, u, mu);
    SFO::SpinVector(e, src, u, mu);
    SFO::FlavorVector(z, src, u, mu);
    EXPECT_LT(relDiffTo(s, [&](const Coord& x, int k) { return symShiftAt(links, 4, x, mu, k); }),
              1e-14)
        << mu;
    EXPECT_LT(
        relDiffTo(e, [&](const Coord& x,
                         int k) { return C(etaSign(x, mu)) * symShiftAt(links, 4, x, mu, k); }),
        1e-14);
    EXPECT_LT(
        relDiffTo(z, [&](const Coord& x,
                         int k) { return C(zetaSign(x, mu)) * symShiftAt(links, 4, x, mu, k); }),
        1e-14);
  }
  // A path applies its first direction first.
  Fenn::multi1d<int> dirs(2);
  dirs[0] = 1;
  dirs[1] = 2;
  Prop path, one, two;
  SFO::ZetaShift(path, src, u, dirs);
  SFO::ZetaShift(one, src, u, 1);
  SFO::ZetaShift(two, one, u, 2);
  EXPECT_TRUE(allNodes(fill_test::sameBits(path, two)));
  // An empty path leaves dest as it was.
  Prop kept = src;
  SFO::EtaShift(kept, one, u, Fenn::multi1d<int>());
  EXPECT_TRUE(allNodes(fill_test::sameBits(kept, src)));
}

TEST_F(StagOps, TensorIsAntisymmetricAndPathAveragesPartitionByFirstDirection) {
  Gauge u;
  Links{82, 1.0}.fill(u);
  Prop src;
  randomField(src, 5);
  const Prop zero = Fenn::zero;
  for (int mu = 0; mu < 4; ++mu) {
    Prop t;
    SFO::FlavorTensor(t, src, u, mu, mu);
    EXPECT_EQ(relDiff(t, zero), 0.0);
    for (int nu = mu + 1; nu < 4; ++nu) {
      Prop a, b;
      SFO::SpinTensor(a, src, u, mu, nu);
      SFO::SpinTensor(b, src, u, nu, mu);
      b = -b;
      EXPECT_TRUE(allNodes(fill_test::sameBits(a, b)));
      EXPECT_GT(relDiff(a, zero), 1e-3);
    }
  }
  // The 24 paths are the six of each first direction: the pseudoscalar is
  // a quarter of the sum of the four axial vectors.
  for (int flavour = 0; flavour < 2; ++flavour) {
    Prop ps, sum = Fenn::zero;
    (flavour ? SFO::FlavorPseudoScalar : SFO::SpinPseudoScalar)(ps, src, u);
    for (int mu = 0; mu < 4; ++mu) {
      Prop av;
      (flavour ? SFO::FlavorAxialVector : SFO::SpinAxialVector)(av, src, u, mu);
      sum += av;
    }
    sum *= 0.25;
    EXPECT_LT(relDiff(ps, sum), 1e-14);
    EXPECT_GT(relDiff(ps, zero), 1e-3);
  }
}

// On unit links the axial vector of direction 0 applies, for each ordered
// path (0, a, b, c), the four shifts with their signs: the test builds it
// from single shifts of the oracle.
TEST_F(StagOps, AxialVectorOnUnitLinksIsTheSignedPathAverage) {
  Gauge u;
  Links{}.fill(u);
  Prop src;
  randomField(src, 6);
  Prop av;
  SFO::FlavorAxialVector(av, src, u, 0);
  Prop expected = Fenn::zero;
  const int paths[6][4] = {{0, 1, 2, 3}, {0, 3, 1, 2}, {0, 2, 3, 1},
                           {0, 3, 2, 1}, {0, 1, 3, 2}, {0, 2, 1, 3}};
  for (const auto& p : paths) {
    Prop t = src;
    for (int step = 0; step < 4; ++step) {
      Prop next;
      const int mu = p[step];
      // (Z S t)(n) on unit links from shifts of the core.
      const Prop fwd = Fenn::shift(t, +1, mu);
      const Prop bwd = Fenn::shift(t, -1, mu);
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const double z = zetaSign(coordOf(i), mu);
        double* w = reinterpret_cast<double*>(&next.elem(i));
        const double* a = reinterpret_cast<const double*>(&fwd.elem(i));
        const double* b = reinterpret_cast<const double*>(&bwd.elem(i));
        for (int k = 0; k < Triplets<Site>::words; ++k)
          w[k] = z * (a[k] + b[k]);
      }
      t = next;
    }
    std::vector<int> v(p, p + 4);
    int inversions = 0;
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        inversions += v[a] > v[b];
    expected += Fenn::Real((inversions % 2 ? -1.0 : 1.0) / 6.0) * t;
  }
  EXPECT_LT(relDiff(av, expected), 1e-14);
}

TEST_F(StagOps, OperatorsAreGaugeCovariant) {
  Gauge u, ug;
  Links{83, 1.0}.fill(u);
  transformLinks(ug, u, 5);
  Prop src, gsrc;
  randomField(src, 7);
  transformColour(gsrc, src, 5);
  auto check = [&](auto&& op) {
    Prop a, b, expected;
    op(a, src, u);
    op(b, gsrc, ug);
    transformColour(expected, a, 5);
    EXPECT_LT(relDiff(b, expected), 1e-13);
  };
  check([](Prop& d, const Prop& s, const Gauge& g) { SFO::FlavorTensor(d, s, g, 1, 3); });
  check([](Prop& d, const Prop& s, const Gauge& g) { SFO::SpinAxialVector(d, s, g, 2); });
  check([](Prop& d, const Prop& s, const Gauge& g) { SFO::FlavorPseudoScalar(d, s, g); });
}

} // namespace
