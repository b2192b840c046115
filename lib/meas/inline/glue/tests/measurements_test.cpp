// WILSLP, COULOMB_GAUGEFIX and APPLY_GAUGE_STATE run as the driver runs
// them: created through the measurement factory from XML, on fields stored
// in the named-object map. Their output is checked against what the
// physics implies (unit loops, gauge invariance, a functional that never
// falls, the gauge condition site by site) and read back where it echoes
// its input.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console_capture.h"
#include "fenn/console.h"
#include "fenn/xml.h"
#include "fenn/xmlarray.h"
#include "gauge_condition.h"
#include "init/named_obj.h"
#include "meas/inline/gfix/inline_coulgauge.h"
#include "meas/inline/glue/inline_gauge_state.h"
#include "meas/inline/glue/inline_wilslp.h"
#include "meas/inline/inline_aggregate.h"
#include "physics_fixture.h"
#include "run_list.h"

using namespace physics_test;

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// Fixture with one lattice and one registration for the whole suite. Fields live in the global
// named-object map, so the ids a test uses are noted in stored and erased after it; that lets
// several tests use ids such as unit and hot.
class Measurements : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    useLattice({4, 4, 4, 4});
    // The factory finds measurements by name, so they must be registered before the first list is
    // run.
    Tamrik::InlineAggregateEnv::registerAll();
  }
  void TearDown() override {
    for (const std::string& id : stored) {
      // An id noted by willStore may be absent if its measurement stopped early, hence the test
      // before erase.
      if (Tamrik::TheNamedObjectMap::Instance().contains(id))
        Tamrik::TheNamedObjectMap::Instance().erase(id);
    }
  }

  // Stores u under id with a record XML naming how it was made.
  void store(const std::string& id, const Gauge& u, const std::string& record = "disordered") {
    Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
    map.create<Gauge>(id);
    map.getData<Gauge>(id) = u;
    Fenn::XMLBufferWriter file_xml, record_xml;
    push(file_xml, "gauge");
    // The id 7 differs from the 0 that the tests expect on a measurement's output, so a file XML
    // carried over from the input would show.
    write(file_xml, "id", 7);
    pop(file_xml);
    // The name of the root tag is the whole content; tests recognise a record that was passed on
    // by counting this tag.
    push(record_xml, record);
    pop(record_xml);
    map.get(id).setFileXML(file_xml);
    map.get(id).setRecordXML(record_xml);
    stored.push_back(id);
  }
  // Notes an id that the measurement itself will create, so that TearDown erases it too.
  void willStore(const std::string& id) { stored.push_back(id); }

  // Creates the measurements of the list through the factory and runs them
  // as the driver does, one elem each; returns the primary console's text.
  std::string run(const std::string& list, Fenn::XMLBufferWriter& out) {
    // This group is the root of the paths the tests read. The 5 passed below is the update number
    // that comes back as update_no.
    push(out, "InlineObservables");
    const std::string console =
        gfix_test::captureConsole([&] { glue_test::runMeasurements(list, out, 5); });
    pop(out);
    return console;
  }

  std::vector<std::string> stored;
};

Gauge unitField() {
  Gauge u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  return u;
}

// state is a whole GaugeState element; when it is left out, the parameter reader falls back to the
// null gauge-state group.
std::string wilslp(const std::string& id, int kind, int j_decay, int t_dir,
                   const std::string& state = "") {
  return "<elem><Name>WILSLP</Name><Frequency>1</Frequency><Param><version>3</version>" + state +
         "<kind>" + std::to_string(kind) + "</kind><j_decay>" + std::to_string(j_decay) +
         "</j_decay><t_dir>" + std::to_string(t_dir) + "</t_dir></Param><NamedObject><gauge_id>" +
         id + "</gauge_id></NamedObject></elem>";
}

std::string coulomb(const std::string& id, const std::string& out, int j_decay, double accu,
                    int max, bool ordo = false, double orpara = 1.0) {
  std::ostringstream s;
  // Seventeen significant digits bring a double back from text unchanged, which the exact
  // comparisons of echoed values rely on.
  s.precision(17);
  s << "<elem><Name>COULOMB_GAUGEFIX</Name><Param><version>1</version><GFAccu>" << accu
    << "</GFAccu><GFMax>" << max << "</GFMax><OrDo>" << (ordo ? "true" : "false")
    << "</OrDo><OrPara>" << orpara << "</OrPara><j_decay>" << j_decay
    << "</j_decay></Param><NamedObject><gauge_id>" << id << "</gauge_id><gfix_id>" << out
    << "</gfix_id></NamedObject></elem>";
  return s.str();
}

// Here state is what goes inside GaugeState, whereas wilslp above takes the element itself.
std::string applyState(const std::string& id, const std::string& out, const std::string& state) {
  return "<elem><Name>APPLY_GAUGE_STATE</Name><Param><version>1</version><GaugeState>" + state +
         "</GaugeState></Param><NamedObject><gauge_id>" + id + "</gauge_id><output_id>" + out +
         "</output_id></NamedObject></elem>";
}

// Also used for integers such as update_no, which a double holds exactly at this size.
double number(Fenn::XMLReader& in, const std::string& path) {
  double v = 0;
  Fenn::read(in, path, v);
  return v;
}

// Every plaquette value and Polyakov loop of two plaquette blocks.
double blocksDiffer(Fenn::XMLReader& in, const std::string& a, const std::string& b) {
  // The result is the largest absolute difference, so 0 means that the compared values are equal.
  // The link value is not compared, as gauge fixing changes it.
  double d = 0;
  for (const char* tag : {"w_plaq", "s_plaq", "t_plaq", "plane_01_plaq", "plane_02_plaq",
                          "plane_12_plaq", "plane_03_plaq", "plane_13_plaq", "plane_23_plaq"})
    d = std::fmax(d, std::fabs(number(in, a + "/" + tag) - number(in, b + "/" + tag)));
  for (int mu = 1; mu <= 4; ++mu)
    for (const char* part : {"re", "im"}) {
      // XML paths count elements from 1, so elem[1] is direction 0 and elem[4] is the time
      // direction.
      const std::string p = "/pollp/elem[" + std::to_string(mu) + "]/" + part;
      d = std::fmax(d, std::fabs(number(in, a + p) - number(in, b + p)));
    }
  return d;
}

TEST_F(Measurements, WilsonLoopsOfTheUnitFieldAreOneInEverySet) {
  store("unit", unitField(), "unit");
  Fenn::XMLBufferWriter out;
  // Kind 7 is 1 + 2 + 4, which asks for the space-like, time-like and off-axis sets, numbered 1 to
  // 3 in the output tags.
  run(wilslp("unit", 7, 3, 3), out);
  Fenn::XMLReader in(out);
  const std::string base = "/InlineObservables/elem/WilsonLoop";
  EXPECT_EQ(number(in, base + "/update_no"), 5);
  EXPECT_EQ(number(in, base + "/decay_dir"), 3);
  EXPECT_EQ(number(in, base + "/t_dir"), 3);
  int values = 0;
  for (int set = 1; set <= 3; ++set) {
    const std::string elems =
        base + "/wils_loop" + std::to_string(set) + "/wloop" + std::to_string(set) + "/elem";
    const int n = in.count(elems);
    EXPECT_GT(n, 0) << set;
    for (int k = 1; k <= n; ++k) {
      Fenn::multi1d<double> loop;
      Fenn::read(in, elems + "[" + std::to_string(k) + "]/loop", loop);
      for (int j = 0; j < loop.size(); ++j, ++values)
        EXPECT_EQ(loop[j], 1.0) << set << " " << k << " " << j;
    }
  }
  // The 4^4 lattice gives 4 space-like, 4 time-like and 10 off-axis values. The exact count is
  // needed because the comparison above would also pass on a shorter list.
  EXPECT_EQ(values, 4 + 4 + 10);
}

TEST_F(Measurements, WilsonLoopParametersReadBack) {
  std::istringstream text(
      "<Param><version>3</version><GaugeState><Name>PERIODIC_GAUGE_STATE</Name></GaugeState>"
      "<kind>5</kind><j_decay>2</j_decay><t_dir>1</t_dir></Param>");
  Fenn::XMLReader first(text);
  Tamrik::InlineWilsonLoopParams::Param_t p;
  // read and write are found in Tamrik through the type of p. Kind 5, j_decay 2 and t_dir 1 differ
  // from each other and from the default 0, so a dropped or swapped key would show below.
  read(first, "/Param", p);
  Fenn::XMLBufferWriter out;
  write(out, "Param", p);
  Fenn::XMLReader in(out);
  Tamrik::InlineWilsonLoopParams::Param_t q;
  read(in, "/Param", q);
  EXPECT_EQ(q.kind, 5);
  EXPECT_EQ(q.j_decay, 2);
  EXPECT_EQ(q.t_dir, 1);
  EXPECT_EQ(q.cgs.id, "PERIODIC_GAUGE_STATE");
}

// j_decay is the direction left out of the gauge condition; -1 leaves none out, which is Landau
// gauge. The flag turns on the checks that hold in that gauge alone.
struct FixCase {
  int j_decay;
  bool landau;
};
// The test library finds this by argument-dependent lookup and names a failing case by its j_decay
// instead of its raw bytes.
void PrintTo(const FixCase& c, std::ostream* os) {
  *os << "j_decay " << c.j_decay;
}

class GaugeFixing : public Measurements, public ::testing::WithParamInterface<FixCase> {};

TEST_P(GaugeFixing, RaisesTheFunctionalToTheGaugeConditionAndKeepsTheInvariants) {
  const int jd = GetParam().j_decay;
  constexpr double accu = 1e-10;
  Gauge u;
  randomGauge(u, 3, 0.5);
  store("hot", u);
  willStore("fixed");
  Fenn::XMLBufferWriter out;
  const std::string console = run(coulomb("hot", "fixed", jd, accu, 1000), out);
  Fenn::XMLReader in(out);
  const std::string base = "/InlineObservables/elem/CoulGauge";

  const int iterations = static_cast<int>(number(in, base + "/Gauge_fixing_parameters/iterations"));
  // Starts as false, so the value has to come from the output for the test to pass.
  bool converged = false;
  Fenn::read(in, base + "/Gauge_fixing_parameters/converged", converged);
  EXPECT_TRUE(converged);
  EXPECT_GT(iterations, 2);

  // The printed functional never falls and its last change is within GFAccu.
  const auto lines = gfix_test::iterations(console);
  // The console text exists on the primary node alone. The other nodes keep ok at true, and
  // allNodes then gives every node the primary's verdict.
  bool ok = true;
  double last = 0;
  if (Fenn::Layout::primaryNode()) {
    ok = static_cast<int>(lines.size()) == iterations;
    // Each line must start from the value on which the line before ended, so no step is missing.
    // The factor 1 - 1e-14 leaves room for rounding once the functional has stopped rising.
    for (std::size_t k = 0; ok && k < lines.size(); ++k)
      ok = lines[k].new_value >= lines[k].old_value * (1 - 1e-14) &&
           (k == 0 || lines[k].old_value == lines[k - 1].new_value);
    if (ok) {
      last = lines.back().new_value;
      // The tolerance is relative to the functional: with accu 1e-10 a last value of 0.8 allows a
      // change of 8e-11. The small extra terms absorb rounding.
      ok = std::fabs(last - lines.back().old_value) <= accu * last * (1 + 1e-6) + 1e-14;
    }
  }
  EXPECT_TRUE(allNodes(ok)) << console;

  // A gauge transform: every plaquette and Polyakov loop is kept.
  EXPECT_LT(blocksDiffer(in, base + "/Observables", base + "/Gfix_observables"), 1e-12);
  if (GetParam().landau) {
    // In Landau gauge the functional is the mean link trace.
    const double link = number(in, base + "/Gfix_observables/link");
    // The fixing raises the functional, which here is the link trace itself, so the trace must
    // have grown.
    EXPECT_GT(link, number(in, base + "/Observables/link"));
    // last is still 0 away from the primary node, so the comparison counts there alone.
    EXPECT_TRUE(allNodes(!Fenn::Layout::primaryNode() || std::fabs(link - last) < 1e-13))
        << link << " " << last;
  }

  // The stored field meets the gauge condition site by site.
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  const Gauge& fixed = map.getData<Gauge>("fixed");
  const double before = gfix_test::divergence(u, jd), after = gfix_test::divergence(fixed, jd);
  // Shows that the starting field clearly broke the condition; without it, the relative bound on
  // the next line could be met by a field that needed no fixing.
  EXPECT_GT(before, 0.3);
  EXPECT_LT(after, 1e-3 * before);
  // Computed afresh from the stored links, which ties the field in the map to the last value
  // printed and not just to the reported observables.
  const double F = gfix_test::functionalOf(fixed, jd);
  EXPECT_TRUE(allNodes(!Fenn::Layout::primaryNode() || std::fabs(F - last) < 1e-13))
      << F << " " << last;

  Fenn::XMLReader file_xml, record_xml;
  map.get("fixed").getFileXML(file_xml);
  map.get("fixed").getRecordXML(record_xml);
  // The output has a file XML of its own with id 0, not the 7 of the input, while the record of
  // the input is passed on.
  EXPECT_EQ(number(file_xml, "/gauge/id"), 0);
  EXPECT_EQ(record_xml.count("/disordered"), 1);
  EXPECT_EQ(in.count(base + "/Config_info/disordered"), 1);
  EXPECT_EQ(in.count(base + "/ProgramInfo"), 1);
}

// Directions 3 and 0 each leave another axis out of the condition; -1 is the Landau case with all
// four in it.
INSTANTIATE_TEST_SUITE_P(Gauges, GaugeFixing,
                         ::testing::Values(FixCase{3, false}, FixCase{0, false},
                                           FixCase{-1, true}));

TEST_F(Measurements, GaugeFixingOfTheUnitFieldTakesOneIteration) {
  store("unit", unitField(), "unit");
  willStore("unit_fixed");
  Fenn::XMLBufferWriter out;
  run(coulomb("unit", "unit_fixed", 3, 1e-8, 100), out);
  Fenn::XMLReader in(out);
  const std::string base = "/InlineObservables/elem/CoulGauge";
  // The unit field already meets the condition, so the first iteration changes nothing and passes
  // the convergence test. The count is 1 and not 0 because that iteration has to run first.
  EXPECT_EQ(number(in, base + "/Gauge_fixing_parameters/iterations"), 1);
  EXPECT_EQ(number(in, base + "/Gfix_observables/w_plaq"), 1.0);
  EXPECT_EQ(number(in, base + "/Gfix_observables/link"), 1.0);
}

TEST_F(Measurements, AnUnconvergedFixingSaysSo) {
  Gauge u;
  randomGauge(u, 3, 0.5);
  store("hot", u);
  willStore("short");
  Fenn::XMLBufferWriter out;
  // A tolerance of 1e-15 is out of reach for a random field in 2 iterations, so the iteration
  // limit ends the fixing.
  const std::string console = run(coulomb("hot", "short", 3, 1e-15, 2), out);
  Fenn::XMLReader in(out);
  const std::string base = "/InlineObservables/elem/CoulGauge/Gauge_fixing_parameters";
  EXPECT_EQ(number(in, base + "/iterations"), 2);
  // Starts as true, so the false has to come from the output.
  bool converged = true;
  Fenn::read(in, base + "/converged", converged);
  EXPECT_FALSE(converged);
  EXPECT_TRUE(allNodes(!Fenn::Layout::primaryNode() ||
                       console.find("COULGAUGE: not converged: iter= 2") != std::string::npos));
}

TEST_F(Measurements, TheEchoedInputsReadBack) {
  store("unit", unitField(), "unit");
  willStore("a");
  willStore("b");
  Fenn::XMLBufferWriter out;
  // Both measurements run from one list, so the fixing is elem[1] and the gauge state elem[2] in
  // the output. OrDo true and OrPara 1.75 differ from the helper's defaults.
  run(coulomb("unit", "a", -1, 2.5e-7, 17, true, 1.75) +
          applyState("unit", "b", "<Name>PERIODIC_GAUGE_STATE</Name>"),
      out);
  Fenn::XMLReader in(out);

  // The measurement's own parameter constructor reads the echoed Input group, which shows that the
  // echo can serve as input again.
  const Tamrik::InlineCoulGaugeEnv::Params c(in, "/InlineObservables/elem[1]/CoulGauge/Input");
  // Each elem() strips one wrapper of the scalar type; the fourth reaches the stored number.
  EXPECT_EQ(c.param.GFAccu.elem().elem().elem().elem(), 2.5e-7);
  EXPECT_EQ(c.param.GFMax, 17);
  EXPECT_TRUE(c.param.OrDo);
  EXPECT_EQ(c.param.OrPara.elem().elem().elem().elem(), 1.75);
  EXPECT_EQ(c.param.j_decay, -1);
  EXPECT_EQ(c.named_obj.gauge_id, "unit");
  EXPECT_EQ(c.named_obj.gfix_id, "a");

  const Tamrik::InlineGaugeStateParams s(in, "/InlineObservables/elem[2]/apply_gauge_state/Input");
  EXPECT_EQ(s.param.cgs.id, "PERIODIC_GAUGE_STATE");
  EXPECT_EQ(s.named_obj.gauge_id, "unit");
  EXPECT_EQ(s.named_obj.output_id, "b");
}

// The simple gauge state with these boundary factors (re parts; im 0).
std::string simpleState(double b0, double b1, double b2, double b3) {
  std::ostringstream s;
  s << "<Name>SIMPLE_GAUGE_STATE</Name><GaugeBC><Name>SIMPLE_GAUGEBC</Name><boundary>";
  // One elem per direction in argument order, so b3 is the factor of the time direction.
  for (double b : {b0, b1, b2, b3})
    s << "<elem><re>" << b << "</re><im>0</im></elem>";
  s << "</boundary></GaugeBC>";
  return s.str();
}

// A plaquette with time links on the boundary slice holds two of them, one as an adjoint, so the
// factor enters as (-1)(-1) = 1. A straight loop in time crosses the boundary once and changes
// sign. Hence the blocks before and after differ in the time loop alone.
TEST_F(Measurements, AnAntiperiodicTimeBoundaryFlipsOnlyTheTimePolyakovLoop) {
  store("unit", unitField(), "unit");
  willStore("flipped");
  Fenn::XMLBufferWriter out;
  run(applyState("unit", "flipped", simpleState(1, 1, 1, -1)), out);
  Fenn::XMLReader in(out);
  const std::string base = "/InlineObservables/elem/apply_gauge_state";
  for (const char* block : {"/Observables", "/Link_observables"}) {
    for (const char* tag : {"w_plaq", "s_plaq", "t_plaq", "plane_01_plaq", "plane_02_plaq",
                            "plane_12_plaq", "plane_03_plaq", "plane_13_plaq", "plane_23_plaq"})
      EXPECT_EQ(number(in, base + block + "/" + tag), 1.0) << block << " " << tag;
    for (int mu = 1; mu <= 3; ++mu) {
      EXPECT_EQ(number(in, base + block + "/pollp/elem[" + std::to_string(mu) + "]/re"), 1.0);
      EXPECT_EQ(number(in, base + block + "/pollp/elem[" + std::to_string(mu) + "]/im"), 0.0);
    }
  }
  EXPECT_EQ(number(in, base + "/Observables/pollp/elem[4]/re"), 1.0);
  EXPECT_EQ(number(in, base + "/Link_observables/pollp/elem[4]/re"), -1.0);
  EXPECT_EQ(number(in, base + "/Link_observables/pollp/elem[4]/im"), 0.0);

  // The stored field: -1 on the time links of the last time slice only.
  const Gauge& f = Tamrik::TheNamedObjectMap::Instance().getData<Gauge>("flipped");
  bool ok = true;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      // Coordinates start at 0, so on this lattice of time extent 4 the factor sits on the links
      // at t = 3.
      const double want = mu == 3 && coordOf(i)[3] == Fenn::Layout::lattSize()[3] - 1 ? -1.0 : 1.0;
      const Mat3 m = get(f[mu].elem(i));
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          ok = ok && m.e[r][c] == C(r == c ? want : 0.0, 0.0);
    }
  // Each node has looked at its own sites; allNodes joins the results.
  EXPECT_TRUE(allNodes(ok));
}

TEST_F(Measurements, ARandomFieldKeepsItsPlaquettesAndFlipsItsTimeLoop) {
  Gauge u;
  randomGauge(u, 8, 0.7);
  store("hot", u);
  willStore("flipped");
  Fenn::XMLBufferWriter out;
  run(applyState("hot", "flipped", simpleState(1, 1, 1, -1)), out);
  Fenn::XMLReader in(out);
  const std::string a = "/InlineObservables/elem/apply_gauge_state/Observables";
  const std::string b = "/InlineObservables/elem/apply_gauge_state/Link_observables";
  // The planes listed are those with time links, the ones the boundary factor touches.
  for (const char* tag :
       {"w_plaq", "s_plaq", "t_plaq", "plane_03_plaq", "plane_13_plaq", "plane_23_plaq"})
    EXPECT_NEAR(number(in, a + "/" + tag), number(in, b + "/" + tag), 1e-12) << tag;
  for (const char* part : {"re", "im"}) {
    const std::string p = std::string("/pollp/elem[4]/") + part;
    // A real factor of -1 turns the sign of both parts.
    EXPECT_NEAR(number(in, b + p), -number(in, a + p), 1e-12);
  }
  // A loop near 0 would pass the sign test above even without a flip, so its size is checked as
  // well.
  EXPECT_GT(std::fabs(number(in, a + "/pollp/elem[4]/re")), 1e-4);
}

// A boundary factor 2 on the last time slice: a time-like loop crossing
// that slice takes it once and its adjoint once, so on the unit field its
// trace is 4 times larger, and T of the L starting slices cross:
// W(R, T) = 1 + 3 T / L. Space-like loops never cross.
TEST_F(Measurements, WilsonLoopsSeeTheirGaugeState) {
  store("unit", unitField(), "unit");
  Fenn::XMLBufferWriter out;
  // The factor is 2 because -1 would cancel in these closed loops and show nothing; 2 leaves 2 * 2
  // = 4 in each loop that crosses the slice.
  run(wilslp("unit", 7, 3, 3, "<GaugeState>" + simpleState(1, 1, 1, 2) + "</GaugeState>"), out);
  Fenn::XMLReader in(out);
  const std::string base = "/InlineObservables/elem/WilsonLoop";
  const double L = Fenn::Layout::lattSize()[3];
  double worst = 0;
  int values = 0;
  for (int set = 1; set <= 3; ++set) {
    const std::string elems =
        base + "/wils_loop" + std::to_string(set) + "/wloop" + std::to_string(set) + "/elem";
    for (int k = 1; k <= in.count(elems); ++k) {
      Fenn::multi1d<double> loop;
      Fenn::read(in, elems + "[" + std::to_string(k) + "]/loop", loop);
      for (int j = 0; j < loop.size(); ++j, ++values) {
        // j starts at 0, so T is j + 1. With L = 4, T = 1 gives 1.75 and T = 2 gives 2.5 in sets 2
        // and 3, while set 1 stays at 1.
        const double want = set == 1 ? 1.0 : 1.0 + 3.0 * (j + 1) / L;
        worst = std::fmax(worst, std::fabs(loop[j] - want));
      }
    }
  }
  // An absent set would leave worst at 0 and pass unnoticed, so the number of values is checked
  // too.
  EXPECT_EQ(values, 4 + 4 + 10);
  EXPECT_LT(worst, 1e-14);
}

TEST_F(Measurements, ThePeriodicStateStoresTheFieldAsItIs) {
  Gauge u;
  randomGauge(u, 5, 0.7);
  store("hot", u);
  willStore("copy");
  Fenn::XMLBufferWriter out;
  run(applyState("hot", "copy", "<Name>PERIODIC_GAUGE_STATE</Name>"), out);
  Fenn::XMLReader in(out);
  const std::string base = "/InlineObservables/elem/apply_gauge_state";
  EXPECT_EQ(number(in, base + "/update_no"), 5);
  EXPECT_EQ(number(in, base + "/Output_version/out_version"), 1);
  EXPECT_EQ(in.count(base + "/Config_info/disordered"), 1);
  // Unchanged links go through the same computation twice, so the difference is exactly 0 and
  // needs no tolerance.
  EXPECT_EQ(blocksDiffer(in, base + "/Observables", base + "/Link_observables"), 0.0);

  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  // Compares bits, which is stricter than the equal observables above: different links can share
  // the same loops.
  for (int mu = 0; mu < 4; ++mu)
    EXPECT_TRUE(allNodes(fill_test::sameBits(map.getData<Gauge>("copy")[mu], u[mu])));
  Fenn::XMLReader file_xml, record_xml;
  map.get("copy").getFileXML(file_xml);
  map.get("copy").getRecordXML(record_xml);
  // Even a field stored unchanged gets a file XML of its own, with id 0, and keeps the input's
  // record.
  EXPECT_EQ(number(file_xml, "/gauge/id"), 0);
  EXPECT_EQ(record_xml.count("/disordered"), 1);
}

} // namespace
