// SPECTRUM_S through the measurement factory on 6^3 x 4: on the unit field
// the pseudo-Goldstone pion equals PROPAGATOR_STAG's propagator norm and the
// dense inverse of the free improved staggered matrix built here, and the
// local pion of the fuzzed-source propagator equals the dense inverse on
// the fuzzed source; on a random field and its gauge transform (both shift
// flags on) every meson and baryon channel is the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fenn/broadcast.h"
#include "fenn/layout.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "inline_run.h"
#include "spectrum_s_common.h"
#include "staggered_oracle.h"

// Inputs name only the fields they change.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Tamrik::TheNamedObjectMap;
using namespace stag_oracle;
using spectrum_test::Input;
using spectrum_test::spectrum;
using inline_run::run;
using inline_run::storeGauge;

class SpectrumS : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    useLattice({6, 6, 6, 4});
    Tamrik::InlineAggregateEnv::registerAll();
    storeGauge("g", inline_run::unitGauge());
    Gauge r, rg;
    physics_test::randomGauge(r, 811, 0.4);
    physics_test::transformLinks(rg, r, 812);
    storeGauge("gr", r);
    storeGauge("grg", rg);
  }
};

std::vector<double> list(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::multi1d<double> c;
  Fenn::read(xml, path, c);
  return std::vector<double>(c.begin(), c.end());
}

const std::string makeSource =
    "<elem><Name>MAKE_SOURCE_STAG</Name><Param><version>6</version><Source><version>2</version>"
    "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>0 0 0 "
    "0</t_srce></Source></Param>"
    "<NamedObject><gauge_id>g</gauge_id><source_id>src</source_id></NamedObject></elem>";

std::string propagator(double mass, double rsd) {
  std::ostringstream s;
  s << "<elem><Name>PROPAGATOR_STAG</Name><Param><version>9</version><quarkSpinType>FULL</"
       "quarkSpinType><obsvP>false</obsvP><FermionAction><FermAct>ASQTAD</FermAct><Mass>"
    << mass
    << "</Mass><u0>1.0</u0><FermState><Name>SIMPLE_FERM_STATE</Name><FermionBC><FermBC>SIMPLE_"
       "FERMBC</FermBC><boundary>1 1 1 1</boundary></FermionBC></FermState></FermionAction>"
       "<InvertParam><invType>CG_INVERTER</invType><RsdCG>"
    << rsd
    << "</RsdCG><MaxCG>2000</MaxCG></InvertParam></Param><NamedObject><gauge_id>g</gauge_id>"
       "<source_id>src</source_id><prop_id>prop</prop_id></NamedObject></elem>";
  return s.str();
}

// The dense free solution of M g = b, one colour.
std::vector<double> dense(double m, const std::vector<double>& b) {
  return solve(freeAsqtad(m, 9.0 / 8, -1.0 / 24, 1.0), b);
}

long long indexOfCoord(const Coord& x) {
  return physics_test::indexOf(x);
}

TEST_F(SpectrumS, FreeGoldstoneIsThePropagatorNormAndTheDenseInverse) {
  const double m = 0.1, rsd = 1e-13;
  const std::string pions = run(spectrum({.on = {"eight_pions"}, .mass = m, .rsd = rsd}));
  run(makeSource);
  const std::string prop = run(propagator(m, rsd));
  std::istringstream a(pions), b(prop);
  Fenn::XMLReader xa(a), xb(b);
  const std::vector<double> pi =
      list(xa, "/out/spectrum_s/Pseudoscalars/Lsink_Lsrc/Pseudoscalar/gamma5_CROSS_gamma5/Pi");
  const std::vector<double> norm = list(xb, "/out/propagator_stag/Prop_correlator/prop_corr");
  std::vector<double> src(volume(), 0.0);
  src[0] = 1.0;
  const std::vector<double> g = dense(m, src);
  std::vector<double> want(4, 0.0);
  for (long long i = 0; i < volume(); ++i)
    want[coordOfIndex(i)[3]] += 3 * g[i] * g[i];
  ASSERT_EQ(pi.size(), 4u);
  ASSERT_EQ(norm.size(), 4u);
  for (int t = 0; t < 4; ++t) {
    EXPECT_NEAR(pi[t], want[t], 1e-11 * want[0]) << "t=" << t;
    EXPECT_NEAR(pi[t], norm[t], 1e-11 * want[0]) << "t=" << t;
  }
  TheNamedObjectMap::Instance().erase("src");
  TheNamedObjectMap::Instance().erase("prop");
}

// The second pass solves from the point source fuzzed with the (unit) APE
// links: b = sum over spatial mu of the points at -w mu and +w mu.
TEST_F(SpectrumS, FuzzedSourcePassUsesTheFuzzedSource) {
  const double m = 0.2, rsd = 1e-13;
  std::vector<double> point(volume(), 0.0), fuzzed(volume(), 0.0);
  point[0] = 1.0;
  const std::string vary = run(spectrum(
      {.on = {"LocalPion_vary"}, .mass = m, .rsd = rsd, .extra = "<fuzz_width>2</fuzz_width>"}));
  std::istringstream vs(vary);
  Fenn::XMLReader vx(vs);
  for (int mu = 0; mu < 3; ++mu)
    for (int s : {+1, -1}) {
      Coord x{0, 0, 0, 0};
      x[mu] = (s * 2 + 6) % 6;
      fuzzed[indexOfCoord(x)] += 1.0;
    }
  const std::vector<double> gl = dense(m, point), gf = dense(m, fuzzed);
  std::vector<double> ll(4, 0.0), lf(4, 0.0);
  for (long long i = 0; i < volume(); ++i) {
    ll[coordOfIndex(i)[3]] += 3 * gl[i] * gl[i];
    lf[coordOfIndex(i)[3]] += 3 * gl[i] * gf[i];
  }
  const std::string base = "/out/spectrum_s/Meson_correlators/";
  const std::vector<double> got_ll =
      list(vx, base + "Lsink_Lsrc/Pseudoscalar/gamma5_CROSS_gamma5/Pi");
  const std::vector<double> got_lf =
      list(vx, base + "Lsink_Fsrc/Pseudoscalar/gamma5_CROSS_gamma5/Pi");
  for (int t = 0; t < 4; ++t) {
    EXPECT_NEAR(got_ll[t], ll[t], 1e-11 * ll[0]) << "t=" << t;
    EXPECT_NEAR(got_lf[t], lf[t], 1e-11 * std::fabs(lf[0]) + 1e-13) << "t=" << t;
  }
}

// Every numeric list under the channel blocks of one output: the unfuzzed
// ones, or those of the fuzzed links, whose SU(3) projection stops at its
// accuracy of 1e-5.
std::vector<double> channels(const std::string& out, bool fuzzed) {
  std::istringstream is(out);
  Fenn::XMLReader xml(is);
  std::vector<double> all;
  const std::string s = "/out/spectrum_s/";
  const std::pair<std::string, std::string> groups[] = {
      {"Pseudoscalars/Lsink_Lsrc/Pseudoscalar", "Pi"},
      {"Scalars/Lsink_Lsrc/Here_are_all_16_scalars", "Sc"},
      {"Vectors/Lsink_Lsrc/Vector_meson", "Vec"},
      {"Computation_4link_pseudoscalar/SingletPseudoscalar", "Pi"},
      {"Meson_correlators/Lsink_Lsrc/Pseudoscalar", "Pi"},
      {"Meson_correlators/Fsink_Lsrc/Pseudoscalar", "Pi"},
      {"Meson_correlators/Lsink_Fsrc/Pseudoscalar", "Pi"},
      {"Meson_correlators/Fsink_Fsrc/Pseudoscalar", "Pi"}};
  for (const auto& [group, value] : groups) {
    if ((group.rfind("Meson_correlators", 0) == 0) != fuzzed)
      continue;
    const int n = xml.count(s + group + "/*");
    EXPECT_GT(n, 0) << group;
    for (int i = 1; i <= n; ++i) {
      const auto v = list(xml, s + group + "/*[" + std::to_string(i) + "]/" + value);
      all.insert(all.end(), v.begin(), v.end());
    }
  }
  const int blocks = xml.count(s + "baryon_correlators");
  EXPECT_EQ(blocks, 2);
  for (int b = 1; b <= blocks; ++b) {
    const std::string base = s + "baryon_correlators[" + std::to_string(b) + "]";
    const int n = xml.count(base + "/*[contains(name(), '_nucleon')]");
    EXPECT_EQ(n, b == 1 ? 1 : 10);
    if ((b == 2) != fuzzed)
      continue;
    for (int i = 1; i <= n; ++i)
      for (int t = 1; t <= 4; ++t)
        for (const char* part : {"re", "im"}) {
          double v = 0;
          Fenn::read(xml,
                     base + "/*[contains(name(), '_nucleon')][" + std::to_string(i) + "]/elem[" +
                         std::to_string(t) + "]/" + part,
                     v);
          all.push_back(v);
        }
  }
  return all;
}

// The one-rank run leaves its channels in a file; runs on more ranks (which
// ctest starts after it) must give the same numbers, to 1e-12 of the
// largest, for the unfuzzed channels and for those of the fuzzed links.
void agreeWithOneRank(const std::vector<double>& plain, const std::vector<double>& fuzzed) {
  const char* file = SPECTRUM_S_CHANNELS_FILE;
  if (Fenn::Layout::numNodes() == 1) {
    std::ofstream f(file);
    f.precision(17);
    f << plain.size() << " " << fuzzed.size() << "\n";
    for (double v : plain)
      f << v << "\n";
    for (double v : fuzzed)
      f << v << "\n";
    ASSERT_TRUE(f.good()) << file;
    return;
  }
  std::ifstream f(file);
  size_t np = 0, nf = 0;
  f >> np >> nf;
  ASSERT_TRUE(f.good()) << "no one-rank channels in " << file;
  ASSERT_EQ(np, plain.size());
  ASSERT_EQ(nf, fuzzed.size());
  for (int part = 0; part < 2; ++part) {
    const std::vector<double>& mine = part == 0 ? plain : fuzzed;
    double scale = 0, worst = 0;
    for (double v : mine) {
      double w = 0;
      f >> w;
      scale = std::max(scale, std::fabs(w));
      worst = std::max(worst, std::fabs(w - v));
    }
    ASSERT_TRUE(f.good());
    EXPECT_LE(worst, 1e-12 * scale) << (part == 0 ? "unfuzzed" : "fuzzed");
  }
}

TEST_F(SpectrumS, GaugeInvariantWithBothShiftFlags) {
  Input in{.on = {"eight_pions", "eight_scalars", "eight_rhos", "singletPs_Conn_local",
                  "Baryon_local", "Baryon_vary", "LocalPion_vary"},
           .gauge_id = "gr",
           .sym = true,
           .mass = 0.5,
           .rsd = 1e-13,
           .extra = "<fuzz_width>1</fuzz_width>"};
  const std::string one = run(spectrum(in));
  in.gauge_id = "grg";
  const std::string other = run(spectrum(in));
  agreeWithOneRank(channels(one, false), channels(one, true));
  for (bool fuzzed : {false, true}) {
    const std::vector<double> a = channels(one, fuzzed), b = channels(other, fuzzed);
    ASSERT_EQ(a.size(), b.size());
    double scale = 0, worst = 0;
    for (double v : a)
      scale = std::max(scale, std::fabs(v));
    for (size_t i = 0; i < a.size(); ++i)
      worst = std::max(worst, std::fabs(a[i] - b[i]));
    EXPECT_GT(scale, 0.0);
    EXPECT_LT(worst, (fuzzed ? 1e-4 : 1e-10) * scale) << (fuzzed ? "fuzzed" : "unfuzzed");
  }
}

// The text of the first element `tag`.
std::string block(const std::string& out, const std::string& tag) {
  const size_t a = out.find("<" + tag + ">");
  const size_t b = out.find("</" + tag + ">", a == std::string::npos ? 0 : a);
  return a == std::string::npos || b == std::string::npos ? std::string() : out.substr(a, b - a);
}

// The loops through the measurement: the same CFGNO twice gives the same
// samples, seeds and estimates; the fuzzed loops run with the fuzzing.
TEST_F(SpectrumS, LoopsRepeatForTheSameConfigurationNumber) {
  Input in{.on = {"disconnected_local", "disconnected_fuzz", "LocalPion_vary"},
           .sym = true,
           .mass = 0.5,
           .rsd = 1e-12,
           .extra = "<Number_sample>2</Number_sample><CFGNO>7</CFGNO>"
                    "<volume_src>GAUSSIAN</volume_src><fuzz_width>1</fuzz_width>"};
  const std::string one = run(spectrum(in)), two = run(spectrum(in));
  for (const char* tag : {"local_loops_s", "fuzz_loops_s"}) {
    const std::string loops = block(one, tag);
    EXPECT_NE(loops.find("Qprop_noise"), std::string::npos) << tag;
    EXPECT_EQ(loops, block(two, tag)) << tag;
  }
}

// All switches off: the frame only, and the echo.
TEST_F(SpectrumS, SwitchesOffWriteTheFrameOnly) {
  const std::string out = run(spectrum({.on = {}}));
  std::istringstream is(out);
  Fenn::XMLReader xml(is);
  for (const char* tag : {"update_no", "Input", "Config_info", "Output_version", "Observables"})
    EXPECT_EQ(xml.count(std::string("/out/spectrum_s/") + tag), 1) << tag;
  EXPECT_EQ(xml.count("/out/spectrum_s/Qprop"), 0);
  EXPECT_EQ(xml.count("/out/spectrum_s/Input/Param/nrow"), 1);
}

} // namespace
