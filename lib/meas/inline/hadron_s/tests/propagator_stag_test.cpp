// MAKE_SOURCE_STAG and PROPAGATOR_STAG through the measurement factory on a
// unit gauge field of 6^3 x 4: the point source's correlator, the
// propagator's correlator against a dense inverse of the free improved
// staggered matrix built here (periodic and antiperiodic time), the
// iteration total against the counts, the true residual, and the stored
// record read back with the Config_info of the gauge field solved on.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fenn/broadcast.h"
#include "fenn/layout.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "inline_run.h"
#include "staggered_oracle.h"

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Tamrik::TheNamedObjectMap;
using inline_run::textOf;
using namespace stag_oracle;

class PropagatorStag : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    useLattice({6, 6, 6, 4});
    Tamrik::InlineAggregateEnv::registerAll();
    inline_run::storeGauge("g", inline_run::unitGauge());
  }
};

std::string run(const std::string& element) {
  std::istringstream is(element);
  Fenn::XMLReader xml(is);
  Tamrik::Handle<Tamrik::AbsInlineMeasurement> m;
  Tamrik::read(xml, "/elem", m);
  EXPECT_EQ(m->getFrequency(), 1ul);
  Fenn::XMLBufferWriter out;
  push(out, "out");
  (*m)(0, out);
  pop(out);
  return textOf(out);
}

void forget(const std::string& id) {
  auto& map = TheNamedObjectMap::Instance();
  if (map.contains(id))
    map.erase(id);
}

const std::string makeSource =
    "<elem><Name>MAKE_SOURCE_STAG</Name><Param><version>6</version><Source><version>2</version>"
    "<SourceType>POINT_SOURCE</SourceType><j_decay>0</j_decay><t_srce>0 0 0 "
    "0</t_srce></Source></Param>"
    "<NamedObject><gauge_id>g</gauge_id><source_id>src</source_id></NamedObject></elem>";

std::string propagator(const std::string& boundary, double mass, double rsd) {
  std::ostringstream s;
  s << "<elem><Name>PROPAGATOR_STAG</Name><Param><version>9</version><quarkSpinType>FULL</"
       "quarkSpinType>"
    << "<obsvP>false</obsvP><FermionAction><FermAct>ASQTAD</FermAct><Mass>" << mass
    << "</Mass><u0>1.0</u0>"
    << "<FermState><Name>SIMPLE_FERM_STATE</Name><FermionBC><FermBC>SIMPLE_FERMBC</"
       "FermBC><boundary>"
    << boundary
    << "</boundary></FermionBC></FermState></FermionAction><InvertParam><invType>CG_INVERTER</"
       "invType><RsdCG>"
    << rsd << "</RsdCG><MaxCG>2000</MaxCG></InvertParam></Param><NamedObject><gauge_id>g</gauge_id>"
    << "<source_id>src</source_id><prop_id>prop</prop_id></NamedObject></elem>";
  return s.str();
}

TEST_F(PropagatorStag, CorrelatorEqualsDenseInverse) {
  forget("src");
  const std::string made = run(makeSource);
  {
    std::istringstream is(made);
    Fenn::XMLReader xml(is);
    Fenn::multi1d<double> c;
    Fenn::read(xml, "/out/make_source_stag/Source_correlator/source_corr", c);
    ASSERT_EQ(c.size(), 4);
    for (int t = 0; t < 4; ++t)
      EXPECT_EQ(c[t], t == 0 ? 3.0 : 0.0);
  }
  // Each rank count is held to half of 1e-12 of the same serial dense
  // inverse, so runs on 1, 2 and 4 nodes agree to 1e-12. The solve's
  // relative error is at most the condition number of M (under 50 at this
  // mass) times its true residual (below rsd), doubled in the correlator:
  // rsd = 1e-14 keeps that under 5e-13 whatever the order of the global sums.
  const double m = 0.1, rsd = 1e-14;
  for (const char* bc : {"1 1 1 1", "1 1 1 -1"}) {
    forget("prop");
    const std::string out = run(propagator(bc, m, rsd));
    std::istringstream is(out);
    Fenn::XMLReader xml(is);
    Fenn::multi1d<double> pc;
    Fenn::read(xml, "/out/propagator_stag/Prop_correlator/prop_corr", pc);
    const double tsign = std::string(bc) == "1 1 1 1" ? 1.0 : -1.0;
    std::vector<double> b(volume(), 0.0);
    b[0] = 1.0;
    const std::vector<double> g = solve(freeAsqtad(m, 9.0 / 8, -1.0 / 24, tsign), b);
    std::vector<double> want(4, 0.0);
    for (long long i = 0; i < volume(); ++i)
      want[coordOfIndex(i)[3]] += 3 * g[i] * g[i];
    ASSERT_EQ(pc.size(), 4);
    for (int t = 0; t < 4; ++t)
      EXPECT_NEAR(pc[t], want[t], 5e-13 * want[0]) << bc << " t=" << t;

    int total = 0, sum = 0;
    Fenn::read(xml, "/out/propagator_stag/Relaxation_Iterations/ncg_had", total);
    for (int c = 1; c <= 3; ++c) {
      int n = 0;
      double r = 0;
      const std::string q = "/out/propagator_stag/QuarkProp4/Qprop[" + std::to_string(c) + "]/";
      Fenn::read(xml, q + "n_count", n);
      Fenn::read(xml, q + "resid", r);
      sum += n;
      EXPECT_LE(r, 10 * rsd);
    }
    EXPECT_EQ(total, sum);
    EXPECT_GT(total, 0);

    // The stored record reads back; its Config_info is the gauge field's.
    Fenn::XMLReader record;
    TheNamedObjectMap::Instance().get("prop").getRecordXML(record);
    Tamrik::Propagator_t header;
    read(record, "/Propagator", header);
    EXPECT_NE(header.gauge_header.find("test"), std::string::npos);
    EXPECT_EQ(header.prop_header.fermact.id, "ASQTAD");
    std::string by;
    Fenn::read(record, "/Propagator/Config_info/Made/by", by);
    EXPECT_EQ(by, "test");
    EXPECT_EQ(record.count("/Propagator/RNG"), 1);
  }

  // The point sink leaves the propagator as it is; the record carries the
  // propagator's headers and the sink.
  forget("smeared");
  const std::string smeared =
      run("<elem><Name>SINK_SMEAR_STAG</Name><Param><version>5</version><Sink><version>2</version>"
          "<SinkType>POINT_SINK</SinkType><j_decay>3</j_decay></Sink></"
          "Param><NamedObject><gauge_id>g</gauge_id>"
          "<prop_id>prop</prop_id><smeared_prop_id>smeared</smeared_prop_id></NamedObject></elem>");
  std::istringstream is(smeared);
  Fenn::XMLReader xml(is);
  Fenn::multi1d<double> before, after;
  Fenn::read(xml, "/out/sink_smear_stag/Forward_prop_correlator/forward_prop_corr", before);
  Fenn::read(xml, "/out/sink_smear_stag/SinkSmearedProp_correlator/sink_smeared_prop_corr", after);
  // Slices along the j_decay of the propagator's record (0, from its source).
  ASSERT_EQ(before.size(), 6);
  ASSERT_EQ(after.size(), 6);
  for (int t = 0; t < 6; ++t)
    EXPECT_EQ(before[t], after[t]);
  Fenn::XMLReader record;
  TheNamedObjectMap::Instance().get("smeared").getRecordXML(record);
  Tamrik::ForwardProp_t header;
  read(record, "/SinkSmear", header);
  EXPECT_EQ(header.sink_header.sink.id, "POINT_SINK");
  EXPECT_EQ(header.prop_header.fermact.id, "ASQTAD");

  // In Wilson spin form every slice norm is four times the staggered one
  // (the Gammas are unitary); at the origin (corner 0, source corner 0)
  // W = 1 x G.
  forget("wils");
  const std::string converted =
      run("<elem><Name>STAG_TO_WILS</Name><NamedObject><stag_id>prop</stag_id>"
          "<wils_id>wils</wils_id></NamedObject></elem>");
  std::istringstream cs(converted);
  Fenn::XMLReader cx(cs);
  Fenn::multi1d<double> sc, wc;
  Fenn::read(cx, "/out/stag_to_wils/StaggeredProp_correlator/stag_prop_corr", sc);
  Fenn::read(cx, "/out/stag_to_wils/WilsonProp_correlator/wils_corr", wc);
  ASSERT_EQ(sc.size(), 4);
  ASSERT_EQ(wc.size(), 4);
  for (int t = 0; t < 4; ++t)
    EXPECT_NEAR(wc[t], 4 * sc[t], 1e-14 * sc[0]);
  const Fenn::LatticePropagator& W =
      TheNamedObjectMap::Instance().getData<Fenn::LatticePropagator>("wils");
  const Fenn::LatticeStaggeredPropagator& G =
      TheNamedObjectMap::Instance().getData<Fenn::LatticeStaggeredPropagator>("prop");
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    if (coordOf(i) != Coord{0, 0, 0, 0})
      continue;
    for (int s = 0; s < 4; ++s)
      for (int sp = 0; sp < 4; ++sp)
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) {
            const auto& z = W.elem(i).elem(s, sp).elem(r, c);
            const C want = s == sp ? getP(G.elem(i), r, c) : C(0, 0);
            worst = std::fmax(worst, std::abs(C(z.real(), z.imag()) - want));
          }
  }
  EXPECT_EQ(maxOverNodes(worst), 0.0);
  Fenn::XMLReader wrec;
  TheNamedObjectMap::Instance().get("wils").getRecordXML(wrec);
  Tamrik::Propagator_t wh;
  read(wrec, "/Propagator", wh);
  EXPECT_EQ(wh.prop_header.fermact.id, "ASQTAD");
}

// The sixteen products Gamma(n) = g1^b0 g2^b1 g3^b2 g4^b3 of the chiral
// basis, built here from the four Dirac matrices.
using Spin = std::array<std::array<C, 4>, 4>;

Spin spinProduct(const Spin& a, const Spin& b) {
  Spin r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k)
        r[i][j] += a[i][k] * b[k][j];
  return r;
}

Spin spinAdj(const Spin& a) {
  Spin r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i][j] = std::conj(a[j][i]);
  return r;
}

Spin gammaOf(int n) {
  const C i(0, 1);
  Spin g[4] = {};
  g[0][0][3] = i, g[0][1][2] = i, g[0][2][1] = -i, g[0][3][0] = -i;
  g[1][0][3] = -1, g[1][1][2] = 1, g[1][2][1] = 1, g[1][3][0] = -1;
  g[2][0][2] = i, g[2][1][3] = -i, g[2][2][0] = -i, g[2][3][1] = i;
  g[3][0][2] = 1, g[3][1][3] = 1, g[3][2][0] = 1, g[3][3][1] = 1;
  Spin r{};
  for (int k = 0; k < 4; ++k)
    r[k][k] = 1;
  for (int mu = 0; mu < 4; ++mu)
    if ((n >> mu) & 1)
      r = spinProduct(r, g[mu]);
  return r;
}

int cornerOf(const Coord& x) {
  int n = 0;
  for (int mu = 0; mu < 4; ++mu)
    n |= (x[mu] % 2) << mu;
  return n;
}

// A staggered propagator that differs at every site and in every colour
// entry.
C stagEntry(const Coord& x, int r, int c) {
  const double k = double(indexOf(x));
  return C(std::cos(0.3 * k + r + 2 * c), std::sin(0.7 * k - c) + 0.1 * r);
}

// W(x) = Gamma(P(x)) (1 x G(x)) Gamma(n_src)^dagger at sink sites of every
// parity pattern, for sources at corners whose Gammas are Hermitian and
// anti-Hermitian, commute and anticommute with the sink's.
TEST_F(PropagatorStag, StagToWilsIsTheSpinDiagonalisationAtEveryCorner) {
  struct Case {
    Coord source, sink;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 1, 0, 0}, {1, 1, 1, 1}},
      {{0, 1, 1, 1}, {3, 2, 5, 1}}, {{3, 5, 2, 3}, {1, 1, 0, 3}}, {{5, 5, 5, 3}, {4, 1, 3, 0}},
      {{2, 4, 0, 2}, {0, 3, 3, 2}}, {{1, 0, 1, 0}, {5, 0, 1, 2}}, {{0, 0, 1, 1}, {2, 2, 2, 1}},
  };
  auto& map = TheNamedObjectMap::Instance();
  forget("stag_in");
  map.create<Fenn::LatticeStaggeredPropagator>("stag_in");
  Fenn::LatticeStaggeredPropagator& G = map.getData<Fenn::LatticeStaggeredPropagator>("stag_in");
  G = Fenn::zero;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        auto& z = G.elem(i).elem(0, 0).elem(r, c);
        const C v = stagEntry(coordOf(i), r, c);
        z.real() = v.real();
        z.imag() = v.imag();
      }
  for (const Case& k : cases) {
    std::ostringstream rec;
    rec << "<Propagator><PropSource><version>6</version><Source><version>2</"
           "version><SourceType>POINT_SOURCE"
        << "</SourceType><j_decay>3</j_decay><t_srce>" << k.source[0] << " " << k.source[1] << " "
        << k.source[2] << " " << k.source[3] << "</t_srce></Source></PropSource></Propagator>";
    std::istringstream f("<staggered/>"), rs(rec.str());
    Fenn::XMLReader file_xml(f), record_xml(rs);
    map.get("stag_in").setFileXML(file_xml);
    map.get("stag_in").setRecordXML(record_xml);
    forget("wils_out");
    run("<elem><Name>STAG_TO_WILS</Name><NamedObject><stag_id>stag_in</stag_id>"
        "<wils_id>wils_out</wils_id></NamedObject></elem>");
    const Fenn::LatticePropagator& W = map.getData<Fenn::LatticePropagator>("wils_out");
    const Spin S = spinProduct(gammaOf(cornerOf(k.sink)), spinAdj(gammaOf(cornerOf(k.source))));
    double worst = 0;
    int seen = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      if (coordOf(i) != k.sink)
        continue;
      ++seen;
      for (int s = 0; s < 4; ++s)
        for (int sp = 0; sp < 4; ++sp)
          for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
              const auto& z = W.elem(i).elem(s, sp).elem(r, c);
              worst = std::fmax(
                  worst, std::abs(C(z.real(), z.imag()) - S[s][sp] * stagEntry(k.sink, r, c)));
            }
    }
    EXPECT_EQ(sumOverNodes(seen), 1.0);
    EXPECT_LT(maxOverNodes(worst), 1e-15)
        << "source corner " << cornerOf(k.source) << ", sink corner " << cornerOf(k.sink);
  }
  forget("wils_out");
  forget("stag_in");
}

std::string fermState(const std::string& state, const std::string& out) {
  return "<elem><Name>APPLY_STAG_FERM_STATE</Name><Param><version>1</version><FermState>" + state +
         "</FermState></Param><NamedObject><gauge_id>g</gauge_id><output_id>" + out +
         "</output_id></NamedObject></elem>";
}

double plaq(Fenn::XMLReader& xml, const std::string& group) {
  double w = 0;
  Fenn::read(xml, "/out/apply_ferm_state/" + group + "/w_plaq", w);
  return w;
}

TEST_F(PropagatorStag, FermionStateLinks) {
  forget("periodic");
  forget("anti");
  {
    const std::string out = run(fermState("<Name>PERIODIC_FERM_STATE</Name>", "periodic"));
    std::istringstream is(out);
    Fenn::XMLReader xml(is);
    EXPECT_EQ(plaq(xml, "Link_observables"), plaq(xml, "Observables"));
    int version = 0;
    Fenn::read(xml, "/out/apply_ferm_state/Input/Param/version", version);
    EXPECT_EQ(version, 1); // the echo reads back
    const Gauge& v = TheNamedObjectMap::Instance().getData<Gauge>("periodic");
    const Gauge& u = TheNamedObjectMap::Instance().getData<Gauge>("g");
    for (int mu = 0; mu < 4; ++mu)
      EXPECT_EQ(relDiff(v[mu], u[mu]), 0.0);
  }
  {
    // Antiperiodic time: only the time links leaving the last slice flip.
    run(fermState(
        "<Name>SIMPLE_FERM_STATE</Name><FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1"
        "</boundary></FermionBC>",
        "anti"));
    const Gauge& v = TheNamedObjectMap::Instance().getData<Gauge>("anti");
    double worst = 0;
    for (int mu = 0; mu < 4; ++mu)
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const double want = (mu == 3 && coordOf(i)[3] == 3) ? -1.0 : 1.0;
        const Mat3 m = get(v[mu].elem(i));
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c)
            worst = std::fmax(worst, std::abs(m.e[r][c] - (r == c ? want : 0.0)));
      }
    EXPECT_EQ(maxOverNodes(worst), 0.0);
  }
}

} // namespace
