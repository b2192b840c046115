// HADRON_SPECTRUM, MESON_SPECTRUM and STATIC_LIGHT_SPECTRUM run as the
// driver runs them, on propagators stored in the named-object map with the
// record XML of a sink smearing. Their output is checked against
// constructions made here: the free Wilson propagator from its momentum-space
// inverse, symmetries of equal quarks, gauge invariance under a random
// transform, the meson kernel against the insertion-built correlator, the
// static quark on a unit field, and the same numbers on every node grid.

#include "spectrum_support.h"

#include "fenn/layout.h"
#include "meas/inline/hadron/inline_hadron_aggregate.h"
#include "meas/inline/hadron/inline_mesonspec_w.h"
#include "meas/inline/inline_factory.h"

#include <cmath>
#include <fstream>

using namespace hadron_test;
using namespace spectrum_test;

namespace {

// Seeds the one random transform g(x) used by transformLinks and gaugeProp. Links and propagators
// must be rotated by the same g, otherwise the gauge-invariance comparisons fail.
constexpr std::uint64_t gseed = 71;

// Works on its own copy of m, so the record the caller holds keeps its old sink displacement.
Made withSinkDisp(Made m, const std::string& type) {
  m.sink_disp = type;
  return m;
}

class Spectrum : public ::testing::Test {
protected:
  void SetUp() override { lattice(); }
  // gtest runs this even when a failed ASSERT ended the test early. The tests reuse ids such as u,
  // q and s1.
  void TearDown() override { clear(); }
};

// The last elem has no index, so this path matches every sink pair of the first measurement. Tests
// with one pair use it as it stands; tests with two append [1] or [2].
const std::string measurements = "/out/elem[1]/hadspec/Wilson_hadron_measurements/elem";

// A node with a single number gives a vector of length one, so t0 is compared with {5}.
std::vector<int> ints(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::multi1d<int> v;
  Fenn::read(xml, path, v);
  return std::vector<int>(v.data(), v.data() + v.size());
}

std::string text(Fenn::XMLReader& xml, const std::string& path) {
  std::string s;
  Fenn::read(xml, path, s);
  return s;
}

// Every complex list that is a child of group, in order.
std::vector<std::vector<C>> lists(Measured& r, const std::string& group) {
  // Children are taken by position whatever their tag, so two runs are compared entry by entry and
  // not by name.
  std::vector<std::vector<C>> out;
  const int n = r.count(group + "/*");
  // XPath counts positions from 1 within each parent. A group matching two nodes would give two
  // hits for one index, so callers add [1] or [2] where a block is repeated.
  for (int k = 1; k <= n; ++k) out.push_back(r.list(group + "/*[" + std::to_string(k) + "]"));
  return out;
}

// The correlators of a momentum-resolved block: [field][momentum] lists.
std::vector<std::vector<std::vector<C>>> momentumLists(Measured& r, const std::string& group, const char* tag) {
  std::vector<std::vector<std::vector<C>>> out;
  const int nf = r.count(group + "/elem");
  // The XML counts from 1 and the result from 0: out[3][0] comes from elem[4]/momenta/elem[1].
  for (int f = 1; f <= nf; ++f) {
    const std::string fe = group + "/elem[" + std::to_string(f) + "]/momenta/elem";
    std::vector<std::vector<C>> row;
    for (int k = 1; k <= r.count(fe); ++k) row.push_back(r.list(fe + "[" + std::to_string(k) + "]/" + tag));
    out.push_back(row);
  }
  return out;
}

// The propagator from x0 of the free propagator s: S(x - x0), negated where
// x - x0 wraps around the time end (antiperiodic time).
void freeFrom(Fenn::LatticePropagator& q, const std::vector<M4>& s, const Coord& x0) {
  fillProp(q, [&](const Coord& x) {
    int d[4];
    // The extent is added before the remainder because % keeps the sign of a negative number. From
    // x0 = 1 in extent 4, site 0 gives (0 - 1 + 4) % 4 = 3.
    for (int mu = 0; mu < 4; ++mu) d[mu] = (x[mu] - x0[mu] + (mu < 3 ? 4 : 8)) % (mu < 3 ? 4 : 8);
    const double sign = x[3] < x0[3] ? -1.0 : 1.0;
    // The table runs with the first coordinate fastest and time slowest, at stride 64. On a unit
    // field the propagator is diagonal in colour, so each spin matrix is multiplied by the colour
    // unit matrix.
    return kron(s[d[0] + 4 * (d[1] + 4 * (d[2] + 4 * d[3]))] * C(sign), Mat3::unit());
  });
}

// With equal quarks, gamma5-hermiticity turns the pion into the sum of |S|^2 over all spin and
// colour entries. The unit colour matrix contributes the factor 3.
TEST_F(Spectrum, FreeFieldPionIsThreeTimesTheSquaredPropagator) {
  const std::vector<M4> s = freePropagator();
  // Off the origin in all four directions, so a missing shift of space or time would show. From
  // time 5 of 8, slices 0 to 4 lie beyond the wrap and carry the minus sign.
  const Coord x0{1, 2, 3, 5};
  Fenn::LatticePropagator q;
  freeFrom(q, s, x0);
  storeGauge("u", unitGauge());
  storeProp("free", q, from(x0));
  HadSpec h;
  h.sink_pairs = {{"free", "free"}};
  Measured r(hadspec(h));

  // XPath index 16 is gamma value 15, because the blocks are numbered from 1 and the gammas from
  // 0.
  const std::string pion_elem = measurements + "/Point_Point_Wilson_Mesons/elem[16]";
  EXPECT_EQ(ints(r.xml(), pion_elem + "/gamma_value"), std::vector<int>{15});
  const std::vector<C> pion = r.list(pion_elem + "/momenta/elem/mesprop");
  ASSERT_EQ(pion.size(), 8u);
  // Entry j is the slice j after the source: relative time d3 = j.
  std::vector<C> want(8);
  // s is listed by displacement, so x / 64 is already the time after the source: x = 130 adds to
  // entry 2. The antiperiodic sign drops out of the squared modulus.
  for (int x = 0; x < 512; ++x)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) want[x / 64] += 3.0 * std::norm(s[x].e[a][b]);
  EXPECT_LT(relDiff(pion, want), 1e-9);

  // The propagator's own slice norms, not moved, moved by the source time.
  const std::vector<double> norm = reals(r.xml(), measurements + "/Forward_prop_correlator/forward_prop_corr_1");
  ASSERT_EQ(norm.size(), 8u);
  std::vector<C> rotated;
  // The norms are stored by absolute time. With the source at 5, pion entry 3 is compared with
  // slice (5 + 3) % 8 = 0.
  for (int j = 0; j < 8; ++j) rotated.push_back(norm[(x0[3] + j) % 8]);
  EXPECT_LT(relDiff(pion, rotated), 1e-12);
  EXPECT_EQ(ints(r.xml(), measurements + "/t0"), std::vector<int>{5});
  // Kappa 0.12 is the mass 1/(2 kappa) - 4.
  EXPECT_NEAR(reals(r.xml(), measurements + "/Mass_1")[0], 1 / 0.24 - 4, 1e-12);
  // The console is the primary node's.
  if (Fenn::Layout::primaryNode()) {
    EXPECT_NE(r.console.find("HADRON_SPECTRUM: ran successfully"), std::string::npos);
  }
}

// Equal quarks: every site correlator is real, so mesprop(-p) =
// conj(mesprop(p)); the layout of the output.
TEST_F(Spectrum, EqualQuarksAndTheOutputLayout) {
  const Coord x0{1, 2, 3, 5};
  Fenn::LatticePropagator q;
  // A random field is enough, since the symmetry tested follows from the contraction alone and not
  // from any equation the propagator solves.
  randomField(q, 21);
  storeGauge("u", unitGauge());
  // A sink displacement other than NONE lets the checks at the end tell the recorded sink type
  // from the source type.
  storeProp("q", q, withSinkDisp(from(x0), "SIMPLE_DISPLACEMENT"));
  HadSpec h;
  // Squared momentum up to 3 admits exactly the vectors with components -1, 0 and 1, which are 3 *
  // 3 * 3 = 27. The next one, (2, 0, 0), already has 4.
  h.mom2_max = 3;
  // Averaging would merge p and -p into one entry, and the test needs both.
  h.avg = false;
  h.sink_pairs = {{"q", "q"}};
  Measured r(hadspec(h));

  const std::string group = measurements + "/Point_Point_Wilson_Mesons";
  ASSERT_EQ(r.count(group + "/elem"), 16);
  const auto m = momentumLists(r, group, "mesprop");
  for (int n = 0; n < 16; ++n) {
    const std::string gn = group + "/elem[" + std::to_string(n + 1) + "]";
    EXPECT_EQ(ints(r.xml(), gn + "/gamma_value"), std::vector<int>{n});
    ASSERT_EQ(m[n].size(), 27u);
    std::vector<std::vector<int>> moms;
    for (int k = 0; k < 27; ++k) {
      const std::string mk = gn + "/momenta/elem[" + std::to_string(k + 1) + "]";
      EXPECT_EQ(ints(r.xml(), mk + "/sink_mom_num"), std::vector<int>{k});
      moms.push_back(ints(r.xml(), mk + "/sink_mom"));
      ASSERT_EQ(m[n][k].size(), 8u);
    }
    for (int k = 0; k < 27; ++k) {
      std::vector<int> minus = moms[k];
      for (int& c : minus) c = -c;
      // The partner of p is searched for by its components, so no order of the momenta is assumed.
      // Zero momentum finds itself, and the comparison then says that its correlator is real. The
      // -1 must be ruled out before km is used as an index.
      int km = -1;
      for (int j = 0; j < 27; ++j)
        if (moms[j] == minus) km = j;
      ASSERT_GE(km, 0);
      std::vector<C> conj;
      for (const C& z : m[n][k]) conj.push_back(std::conj(z));
      EXPECT_LT(relDiff(m[n][km], conj), 1e-12) << "gamma " << n << " momentum " << k;
    }
  }
  // No current or baryon block was asked for; the types as recorded.
  EXPECT_EQ(r.count(measurements + "/Point_Point_Meson_Currents"), 0);
  EXPECT_EQ(r.count(measurements + "/Point_Point_Wilson_Baryons"), 0);
  EXPECT_EQ(text(r.xml(), measurements + "/SourceSinkType/source_disp_type_1"), "NONE");
  EXPECT_EQ(text(r.xml(), measurements + "/SourceSinkType/sink_disp_type_2"), "SIMPLE_DISPLACEMENT");
  EXPECT_EQ(text(r.xml(), measurements + "/Forward_prop_headers/First_forward_prop/PropSink/Sink/SinkType"),
            "POINT_SINK");
  // Here elem needs no index, as the run holds a single measurement.
  EXPECT_EQ(ints(r.xml(), "/out/elem/hadspec/Output_version/out_version"), std::vector<int>{14});
  EXPECT_EQ(text(r.xml(), "/out/elem/hadspec/Input/NamedObject/sink_pairs/elem/second_id"), "q");
}

// A random field and two random propagators from x0, and their gauge
// transforms U -> g U g^dag, S -> g(x) S g(x0)^dag.
struct GaugePair {
  // ug, s1g and s2g are the transformed partners of u, s1 and s2, all filled by the constructor.
  Gauge u, ug;
  Fenn::LatticePropagator s1, s2, s1g, s2g;
  // x1 and x2 are the source sites of s1 and s2. A propagator rotates with g at its source as well
  // as at its sink, so they must be the positions in the records later given to store().
  GaugePair(const Coord& x1, const Coord& x2) {
    randomGauge(u, 61);
    randomField(s1, 62);
    randomField(s2, 63);
    physics_test::transformLinks(ug, u, gseed);
    gaugeProp(s1g, s1, gseed, x1);
    gaugeProp(s2g, s2, gseed, x2);
  }
  // A propagator and its transformed partner get the same record, so source position and type
  // cannot cause a difference between the two runs.
  void store(const Made& m1, const Made& m2) {
    storeGauge("u", u);
    storeGauge("ug", ug);
    storeProp("s1", s1, m1);
    storeProp("s2", s2, m2);
    storeProp("s1g", s1g, m1);
    storeProp("s2g", s2g, m2);
  }
};

// A failed ASSERT here leaves only this helper, and the calling test goes on. The check for an
// empty list matters because a path that matches nothing yields no lists, and the loop would then
// pass without comparing anything.
void expectSameLists(const std::vector<std::vector<C>>& a, const std::vector<std::vector<C>>& b, double tol,
                     const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  ASSERT_FALSE(a.empty()) << what;
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_LT(relDiff(a[k], b[k]), tol) << what << " " << k;
}

TEST_F(Spectrum, MesonsCurrentsAndBaryonsAreGaugeInvariant) {
  const Coord x0{1, 2, 3, 2};
  GaugePair f(x0, x0);
  f.store(from(x0), from(x0));
  HadSpec h;
  h.current = true;
  h.baryon = true;
  h.mom2_max = 1;
  h.avg = false;
  h.sink_pairs = {{"s1", "s2"}};
  Measured a(hadspec(h));
  // Only the gauge id and the pair are replaced. All other switches stay as in the first run, so
  // the two outputs have the same blocks in the same order.
  h.gauge = "ug";
  h.sink_pairs = {{"s1g", "s2g"}};
  Measured b(hadspec(h));

  for (const char* group : {"/Point_Point_Wilson_Mesons", "/Point_Point_Wilson_Baryons"}) {
    // Meson and baryon blocks share one layout but name their correlators differently, so the tag
    // follows the group.
    const char* tag = std::string(group).find("Mesons") != std::string::npos ? "mesprop" : "barprop";
    const auto la = momentumLists(a, measurements + group, tag);
    const auto lb = momentumLists(b, measurements + group, tag);
    ASSERT_EQ(la.size(), 16u);
    for (std::size_t n = 0; n < la.size(); ++n) expectSameLists(lb[n], la[n], 1e-10, group);
  }
  const std::string cur = measurements + "/Point_Point_Meson_Currents";
  EXPECT_EQ(ints(a.xml(), cur + "/num_vec_cur"), std::vector<int>{3});
  ASSERT_EQ(a.count(cur + "/Vector_currents/elem"), 9);
  ASSERT_EQ(a.count(cur + "/Axial_currents/elem"), 2);
  for (const char* kind : {"/Vector_currents/elem", "/Axial_currents/elem"})
    for (int i = 1; i <= a.count(cur + kind); ++i) {
      // kind[1] is the letter after the slash: V selects vector_current, anything else
      // axial_current.
      const std::string p = cur + kind + "[" + std::to_string(i) + "]/" + (kind[1] == 'V' ? "vector" : "axial") +
                            "_current";
      const std::vector<double> ra = reals(a.xml(), p), rb = reals(b.xml(), p);
      ASSERT_EQ(ra.size(), 8u);
      double d = 0, s = 0;
      for (int t = 0; t < 8; ++t) {
        // Both maxima run over all eight slices, so a slice near zero is judged against the
        // largest one and not against itself.
        d = std::max(d, std::fabs(ra[t] - rb[t]));
        s = std::max(s, std::fabs(ra[t]));
      }
      // The comparison is strict, so a correlator that is zero everywhere fails too: 0 < 0 is
      // false.
      EXPECT_LT(d, 1e-10 * s) << p;
    }
}

TEST_F(Spectrum, BaryonChannelsOfEqualQuarks) {
  const Coord x0{1, 2, 3, 2};
  Fenn::LatticePropagator q;
  // The field has no symmetry of its own, so channels can agree only because their contractions
  // coincide for equal quarks.
  randomField(q, 31);
  storeGauge("u", unitGauge());
  storeProp("q", q, from(x0));
  HadSpec h;
  h.meson = false;
  h.baryon = true;
  h.mom2_max = 1;
  h.sink_pairs = {{"q", "q"}};
  Measured r(hadspec(h));
  const auto b = momentumLists(r, measurements + "/Point_Point_Wilson_Baryons", "barprop");
  ASSERT_EQ(b.size(), 16u);
  // With the meson switch off the block must be absent altogether, not present and empty.
  EXPECT_EQ(r.count(measurements + "/Point_Point_Wilson_Mesons"), 0);
  // One flavour: xi and sigma are one contraction.
  for (std::size_t k = 0; k < b[12].size(); ++k) {
    // b counts from 0, so b[14] is elem[15] in the output. The loop takes its number of momenta
    // from channel 12.
    EXPECT_LT(relDiff(b[14][k], b[12][k]), 1e-12) << k;
    EXPECT_LT(relDiff(b[13][k], b[9][k]), 1e-12) << k;
    EXPECT_LT(relDiff(b[15][k], b[0][k]), 1e-12) << k;
  }
}

// A right insertion of G(n) at both ends is the meson kernel's gamma n;
// factors weight the terms; averaging with a source off the origin is the
// mean over each class of the unaveraged correlators.
TEST_F(Spectrum, MesonSpectrumInsertionsAgreeWithHadronSpectrum) {
  const Coord x0{1, 2, 3, 5};
  GaugePair f(x0, x0);
  f.store(from(x0), from(x0));
  HadSpec h;
  h.mom2_max = 1;
  h.avg = false;
  h.sink_pairs = {{"s1", "s2"}};
  std::vector<std::vector<Term>> correlators;
  // Correlators 0 to 15 have one term each, with the same gamma at source and sink, in the order
  // of the meson kernel's gamma values.
  for (int n = 0; n < 16; ++n) correlators.push_back({Term{"s1", "s2", 1, rightGamma(n), rightGamma(n)}});
  // Correlator 16 splits gamma 15 into two equal terms. The weights 0.5 + 0.5 must give back the
  // plain correlator, which shows that terms are summed.
  correlators.push_back({Term{"s1", "s2", 0.5, rightGamma(15), rightGamma(15)},
                         Term{"s1", "s2", 0.5, rightGamma(15), rightGamma(15)}});
  // Correlator 17 is gamma 15 with factor -1, so a factor that is dropped or squared shows as a
  // wrong sign.
  correlators.push_back({Term{"s1", "s2", -1, rightGamma(15), rightGamma(15)}});
  HadSpec avg = h;
  avg.avg = true;
  // The three measurements run on the same stored fields and land in order: elem[1] is unaveraged,
  // elem[2] is the meson spectrum and elem[3] is averaged.
  Measured r(hadspec(h) + mesonspec(1, false, correlators) + hadspec(avg));

  const auto had = momentumLists(r, measurements + "/Point_Point_Wilson_Mesons", "mesprop");
  const std::string ms = "/out/elem[2]/MesonSpectrum/Wilson_hadron_measurements/elem";
  ASSERT_EQ(r.count(ms), 18);
  for (int c = 0; c < 18; ++c) {
    const std::string mc = ms + "[" + std::to_string(c + 1) + "]/Mesons/momenta/elem";
    // Squared momentum up to 1 gives the zero vector and six unit vectors.
    ASSERT_EQ(r.count(mc), 7);
    // Correlators 16 and 17 have no gamma of their own and are both compared with gamma 15, the
    // latter with its sign flipped.
    const int n = c < 16 ? c : 15;
    const double sign = c == 17 ? -1 : 1;
    for (int k = 0; k < 7; ++k) {
      std::vector<C> want;
      for (const C& z : had[n][k]) want.push_back(sign * z);
      EXPECT_LT(relDiff(r.list(mc + "[" + std::to_string(k + 1) + "]/mesprop"), want), 1e-12)
          << "correlator " << c << " momentum " << k;
    }
  }
  // The missing displacements are "NONE"; the insertions read back with
  // their kind.
  EXPECT_EQ(text(r.xml(), ms + "[1]/SourceSinkType/elem/source_disp_type_1"), "NONE");
  EXPECT_EQ(text(r.xml(), ms + "[1]/SourceSinkType/elem/sink_disp_type_2"), "NONE");
  // Headers are written per term: elem[17] is correlator 16, the one with two terms.
  EXPECT_EQ(r.count(ms + "[17]/Forward_prop_headers/elem"), 2);
  // elem[4] is correlator 3, hence gamma 3 below.
  const std::string input = "/out/elem[2]/MesonSpectrum/Input/NamedObject/correlators/elem[4]/correlator_terms/elem";
  EXPECT_EQ(text(r.xml(), input + "/SinkSpinInsertion/SpinInsertionType"), "RIGHT_GAMMA_INSERTION");
  EXPECT_EQ(ints(r.xml(), input + "/SinkSpinInsertion/gamma"), std::vector<int>{3});
  // The echoed parameters read back as the record they came from.
  const Tamrik::InlineMesonSpecParams back(r.xml(), "/out/elem[2]/MesonSpectrum/Input");
  ASSERT_EQ(back.named_obj.correlators.size(), 18);
  // Zero-based here, so this is the second half-weight term of elem[17] in the XML.
  const Tamrik::MesonSpecTerm& term = back.named_obj.correlators[16].correlator_terms[1];
  EXPECT_EQ(term.source_spin_insertion.id, "RIGHT_GAMMA_INSERTION");
  // Exact comparison works because 0.5 has a finite binary form and survives being written as
  // decimal text.
  EXPECT_EQ(term.factor, 0.5);
  EXPECT_EQ(term.second_id, "s2");
  EXPECT_EQ(back.param.mom2_max, 1);

  // Averaged: the zero momentum and the class of (1, 0, 0), each the mean
  // of its members.
  const std::string group = measurements + "/Point_Point_Wilson_Mesons/elem[1]/momenta/elem";
  const std::string avg_group = "/out/elem[3]/hadspec/Wilson_hadron_measurements/elem/Point_Point_Wilson_Mesons";
  const auto averaged = momentumLists(r, avg_group, "mesprop");
  for (int c = 0; c < 2; ++c) {
    const std::vector<int> rep = ints(r.xml(), avg_group + "/elem[1]/momenta/elem[" + std::to_string(c + 1) + "]/sink_mom");
    const int rep2 = rep[0] * rep[0] + rep[1] * rep[1] + rep[2] * rep[2];
    // The classes come in order of squared momentum, so class c has squared momentum c.
    EXPECT_EQ(rep2, c);
    for (int n = 0; n < 16; ++n) {
      ASSERT_EQ(averaged[n].size(), 2u);
      std::vector<C> mean(8);
      int members = 0;
      for (int k = 0; k < 7; ++k) {
        const std::vector<int> p = ints(r.xml(), group + "[" + std::to_string(k + 1) + "]/sink_mom");
        // Grouping by squared length is enough up to 1, where each length has a single class. At 9
        // it would mix (3, 0, 0) with (2, 2, 1).
        if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] != rep2) continue;
        ++members;
        for (int t = 0; t < 8; ++t) mean[t] += had[n][k][t];
      }
      // The zero class has one member, and the class of (1, 0, 0) has six: three axes with two
      // signs.
      EXPECT_EQ(members, c == 0 ? 1 : 6);
      for (C& z : mean) z /= double(members);
      EXPECT_LT(relDiff(averaged[n][c], mean), 1e-12) << "gamma " << n << " class " << c;
    }
  }
}

TEST_F(Spectrum, StaticLightOnAUnitField) {
  // The sources differ in space but share time 5, which leaves slices 5, 6 and 7 up to the time
  // end.
  const Coord x1{1, 2, 3, 5}, x2{2, 0, 1, 5};
  Fenn::LatticePropagator s1, s2;
  randomField(s1, 41);
  randomField(s2, 42);
  storeGauge("u", unitGauge());
  storeProp("s1", s1, from(x1));
  storeProp("s2", s2, from(x2));
  // The switches are, in order, the meson, the baryon, the potential and the baryon-baryon
  // potential. The last one leaves a message on the console, which is checked at the end.
  Measured r(staticLight(true, false, true, true, {{"s1", "s1"}, {"s1", "s2"}}));
  const std::string base = "/out/elem/StaticLightSpec/Wilson_hadron_measurements/elem";

  // One meson block for a pair of one propagator, two for two.
  EXPECT_EQ(r.count(base + "[1]/Point_Point_Wilson_Qlmeson"), 1);
  ASSERT_EQ(r.count(base + "[2]/Point_Point_Wilson_Qlmeson"), 2);
  // The static quark carries the spin projector (1 + G(8)) / 2. Its colour part is a product of
  // unit links, so nothing but the projector is left of it.
  const M12 P = spin((M4::unit() + G(8)) * C(0.5));
  for (int which = 1; which <= 2; ++which) {
    const Coord& x0 = which == 1 ? x1 : x2;
    // These must be the seeds given to randomField above, since randomPropAt rebuilds the stored
    // value at a site from the seed.
    const std::uint64_t seed = which == 1 ? 41 : 42;
    const std::vector<C> hl =
        r.list(base + "[2]/Point_Point_Wilson_Qlmeson[" + std::to_string(which) + "]/HeavyLight");
    ASSERT_EQ(hl.size(), 8u);
    std::vector<C> want(8);
    // The static line does not wrap around the time end. With the source at 5 only j = 0, 1, 2 are
    // filled, and the other entries of want stay zero.
    for (int j = 0; x0[3] + j < 8; ++j) {
      // A static quark stays at its source site, so only the time coordinate moves and there is no
      // sum over space.
      Coord x = x0;
      x[3] = x0[3] + j;
      want[j] = (P * randomPropAt(seed, x).dag()).trace();
    }
    EXPECT_LT(relDiff(hl, want), 1e-12);
    // Entries 3 to 7 are compared exactly, because they must be plain zeros and not small sums.
    for (int j = 8 - x0[3]; j < 8; ++j) EXPECT_EQ(hl[j], C(0)) << "before the source, entry " << j;
  }
  const std::string pot = base + "[2]/Point_Point_Wilson_QlQlPotential";
  ASSERT_EQ(r.count(pot + "/*"), 16);
  const std::vector<C> up = r.list(pot + "/Meson1U"), down = r.list(pot + "/Meson1D");
  std::vector<C> mean;
  for (int t = 0; t < 8; ++t) mean.push_back(0.5 * (up[t] + down[t]));
  // Meson1 is the average of the U and D lists, entry by entry.
  EXPECT_LT(relDiff(r.list(pot + "/Meson1"), mean), 1e-13);
  EXPECT_EQ(r.count(base + "[1]/Point_Point_Wilson_QllBaryons"), 0);
  if (Fenn::Layout::primaryNode()) {
    EXPECT_NE(r.console.find("STATIC_LIGHT_SPECTRUM Baryon-Baryon potential not implemented"), std::string::npos);
  }
}

TEST_F(Spectrum, StaticLightIsGaugeInvariant) {
  // Two different spatial sites at one time, so the potential has its static lines at x1 and x2
  // and g must cancel at both.
  const Coord x1{1, 2, 3, 2}, x2{3, 2, 0, 2};
  GaugePair f(x1, x2);
  f.store(from(x1), from(x2));
  Measured a(staticLight(true, true, false, false, {{"s1", "s1"}}) + staticLight(true, false, true, false, {{"s1", "s2"}}));
  Measured b(staticLight(true, true, false, false, {{"s1g", "s1g"}}, "ug") +
        staticLight(true, false, true, false, {{"s1g", "s2g"}}, "ug"));
  // The first run pairs s1 with itself and has one Qlmeson block, so its path needs no index. The
  // second run has two, and [2] takes the one of the second propagator.
  for (const char* group :
       {"/out/elem[1]/StaticLightSpec/Wilson_hadron_measurements/elem/Point_Point_Wilson_Qlmeson",
        "/out/elem[1]/StaticLightSpec/Wilson_hadron_measurements/elem/Point_Point_Wilson_QllBaryons",
        "/out/elem[2]/StaticLightSpec/Wilson_hadron_measurements/elem/Point_Point_Wilson_Qlmeson[2]",
        "/out/elem[2]/StaticLightSpec/Wilson_hadron_measurements/elem/Point_Point_Wilson_QlQlPotential"})
    expectSameLists(lists(b, group), lists(a, group), 1e-10, group);
}

// A wall source has no position: its phases start at the spatial origin,
// as for a source given there.
TEST_F(Spectrum, WallSourceWithoutPosition) {
  Fenn::LatticePropagator q;
  randomField(q, 55);
  storeGauge("u", unitGauge());
  // The same field is stored twice, under records that differ only in whether a position is given.
  Made wall = from(Coord{0, 0, 0, 3}, "WALL_SOURCE");
  storeProp("placed", q, wall);
  wall.position = false;
  storeProp("wall", q, wall);
  HadSpec h;
  h.mom2_max = 1;
  h.avg = false;
  h.sink_pairs = {{"wall", "wall"}, {"placed", "placed"}};
  Measured r(hadspec(h));
  const auto a = momentumLists(r, measurements + "[1]/Wall_Point_Wilson_Mesons", "mesprop");
  const auto b = momentumLists(r, measurements + "[2]/Wall_Point_Wilson_Mesons", "mesprop");
  ASSERT_EQ(a.size(), 16u);
  // The tolerance is at rounding level because both runs should do the same arithmetic on the same
  // numbers.
  for (std::size_t n = 0; n < a.size(); ++n) expectSameLists(a[n], b[n], 1e-15, "wall");
}

// An empty pair list; a run into its own file; the registration.
TEST_F(Spectrum, EmptyListsFileOutputAndRegistration) {
  storeGauge("u", unitGauge());
  Fenn::LatticePropagator q;
  randomField(q, 51);
  storeProp("q", q, from(Coord{0, 0, 0, 1}));
  // The node count in the name keeps runs on different grids from writing to one file.
  const std::string file = std::string(SPECTRUM_VALUES_DIR) + "/hadspec_file_np" +
                           std::to_string(Fenn::Layout::numNodes()) + ".xml";
  HadSpec h;
  h.xml_file = file;
  h.sink_pairs = {{"q", "q"}};
  // Three measurements in one run: no pairs at all, one pair sent to its own file, and the static
  // quark with every switch off.
  Measured r(hadspec(HadSpec{}) + hadspec(h) + staticLight(false, false, false, false, {{"q", "q"}}));
  EXPECT_EQ(r.count("/out/elem[1]/hadspec/Wilson_hadron_measurements"), 1);
  EXPECT_EQ(r.count("/out/elem[1]/hadspec/Wilson_hadron_measurements/*"), 0);
  EXPECT_EQ(r.count("/out/elem[1]/hadspec/Observables"), 1);
  // The main output names the file; the file holds the block.
  EXPECT_EQ(r.count("/out/elem[2]/hadspec/*"), 2);
  EXPECT_EQ(text(r.xml(), "/out/elem[2]/hadspec/xml_file"), file);
  // In the separate file the block itself is the root, so paths start at /hadspec without
  // /out/elem.
  Fenn::XMLReader f(file);
  EXPECT_EQ(f.count("/hadspec/Wilson_hadron_measurements/elem/Point_Point_Wilson_Mesons/elem"), 16);
  EXPECT_EQ(text(f, "/hadspec/Input/xml_file"), file);
  // With every switch off a pair still has its bookkeeping, and no more.
  const std::string sl = "/out/elem[3]/StaticLightSpec/Wilson_hadron_measurements/elem/";
  for (const char* tag : {"Mass_1", "Mass_2", "t0", "Forward_prop_headers", "Forward_prop_correlator", "SourceSinkType"})
    EXPECT_EQ(r.count(sl + tag), 1) << tag;
  // Six children in all, and the six tags above each occur once, so no correlator block can be
  // hiding among them.
  EXPECT_EQ(r.count(sl + "*"), 6);

  // registerObject returns false for a key that is already taken, so the null creator is not
  // stored for a registered measurement.
  Tamrik::InlineMeasurementFactory& factory = Tamrik::TheInlineMeasurementFactory::Instance();
  for (const char* key : {"HADRON_SPECTRUM", "MESON_SPECTRUM", "STATIC_LIGHT_SPECTRUM"})
    EXPECT_FALSE(factory.registerObject(key, nullptr)) << key << " is registered already";
  // A further call must still report success although the keys are taken.
  EXPECT_TRUE(Tamrik::InlineHadronAggregateEnv::registerAll());
}

// Every correlator of the three measurements on this node grid; the run on
// one node writes them, the runs on more nodes compare with it.
TEST_F(Spectrum, SameNumbersOnEveryNodeGrid) {
  const Coord x1{1, 2, 3, 2}, x2{3, 2, 0, 2};
  GaugePair f(x1, x2);
  // The source type in the record is what names the output groups Shell_Point instead of
  // Point_Point.
  f.store(from(x1, "SHELL_SOURCE"), from(x2, "SHELL_SOURCE"));
  HadSpec h;
  h.current = true;
  h.baryon = true;
  h.time_rev = true;
  h.mom2_max = 2;
  h.avg = false;
  h.sink_pairs = {{"s1", "s1"}, {"s1", "s2"}};
  Measured r(hadspec(h) +
        mesonspec(2, true,
                  {{Term{"s1", "s2", 0.5, rightGamma(7), rightGamma(7)},
                    Term{"s2", "s1", -2, "<SpinInsertionType>LEFT_GAMMA_INSERTION</SpinInsertionType><gamma>3</gamma>",
                         rightGamma(12)}}}) +
        staticLight(true, true, true, false, {{"s1", "s2"}}));

  // The values are written without labels, so their order here is the file's format. After a
  // change to this order or to the parameters, the one-node run has to write the file again.
  std::vector<C> all;
  const auto add = [&](const std::vector<std::vector<C>>& ls) {
    for (const auto& l : ls) all.insert(all.end(), l.begin(), l.end());
  };
  for (int p = 1; p <= 2; ++p) {
    const std::string e = measurements + "[" + std::to_string(p) + "]";
    for (auto [g, tag] : {std::pair{"/Shell_Point_Wilson_Mesons", "mesprop"},
                          std::pair{"/Shell_Point_Wilson_Baryons", "barprop"}})
      for (const auto& ls : momentumLists(r, e + g, tag)) add(ls);
    // Currents are real and enter the list with a zero imaginary part.
    for (const char* kind : {"/Vector_currents/elem", "/Axial_currents/elem"})
      for (int i = 1; i <= r.count(e + "/Shell_Point_Meson_Currents" + kind); ++i)
        for (double v : reals(r.xml(), e + "/Shell_Point_Meson_Currents" + kind + "[" + std::to_string(i) + "]/" +
                                           (kind[1] == 'V' ? "vector" : "axial") + "_current"))
          all.push_back(v);
  }
  const std::string ms = "/out/elem[2]/MesonSpectrum/Wilson_hadron_measurements/elem/Mesons/momenta/elem";
  for (int k = 1; k <= r.count(ms); ++k) add({r.list(ms + "[" + std::to_string(k) + "]/mesprop")});
  const std::string sl = "/out/elem[3]/StaticLightSpec/Wilson_hadron_measurements/elem";
  for (const char* g : {"/Shell_Point_Wilson_Qlmeson[1]", "/Shell_Point_Wilson_Qlmeson[2]",
                        "/Shell_Point_Wilson_QllBaryons", "/Shell_Point_Wilson_QlQlPotential"})
    add(lists(r, sl + g));
  // Two pairs have 16 mesons and 16 baryons at 1 + 6 + 12 = 19 momenta. Then come 9 + 2 currents
  // per pair, three averaged momentum classes of the meson spectrum, and 2 + 4 + 16 static lists,
  // all with 8 slices: 10104 values. The count catches a path that matched nothing.
  ASSERT_EQ(all.size(), 2u * (16 * 19 + 16 * 19) * 8 + 2 * 11 * 8 + 3 * 8 + (2 + 4 + 16) * 8);

  const std::string file = std::string(SPECTRUM_VALUES_DIR) + "/spectrum_values_np1.txt";
  // On one node the test only writes the reference, so that run has to come before those on more
  // nodes.
  if (Fenn::Layout::numNodes() == 1) {
    std::ofstream out(file);
    // Seventeen significant digits let a double come back from text unchanged.
    out.precision(17);
    for (const C& z : all) out << z.real() << " " << z.imag() << "\n";
    ASSERT_TRUE(out.good());
    return;
  }
  std::ifstream in(file);
  ASSERT_TRUE(in.good()) << "the one-node run writes " << file;
  double big = 0, d = 0;
  for (const C& z : all) {
    double re = 0, im = 0;
    ASSERT_TRUE(in >> re >> im);
    d = std::max(d, std::abs(z - C(re, im)));
    big = std::max(big, std::abs(z));
  }
  // One scale serves all measurements: the largest difference is held against the largest modulus
  // in the whole list.
  EXPECT_LT(d, 1e-12 * big);
}

} // namespace
