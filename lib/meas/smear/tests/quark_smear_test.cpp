// The quark smearings against site-by-site constructions: the Klein-Gordon
// operator on random links, Gaussian smearing as repeated Laplacian steps
// (exact weights after one pass, the weight sum and the second moment of a
// point source), gauge covariance, the fuzzed smearing's transported sums,
// and the parameter groups of the quark-smearing factories.

#include <gtest/gtest.h>

#include "actions/boson/operator/klein_gord.h"
#include "init/handle.h"
#include "meas/smear/fuzz_smear.h"
#include "meas/smear/gaus_quark_smearing.h"
#include "meas/smear/gaus_smear.h"
#include "meas/smear/no_quark_smearing.h"
#include "meas/smear/quark_smearing_aggregate.h"
#include "smear_oracle.h"

using namespace smear_test;

namespace {

// SetUpTestSuite runs once before the first test of the suite, so the tests share one 4 x 4 x 4 x
// 8 lattice and one filled set of factories. The tests that call createObject rely on that
// registration.
class QuarkSmear : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    useLattice({4, 4, 4, 8});
    Tamrik::QuarkSmearingEnv::registerAll();
  }
};

// chi(x) = c psi(x) - sum over hopping mu of [U(x) psi(x+mu) + U(x-mu)^dag psi(x-mu)].
template <class Site>
void expectKleinGordon(const Links& links, std::uint64_t seed, double mass, int j_decay) {
  Fenn::OLattice<Site> psi, chi;
  // The field is drawn from the seed, and the expected value below draws the same triplets again
  // through tripletAt. The construction therefore never reads psi, not even for neighbours held by
  // another node.
  randomField(psi, seed);
  Gauge u;
  links.fill(u);
  Tamrik::klein_gord(u, psi, chi, Fenn::Real(mass), j_decay);
  // Each hopping direction adds 2 to the diagonal. A j_decay outside 0..3 excludes nothing: mass
  // 0.37 gives 6.37 on the diagonal for j_decay 3 and 8.37 for -1 or 4.
  const int hops = (j_decay >= 0 && j_decay < 4) ? 3 : 4;
  const double d = relDiffTo(chi, [&](const Coord& x, int k) {
    V3 r = C(mass + 2 * hops) * tripletAt<Site>(seed, x, k);
    for (int mu = 0; mu < 4; ++mu) {
      if (mu == j_decay) {
        continue;
      }
      // A link is stored at the site it starts from, so the backward hop needs the adjoint of the
      // link at x - mu, not of the one at x.
      const Coord xm = move(x, mu, -1);
      r = r + C(-1) * (links(x, mu) * tripletAt<Site>(seed, move(x, mu, 1), k) +
                       links(xm, mu).dag() * tripletAt<Site>(seed, xm, k));
    }
    return r;
  });
  EXPECT_LT(d, 1e-14) << "j_decay " << j_decay;
  // chi may be psi itself.
  Tamrik::klein_gord(u, psi, psi, Fenn::Real(mass), j_decay);
  // The in-place call overwrites psi, so it has to come after the comparison above. Equality to
  // the bit shows that no site was computed from a neighbour that had already been replaced.
  EXPECT_TRUE(allNodes(fill_test::sameBits(psi, chi)));
}

TEST_F(QuarkSmear, KleinGordonIsMassMinusTheCovariantLaplacian) {
  const Links links{61, 1.0};
  // 3 and 0 each drop one direction. -1 and 4 lie just outside the range on either side and must
  // both keep all four.
  for (int j_decay : {3, 0, -1, 4}) {
    expectKleinGordon<Fenn::FermionSite>(links, 5, 0.37, j_decay);
    expectKleinGordon<Fenn::ColorVectorSite>(links, 6, -1.5, j_decay);
    expectKleinGordon<Fenn::PropagatorSite>(links, 7, 0.0, j_decay);
    expectKleinGordon<Fenn::StaggeredPropagatorSite>(links, 8, 2.0, j_decay);
  }
}

// S[U^g] g psi = g S[U] psi for the Klein-Gordon operator and the Gaussian
// smearing.
template <class T> void expectCovariant(const Gauge& u, const Gauge& ug, std::uint64_t seed) {
  // The two orders are compared: transform first and then operate, or operate first and then
  // transform. The colour rotation uses seed 9, which must be the seed the caller gave
  // transformLinks for ug, or links and fields would be rotated differently.
  T psi, gpsi;
  randomField(psi, seed);
  transformColour(gpsi, psi, 9);
  T chi, gchi, expected;
  Tamrik::klein_gord(u, psi, chi, Fenn::Real(0.4), 3);
  Tamrik::klein_gord(ug, gpsi, gchi, Fenn::Real(0.4), 3);
  transformColour(expected, chi, 9);
  EXPECT_LT(relDiff(gchi, expected), 1e-13);
  // gausSmear works in place, so psi and gpsi are lost as sources from here on. The Klein-Gordon
  // check has to run before it.
  Tamrik::gausSmear(u, psi, Fenn::Real(2.0), 4, 3);
  Tamrik::gausSmear(ug, gpsi, Fenn::Real(2.0), 4, 3);
  transformColour(expected, psi, 9);
  EXPECT_LT(relDiff(gpsi, expected), 1e-13);
}

TEST_F(QuarkSmear, KleinGordonAndGaussianSmearingAreGaugeCovariant) {
  Gauge u, ug;
  Links{62, 1.0}.fill(u);
  transformLinks(ug, u, 9);
  expectCovariant<Fenn::LatticeFermion>(u, ug, 11);
  expectCovariant<Fenn::LatticePropagator>(u, ug, 12);
  expectCovariant<Fenn::LatticeColorVector>(u, ug, 13);
  expectCovariant<Fenn::LatticeStaggeredPropagator>(u, ug, 14);
}

// One pass chi + (w^2/4) L chi of a unit point source on unit links:
// 1 - 6 w^2/4 at the source, w^2/4 at its six spatial neighbours, 0 else.
TEST_F(QuarkSmear, OneGaussianPassGivesTheLaplacianWeights) {
  Gauge u;
  Links{}.fill(u);
  // The source sits on the last site of direction 2, whose extent is 4, so its forward neighbour
  // there is reached across the lattice edge.
  const Coord x0 = {1, 2, 3, 5};
  Fenn::LatticeColorVector chi = Fenn::zero;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    // Only the node that holds x0 finds a match and sets the source. On the others chi stays zero.
    if (coordOf(i) == x0) {
      chi.elem(i).elem().elem(1).real() = 1.0;
    }
  }
  // With w = 0.8, w^2 is 0.64: the source keeps 1 - 0.96 = 0.04 and each of the six neighbours
  // gets 0.16, which adds up to 1 again.
  const double w = 0.8;
  Tamrik::gausSmear(u, chi, Fenn::Real(w), 1, 3);
  const double d = relDiffTo(chi, [&](const Coord& x, int) {
    V3 v;
    int steps = 0;
    bool neighbour = false;
    for (int mu = 0; mu < 4; ++mu) {
      // steps counts the axes on which x differs from the source, not the distance. The loop below
      // then asks for a single hop along directions 0 to 2, so the neighbours along direction 3,
      // the excluded one, are expected to be zero.
      steps += x[mu] != x0[mu];
    }
    for (int mu = 0; mu < 3; ++mu) {
      neighbour = neighbour || (steps == 1 && (move(x0, mu, 1) == x || move(x0, mu, -1) == x));
    }
    v.e[1] = x == x0 ? 1 - 1.5 * w * w : neighbour ? 0.25 * w * w : 0.0;
    return v;
  });
  EXPECT_LT(d, 1e-14);
}

TEST_F(QuarkSmear, NoPassesOrNoneLeaveTheFieldBitForBit) {
  Gauge u;
  Links{63, 1.0}.fill(u);
  Fenn::LatticeFermion psi, chi;
  randomField(psi, 15);
  chi = psi;
  // The weight of a pass has the number of passes in its denominator, so zero passes must return
  // before that weight can touch the field.
  Tamrik::gausSmear(u, chi, Fenn::Real(0.0), 0, 3);
  EXPECT_TRUE(allNodes(fill_test::sameBits(chi, psi)));
  // NONE in every factory, whatever its group holds.
  Doc doc("<SmearingParam><wvf_kind>NONE</wvf_kind><junk>1</junk></SmearingParam>");
  Tamrik::Handle<Tamrik::QuarkSmearing<Fenn::LatticeFermion>> none(
      Tamrik::TheQuarkSmearingFactory<Fenn::LatticeFermion>::Instance().createObject(
          "NONE", doc.xml, "/SmearingParam"));
  (*none)(chi, u);
  EXPECT_TRUE(allNodes(fill_test::sameBits(chi, psi)));
  Fenn::LatticePropagator p, q;
  randomField(p, 16);
  q = p;
  Tamrik::Handle<Tamrik::QuarkSmearing<Fenn::LatticePropagator>> nonep(
      Tamrik::TheQuarkSmearingFactory<Fenn::LatticePropagator>::Instance().createObject(
          "NONE", doc.xml, "/SmearingParam"));
  (*nonep)(q, u);
  EXPECT_TRUE(allNodes(fill_test::sameBits(q, p)));
}

// The factory's Gaussian product is the kernel with the group's values.
TEST_F(QuarkSmear, GaussianGroupDrivesTheKernel) {
  Gauge u;
  Links{64, 1.0}.fill(u);
  Fenn::LatticeColorVector a, b;
  randomField(a, 17);
  // Both fields start from the same values because the product and the kernel each smear in place.
  b = a;
  Doc doc("<SmearingParam><wvf_kind>GAUGE_INV_GAUSSIAN</wvf_kind><wvf_param>2.5</wvf_param>"
          "<wvfIntPar>5</wvfIntPar><no_smear_dir>2</no_smear_dir></SmearingParam>");
  Tamrik::Handle<Tamrik::QuarkSmearing<Fenn::LatticeColorVector>> g(
      Tamrik::TheQuarkSmearingFactory<Fenn::LatticeColorVector>::Instance().createObject(
          "GAUGE_INV_GAUSSIAN", doc.xml, "/SmearingParam"));
  (*g)(a, u);
  Tamrik::gausSmear(u, b, Fenn::Real(2.5), 5, 2);
  EXPECT_TRUE(allNodes(fill_test::sameBits(a, b)));
  // Two fields that had both become zero would also agree bit for bit, so the result is required
  // to be nonzero.
  EXPECT_GT(relDiff(a, Fenn::LatticeColorVector(Fenn::zero)), 0.0);
}

TEST_F(QuarkSmear, GaussianGroupsAreCheckedAndWrittenBack) {
  using P = Tamrik::GausQuarkSmearingEnv::Params;
  // Reads a group from the bare body. Parameter checks happen in the constructor, so a refused
  // value throws out of this call.
  auto readP = [](const std::string& body) {
    Doc doc("<SmearingParam>" + body + "</SmearingParam>");
    return P(doc.xml, "/SmearingParam");
  };
  const P p =
      readP("<wvf_param>2</wvf_param><wvfIntPar>3</wvfIntPar><no_smear_dir>3</no_smear_dir>");
  Fenn::XMLBufferWriter w;
  p.writeXML(w, "SmearingParam");
  const std::string text = textOf(w);
  // The match pins tag order, indentation and number format. wvf_kind is written although the
  // group that was read did not hold it.
  EXPECT_NE(
      text.find(
          "<SmearingParam>\n  <wvf_kind>GAUGE_INV_GAUSSIAN</wvf_kind>\n  <wvf_param>2</wvf_param>\n"
          "  <wvfIntPar>3</wvfIntPar>\n  <no_smear_dir>3</no_smear_dir>\n</SmearingParam>"),
      std::string::npos)
      << text;
  struct Case {
    const char* body;
    const char* reason;
  };
  // Each reason is the start of the expected message. For 1e200 the square would be 1e400, beyond
  // the largest double of about 1.8e308, and the text stops before the printed number.
  const Case refused[] = {
      {"<wvf_param>0</wvf_param><wvfIntPar>3</wvfIntPar><no_smear_dir>3</no_smear_dir>",
       "GAUGE_INV_GAUSSIAN: wvf_param = 0.000000 with wvfIntPar = 3 gives no finite smearing "
       "weight"},
      {"<wvf_param>1e200</wvf_param><wvfIntPar>1</wvfIntPar><no_smear_dir>3</no_smear_dir>",
       "GAUGE_INV_GAUSSIAN: wvf_param = "},
      {"<wvf_param>2</wvf_param><wvfIntPar>-1</wvfIntPar><no_smear_dir>3</no_smear_dir>",
       "GAUGE_INV_GAUSSIAN: wvfIntPar = -1 is outside 0 and above"},
      {"<wvf_param>2</wvf_param><wvfIntPar>3</wvfIntPar><no_smear_dir>5</no_smear_dir>",
       "GAUGE_INV_GAUSSIAN: no_smear_dir = 5 is outside 0..3"},
  };
  for (const Case& c : refused) {
    const std::string e = thrownBy([&] { readP(c.body); });
    // rfind with position 0 can match only at the start, so this is a prefix test. An empty
    // string, meaning nothing was thrown, fails it.
    EXPECT_EQ(e.rfind(c.reason, 0), 0u) << c.body << " threw: " << e;
  }
  // There is no default for the direction; a width of 0 with no passes
  // smears nothing and is accepted.
  EXPECT_NE(thrownBy([&] { readP("<wvf_param>2</wvf_param><wvfIntPar>3</wvfIntPar>"); }), "");
  EXPECT_EQ(
      thrownBy([&] {
        readP("<wvf_param>0</wvf_param><wvfIntPar>0</wvfIntPar><no_smear_dir>-1</no_smear_dir>");
      }),
      "");
}

TEST_F(QuarkSmear, EveryFactoryHoldsBothKeysAndTheNullGroupNamesNone) {
  // The suite set-up has already registered everything, so this repeated call must still report
  // success.
  EXPECT_TRUE(Tamrik::QuarkSmearingEnv::registerAll());
  // registerObject returns false for a key that is already held, so a refused registration proves
  // the key is there. The parameter is auto because the four factories are different types.
  auto has = [](auto& factory, const std::string& key) {
    return !factory.registerObject(key, nullptr);
  };
  for (const char* key : {"NONE", "GAUGE_INV_GAUSSIAN"}) {
    EXPECT_TRUE(has(Tamrik::TheQuarkSmearingFactory<Fenn::LatticePropagator>::Instance(), key));
    EXPECT_TRUE(
        has(Tamrik::TheQuarkSmearingFactory<Fenn::LatticeStaggeredPropagator>::Instance(), key));
    EXPECT_TRUE(has(Tamrik::TheQuarkSmearingFactory<Fenn::LatticeFermion>::Instance(), key));
    EXPECT_TRUE(has(Tamrik::TheQuarkSmearingFactory<Fenn::LatticeColorVector>::Instance(), key));
  }
  const Tamrik::GroupXML_t g = Tamrik::QuarkSmearingEnv::nullXMLGroup();
  EXPECT_EQ(g.id, "NONE");
  EXPECT_EQ(g.path, "");
  Doc doc(g.xml);
  std::string kind;
  Fenn::read(doc.xml, "/SmearingParam/wvf_kind", kind);
  EXPECT_EQ(kind, "NONE");
  // wvf_kind is the only child, so the null group carries no other parameters.
  EXPECT_EQ(doc.xml.count("/SmearingParam/*"), 1);
}

// result(x) = sum over mu != j_decay of W+ psi(x + L mu) + W- psi(x - L mu).
template <class Site>
void expectFuzz(const Links& links, std::uint64_t seed, int length, int j_decay) {
  Gauge u;
  links.fill(u);
  Fenn::OLattice<Site> psi, result;
  randomField(psi, seed);
  // result starts with unrelated random values, so a smearing that added to it instead of
  // overwriting it would fail.
  randomField(result, seed + 1);
  Tamrik::fuzz_smear(u, psi, result, length, j_decay);
  const double d = relDiffTo(result, [&](const Coord& x, int k) {
    V3 r;
    for (int mu = 0; mu < 4; ++mu) {
      if (mu == j_decay) {
        continue;
      }
      // The link product from x must cover the whole distance to the site psi is taken from. A
      // negative length gives the backward transport.
      r = r + links.path(x, mu, length) * tripletAt<Site>(seed, move(x, mu, length), k);
      r = r + links.path(x, mu, -length) * tripletAt<Site>(seed, move(x, mu, -length), k);
    }
    return r;
  });
  EXPECT_LT(d, 1e-14) << "length " << length << " j_decay " << j_decay;
}

TEST_F(QuarkSmear, FuzzedSmearingSumsTheTransportedNeighbours) {
  // Unit links test the shifts alone, random links the transport as well. On an extent of 4,
  // length 2 reaches the same site forwards and backwards, so there only the two link products
  // differ.
  const Links unit{}, random{65, 1.0};
  expectFuzz<Fenn::StaggeredFermionSite>(unit, 21, 1, 3);
  expectFuzz<Fenn::StaggeredFermionSite>(random, 22, 2, 3);
  expectFuzz<Fenn::FermionSite>(random, 23, 1, -1);
  expectFuzz<Fenn::ColorVectorSite>(random, 24, 3, 1);
  expectFuzz<Fenn::PropagatorSite>(random, 25, 1, 3);
  // Length 0 counts psi twice per direction used.
  expectFuzz<Fenn::FermionSite>(random, 26, 0, 3);
  // With j_decay 3 the call above expects 6 psi(x), from three directions. Here all four count and
  // the sum is 8 psi(x).
  expectFuzz<Fenn::FermionSite>(random, 27, 0, -1);
}

// ---- a point source far from the edges ---------------------------------------

class GaussianMoments : public ::testing::Test {
protected:
  // No factories are registered here because the test calls the kernel directly.
  static void SetUpTestSuite() { useLattice({10, 10, 10, 4}); }
};

// Each pass keeps the weight sum and adds 2 (w^2 / 4N) to the second moment
// along each smeared axis: after N passes the sum is 1 and the moment w^2/2.
TEST_F(GaussianMoments, WeightsSumToOneAndSpreadAsTheWidthSays) {
  Gauge u;
  Links{}.fill(u);
  // Each pass moves weight by at most one site, so four passes fill 1..9 around 5 and 0..8 around
  // 4. Nothing wraps on an extent of 10, and plain coordinate differences are true distances. More
  // passes or a source nearer the edge would break the moments.
  const Coord x0 = {5, 4, 5, 2};
  // Here w^2 = 3.61, so each pass gives a neighbour 3.61 / 16 = 0.225625 and adds 0.45125 to the
  // second moment. Four passes make 1.805, which is w^2 / 2.
  const double w = 1.9;
  const int passes = 4;
  Fenn::LatticeColorVector chi = Fenn::zero;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    if (coordOf(i) == x0) {
      chi.elem(i).elem().elem(0).real() = 1.0;
    }
  }
  Tamrik::gausSmear(u, chi, Fenn::Real(w), passes, 3);
  double sum = 0, first[4] = {}, second[4] = {}, elsewhere = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    const V3 v = tripletOf(chi, i, 0);
    const double f = v.e[0].real();
    // Unit links do not mix colours and the source is real, so the imaginary part and the other
    // two colours must stay exactly zero. The largest deviation is kept and later compared without
    // a tolerance.
    elsewhere = std::fmax(elsewhere,
                          std::fmax(std::abs(v.e[0].imag()), std::abs(v.e[1]) + std::abs(v.e[2])));
    sum += f;
    for (int mu = 0; mu < 4; ++mu) {
      first[mu] += (x[mu] - x0[mu]) * f;
      second[mu] += (x[mu] - x0[mu]) * (x[mu] - x0[mu]) * f;
    }
  }
  // The sums so far cover only the sites of this node and mean nothing until they are added over
  // all nodes.
  EXPECT_NEAR(totalOverNodes(sum), 1.0, 1e-13);
  for (int mu = 0; mu < 4; ++mu) {
    EXPECT_NEAR(totalOverNodes(first[mu]), 0.0, 1e-13) << mu;
    // Direction 3 is excluded from the hopping, so no weight leaves the source's slice and its
    // second moment is zero.
    EXPECT_NEAR(totalOverNodes(second[mu]), mu < 3 ? w * w / 2 : 0.0, 1e-12) << mu;
  }
  EXPECT_EQ(maxOverNodes(elsewhere), 0.0);
}

} // namespace
