// The domain-wall measurements as the driver runs them: PROPAGATOR with
// UNPRECONDITIONED_DWF on the free field against the momentum-space
// propagator of dwf_free_oracle.h, and the pion of HADRON_SPECTRUM from it;
// MRES on a weak field, whose residual mass falls as N5 grows.

#include "spectrum_support.h"

#include "dwf_free_oracle.h"
#include "fenn/broadcast.h"
#include "fenn/layout.h"
#include "init/named_obj.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace spectrum_test;

namespace {

// Both tests share the ids "src", "prop" and "pointed", which the XML elements below write and
// read by name. TearDown erases them so that the next chain of elements finds them free.
class DWFMeasurements : public ::testing::Test {
protected:
  void SetUp() override { hadron_test::lattice(); }
  void TearDown() override {
    clear();
    // An id is looked up before it is erased because not each chain makes all three; the MRES
    // tests never create "pointed".
    for (const char* id : {"src", "prop", "pointed"})
      if (Tamrik::TheNamedObjectMap::Instance().contains(id)) Tamrik::TheNamedObjectMap::Instance().erase(id);
  }
};

// The source sits at the origin, so the time coordinate of a site is also its distance from the
// source and the correlators compare slice by slice without a shift.
const std::string pointSource =
    "<elem><Name>MAKE_SOURCE</Name><Param><version>6</version><Source><version>2</version>"
    "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>0 0 0 0</t_srce></Source></Param>"
    "<NamedObject><gauge_id>u</gauge_id><source_id>src</source_id></NamedObject></elem>";

// The tolerance comes as text and reaches the XML exactly as written. The mass goes through
// std::to_string, which keeps six decimals: 0.05 becomes 0.050000, and a mass below 5e-7 would
// arrive as zero.
std::string dwfPropagator(int n5, double mass, const std::string& rsd, bool obsvP = false) {
  return "<elem><Name>PROPAGATOR</Name><Param><version>10</version><quarkSpinType>FULL</quarkSpinType><obsvP>" +
         flag(obsvP) +
         "</obsvP><FermionAction><FermAct>UNPRECONDITIONED_DWF</FermAct><OverMass>1.8</OverMass><Mass>" +
         std::to_string(mass) + "</Mass><N5>" + std::to_string(n5) +
         "</N5><FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>"
         "</FermionAction><InvertParam><invType>CG_INVERTER</invType><RsdCG>" +
         rsd +
         "</RsdCG><MaxCG>20000</MaxCG></InvertParam></Param><NamedObject><gauge_id>u</gauge_id>"
         "<source_id>src</source_id><prop_id>prop</prop_id></NamedObject></elem>";
}

// This reads "prop" and writes "pointed", so it has to stand after the propagator element and
// before the spectrum element that names "pointed".
const std::string pointSink = "<elem><Name>SINK_SMEAR</Name><Param><version>5</version><Sink><version>2</version>"
                              "<SinkType>POINT_SINK</SinkType><j_decay>3</j_decay></Sink></Param><NamedObject>"
                              "<gauge_id>u</gauge_id><prop_id>prop</prop_id><smeared_prop_id>pointed"
                              "</smeared_prop_id></NamedObject></elem>";

const std::string mres = "<elem><Name>MRES</Name><Param></Param><NamedObject><gauge_id>u</gauge_id>"
                         "<prop_id>prop</prop_id></NamedObject></elem>";

// Per time slice, 3 (colour) times the squared spin entries of the oracle.
std::vector<double> sliceNorms(const std::vector<dwf_free::Mat4>& s) {
  // One slot per time slice of the lattice with time extent 8, indexed directly by the time
  // coordinate.
  std::vector<double> local(8, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    // The oracle matrices are indexed by the local site number, the same index that coordOf turns
    // into a coordinate, so each node adds up its own sites.
    const int t = physics_test::coordOf(i)[3];
    // On the free field the propagator is a unit matrix in colour, so the 16 spin entries are
    // counted once for each of the three colours.
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        local[t] += 3 * std::norm(s[i][a][b]);
  }
  // A slice can be spread over several nodes. Every node makes the same eight sums in the same
  // order, whether or not it holds sites of that slice.
  for (double& v : local)
    v = physics_test::sumOverNodes(v);
  return local;
}

using dwf_free::freeDifference;

// One oracle is checked in three places: the stored field site by site, the correlator printed by
// PROPAGATOR, and the pion. The elements run in order, so elem[2] is the propagator and elem[4]
// the spectrum.
TEST_F(DWFMeasurements, FreePropagatorAndPionEqualTheMomentumSpaceResult) {
  // These are OverMass, Mass and N5, and they must match the 1.8 fixed in dwfPropagator and the
  // 0.05 and 8 passed to it below.
  const std::vector<dwf_free::Mat4> S = dwf_free::freeProp4({1.8, 0.05, 8});
  const std::vector<double> expected = sliceNorms(S);
  storeGauge("u", unitGauge());
  HadSpec h;
  h.sink_pairs = {{"pointed", "pointed"}};
  Measured r(pointSource + dwfPropagator(8, 0.05, "1e-13") + pointSink + hadspec(h));
  ASSERT_EQ(r.count("/out/elem[2]/propagator/Prop_correlator/prop_corr"), 1) << r.console;
  EXPECT_LT(freeDifference(Tamrik::TheNamedObjectMap::Instance().getData<Fenn::LatticePropagator>("prop"), S),
            1e-10);
  EXPECT_LT(maxRelDiff(reals(r.xml(), "/out/elem[2]/propagator/Prop_correlator/prop_corr"), expected), 1e-10);
  // The pion, gamma_5 source and sink: |S|^2 summed per slice, by
  // gamma_5-hermiticity of the domain-wall propagator.
  const std::string pion =
      "/out/elem[4]/hadspec/Wilson_hadron_measurements/elem/Point_Point_Wilson_Mesons/elem[16]";
  // XML paths count from one, so elem[16] is gamma index 15, which is gamma_5.
  const std::vector<hadron_test::C> corr = r.list(pion + "/momenta/elem/mesprop");
  ASSERT_EQ(corr.size(), 8u) << r.console;
  std::vector<double> re;
  for (const auto& c : corr) {
    EXPECT_LT(std::abs(c.imag()), 1e-10 * std::abs(c.real()));
    re.push_back(c.real());
  }
  EXPECT_LT(maxRelDiff(re, expected), 1e-10);
}

// m_res = sum C_Delta / sum C_PP shrinks as the fifth dimension grows.
TEST_F(DWFMeasurements, ResidualMassFallsWithN5) {
  // The same links serve each N5, so a change in the ratio comes from the fifth dimension alone.
  Gauge u;
  physics_test::randomGauge(u, 71, 0.3);
  storeGauge("u", u);
  // A start value this large lets the first N5 pass; each later one is compared with its
  // predecessor, which needs the list in rising order.
  double last = 1e300;
  for (const int n5 : {4, 8, 12, 16}) {
    Measured r(pointSource + dwfPropagator(n5, 0.1, "1e-9") + mres);
    const std::string m = "/out/elem[3]/mres";
    ASSERT_EQ(r.count(m + "/DeltaProp_correlator/delta_prop_corr"), 1) << r.console;
    const std::vector<double> delta = reals(r.xml(), m + "/DeltaProp_correlator/delta_prop_corr");
    const std::vector<double> pp = reals(r.xml(), m + "/PsuedoPseudo_correlator/pseudo_prop_corr");
    const std::vector<double> fwd = reals(r.xml(), m + "/Forward_prop_correlator/forward_prop_corr");
    ASSERT_EQ(reals(r.xml(), m + "/DeltaSqProp_correlator/delta_sq_prop_corr").size(), 8u);
    EXPECT_LT(maxRelDiff(pp, fwd), 1e-14); // t_source 0: no shift
    // The two correlators are summed over all slices before dividing, and only the magnitude of
    // the ratio is compared, so its sign is not tested.
    double sd = 0, sp = 0;
    for (std::size_t t = 0; t < pp.size(); ++t)
      sd += delta[t], sp += pp[t];
    const double mres_value = std::abs(sd / sp);
    EXPECT_LT(mres_value, last) << "N5 = " << n5;
    last = mres_value;
    // The next pass writes "src" and "prop" again, so they are erased here and the gauge field is
    // stored anew. The framework's own TearDown after the last pass skips ids that are already
    // gone.
    TearDown();
    storeGauge("u", u);
  }
}

// The mass is spelled 0.1 here and 0.100000 in dwfPropagator, but both parse to the same number,
// so dwfAction(4) describes the same operator as the propagator made with N5 = 4.
std::string dwfAction(int n5) {
  return "<FermionAction><FermAct>UNPRECONDITIONED_DWF</FermAct><OverMass>1.8</OverMass><Mass>0.1</Mass><N5>" +
         std::to_string(n5) +
         "</N5><FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC></FermionAction>";
}

// An empty fermact leaves Param empty, and an empty xml_file leaves the element out altogether.
std::string mresWith(const std::string& fermact, const std::string& xml_file = "") {
  return "<elem><Name>MRES</Name><Param>" + fermact +
         "</Param><NamedObject><gauge_id>u</gauge_id><prop_id>prop</prop_id></NamedObject>" +
         (xml_file.empty() ? "" : "<xml_file>" + xml_file + "</xml_file>") + "</elem>";
}

// MRES takes the propagator's own action unless it is given one; with
// xml_file the results go to that file and the main output only names it.
TEST_F(DWFMeasurements, ResidualMassUsesTheGivenActionAndItsOwnFile) {
  storeGauge("u", unitGauge());
  const std::string file = ::testing::TempDir() + "/mres_out.xml";
  // One propagator feeds four MRES runs: elem[3] has no action, elem[4] repeats the propagator's,
  // elem[5] has N5 = 6, and elem[6] writes to the file.
  Measured r(pointSource + dwfPropagator(4, 0.1, "1e-10") + mres + mresWith(dwfAction(4)) +
             mresWith(dwfAction(6)) + mresWith("", file));
  const std::string d = "/mres/DeltaProp_correlator/delta_prop_corr";
  ASSERT_EQ(r.count("/out/elem[5]" + d), 1) << r.console;
  const std::vector<double> own = reals(r.xml(), "/out/elem[3]" + d);
  EXPECT_EQ(reals(r.xml(), "/out/elem[4]" + d), own);
  // Had the given action been ignored, this run would repeat the first one; N5 = 6 on a propagator
  // solved with N5 = 4 must give a visibly different defect.
  EXPECT_GT(maxRelDiff(reals(r.xml(), "/out/elem[5]" + d), own), 1e-3);
  EXPECT_EQ(r.count("/out/elem[6]/mres/update_no"), 1);
  EXPECT_EQ(r.count("/out/elem[6]/mres/xml_file"), 1);
  EXPECT_EQ(r.count("/out/elem[6]/mres/DeltaProp_correlator"), 0);
  std::string text;
  // Only the primary node opens the file. The broadcast below then hands the text to the others,
  // so that each node parses the same document.
  if (Fenn::Layout::primaryNode()) {
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  Fenn::Internal::broadcast_str(text);
  std::istringstream is(text);
  Fenn::XMLReader fx(is);
  // In the file, mres is the root, so the path is used without the /out/elem prefix.
  EXPECT_EQ(reals(fx, d), own);
  if (Fenn::Layout::primaryNode())
    std::remove(file.c_str());
}

} // namespace
