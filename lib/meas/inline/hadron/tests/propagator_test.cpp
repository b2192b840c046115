// PROPAGATOR and SINK_SMEAR run as the driver runs them: the free Wilson
// propagator against its momentum-space inverse, the correlators on a random
// field and on its gauge transform (both written to record files and read
// back), the point sink against the forward propagator and the shell sink
// against the free propagator smeared here, and the iteration counts.

#include "spectrum_support.h"

#include "fenn/layout.h"
#include "meas/inline/hadron/inline_hadron_aggregate.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "fenn/fennfile.h"
#include "io/gauge_io.h"
#include "io/record_xml_io.h"
#include "util/ferm/transf.h"

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace hadron_test;
using namespace spectrum_test;

namespace {

// The tests share one global object map and reuse the same few ids, so each test must leave those
// ids free for the next one.
class Propagator : public ::testing::Test {
protected:
  void SetUp() override { lattice(); }
  // Also called by hand between the two passes of the free-field test, and then again by the test
  // framework, so it has to bear running twice in a row.
  void TearDown() override {
    clear();
    // Each test stores a different subset of these ids, and some erase their own, hence the check
    // before each erase. A test that stores under a new id must add it here or erase it itself.
    for (const char* id : {"src", "prop", "smeared", "pointed", "sum", "ferm_src"})
      if (Tamrik::TheNamedObjectMap::Instance().contains(id)) Tamrik::TheNamedObjectMap::Instance().erase(id);
  }
};

// The output id is fixed to "src", which propagator() reads, so a second source needs the first
// one erased.
std::string pointSource(const Coord& x0, const std::string& gauge = "u") {
  return "<elem><Name>MAKE_SOURCE</Name><Param><version>6</version><Source><version>2</version>"
         "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>" +
         coords(x0) + "</t_srce></Source></Param><NamedObject><gauge_id>" + gauge +
         "</gauge_id><source_id>src</source_id></NamedObject></elem>";
}

// The -1 makes time antiperiodic. The reference solution in freeFrom carries the same sign when a
// path crosses the end of the lattice.
const std::string wilsonBC = "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>";

// Reads "src" and writes "prop", both fixed. The default residual of 1e-13 lies well below the
// 1e-9 and 1e-10 tolerances used later, so those comparisons are not limited by the solver's
// stopping point.
std::string propagator(const std::string& action, int max_cg = 1000, const std::string& gauge = "u",
                       const std::string& rsd = "1e-13") {
  return "<elem><Name>PROPAGATOR</Name><Param><version>10</version><quarkSpinType>FULL</quarkSpinType>"
         "<obsvP>false</obsvP><FermionAction><FermAct>" +
         action + "</FermAct><Kappa>0.12</Kappa>" + wilsonBC +
         "</FermionAction><InvertParam><invType>CG_INVERTER</invType><RsdCG>" + rsd + "</RsdCG><MaxCG>" +
         std::to_string(max_cg) +
         "</MaxCG></InvertParam></Param><NamedObject><gauge_id>" + gauge +
         "</gauge_id><source_id>src</source_id><prop_id>prop</prop_id></NamedObject></elem>";
}

// The sink argument is the inside of the Sink element without its j_decay, which is appended here.
// A sink string that brought its own would hold the tag twice.
std::string sinkSmear(const std::string& sink, const std::string& gauge = "u",
                      const std::string& out = "smeared") {
  return "<elem><Name>SINK_SMEAR</Name><Param><version>5</version><Sink>" + sink +
         "<j_decay>3</j_decay></Sink></Param><NamedObject><gauge_id>" + gauge +
         "</gauge_id><prop_id>prop</prop_id><smeared_prop_id>" + out + "</smeared_prop_id></NamedObject></elem>";
}

const std::string pointSink = "<version>2</version><SinkType>POINT_SINK</SinkType>";
// Width 1.5, 3 passes and no smearing along direction 3 are repeated by hand in the call
// smeared(..., 1.5, 3) and in its loop over mu < 3. Change them together.
const std::string shellSink = "<version>3</version><SinkType>SHELL_SINK</SinkType><quark_smear_firstP>true</quark_smear_firstP>"
                              "<SmearingParam><wvf_kind>GAUGE_INV_GAUSSIAN</wvf_kind><wvf_param>1.5</wvf_param>"
                              "<wvfIntPar>3</wvfIntPar><no_smear_dir>3</no_smear_dir></SmearingParam>";

// The first coordinate runs fastest and time slowest. {1, 2, 3, 5} gives 1 + 4 * (2 + 4 * (3 + 4 *
// 5)) = 377, and the divisions used below undo it: 377 % 4 = 1, 377 / 4 % 4 = 2, 377 / 16 % 4 = 3,
// 377 / 64 = 5.
int site(const Coord& x) { return x[0] + 4 * (x[1] + 4 * (x[2] + 4 * x[3])); }

// Per time slice: 3 (colour) times the summed squared spin entries.
std::vector<double> sliceNorms(const std::vector<M4>& s) {
  // 512 sites are 4^3 * 8, and a slice holds 64 of them, so x / 64 is the time. The factor 3
  // stands for the colour trace: on a unit field the propagator is the same spin matrix for each
  // colour and zero between different colours.
  std::vector<double> corr(8, 0.0);
  for (int x = 0; x < 512; ++x)
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) corr[x / 64] += 3 * std::norm(s[x].e[i][j]);
  return corr;
}

// The free propagator from x0 (the origin's translated).
std::vector<M4> freeFrom(const Coord& x0) {
  // Uses translation invariance: the value at c for a source at x0 is the value at c - x0 for a
  // source at the origin, up to the boundary sign.
  const std::vector<M4> s0 = freePropagator();
  std::vector<M4> s(512);
  for (int x = 0; x < 512; ++x) {
    Coord c{x % 4, x / 4 % 4, x / 16 % 4, x / 64};
    // The added extent keeps the left side of % from going negative, since C++ would then return a
    // negative remainder. For a source at time 5 and a site at time 2 this gives (2 - 5 + 8) % 8 =
    // 5.
    Coord d{(c[0] - x0[0] + 4) % 4, (c[1] - x0[1] + 4) % 4, (c[2] - x0[2] + 4) % 4, (c[3] - x0[3] + 8) % 8};
    // Antiperiodic time: crossing the end flips the sign.
    const double sign = c[3] < x0[3] ? -1.0 : 1.0;
    // The sign is constant over a time slice, so the squared sums per slice taken from this result
    // do not depend on it.
    s[x] = s0[site(d)] * C(sign);
  }
  return s;
}

// N passes of s <- s + w^2/(4N) sum_{mu<3} [s(x+mu) + s(x-mu) - 2 s(x)].
std::vector<M4> smeared(std::vector<M4> s, double w, int n) {
  // Takes the field by value, so the caller's copy stays as it was. No links appear in the hop
  // terms, which makes this the covariant smearing on a unit gauge field only.
  for (int pass = 0; pass < n; ++pass) {
    // Each pass reads the old field and writes a separate one. Updating in place would mix smeared
    // and unsmeared neighbours, and the result would depend on the order of the sites.
    std::vector<M4> next(512);
    for (int x = 0; x < 512; ++x) {
      Coord c{x % 4, x / 4 % 4, x / 16 % 4, x / 64};
      // -6 collects the -2 s(x) of the three spatial directions.
      M4 lap = s[x] * C(-6.0);
      for (int mu = 0; mu < 3; ++mu)
        for (int sign : {1, -1}) {
          Coord y = c;
          // Wraps around the spatial extent 4: from 0 a backward step gives (0 - 1 + 4) % 4 = 3.
          y[mu] = (y[mu] + sign + 4) % 4;
          lap = lap + s[site(y)];
        }
      // For w = 1.5 and n = 3 the weight is 2.25 / 12 = 0.1875 in each pass.
      next[x] = s[x] + lap * C(w * w / (4.0 * n));
    }
    s = next;
  }
  return s;
}

// Adds up the iteration counts of the single solves and checks each on the way. The caller
// compares the sum with the total that the measurement reports.
int sumOfCounts(Measured& r, const std::string& qprop) {
  int total = 0;
  const int n = r.count(qprop);
  // XPath positions start at 1, not 0.
  for (int i = 1; i <= n; ++i) {
    int c = 0;
    Fenn::read(r.xml(), qprop + "[" + std::to_string(i) + "]/n_count", c);
    EXPECT_GT(c, 0);
    // 1000 is the default iteration limit in propagator(), so a solve that ran up to its limit
    // fails here.
    EXPECT_LT(c, 1000);
    total += c;
  }
  // One solve for each of 4 spins times 3 colours.
  EXPECT_EQ(n, 12);
  return total;
}

// Both actions must reproduce one analytic result, so the expected correlator is computed once,
// outside the loop. The source sits away from the origin in all four directions, so a coordinate
// mixed up along the way shows.
TEST_F(Propagator, FreeFieldEqualsTheMomentumSpaceInverseForBothWilsonForms) {
  const Coord x0{1, 2, 3, 5};
  const std::vector<double> expected = sliceNorms(freeFrom(x0));
  for (const char* action : {"UNPRECONDITIONED_WILSON", "WILSON"}) {
    SCOPED_TRACE(action);
    storeGauge("u", unitGauge());
    // The elements are numbered in this order in the output: elem[2] is the propagator, elem[3]
    // the point sink, elem[4] the shell sink. The paths below rely on it. The two sinks write to
    // different ids because both results exist at the same time.
    Measured r(pointSource(x0) + propagator(action) + sinkSmear(pointSink, "u", "pointed") + sinkSmear(shellSink));
    // Stops the test when the propagator wrote no correlator, and prints the console text, which
    // would hold the reason.
    ASSERT_EQ(r.count("/out/elem[2]/propagator/Prop_correlator/prop_corr"), 1) << r.console;
    EXPECT_LT(maxRelDiff(reals(r.xml(), "/out/elem[2]/propagator/Prop_correlator/prop_corr"), expected), 1e-9);

    // A sum of counts cannot be -1, so a value that was never read cannot match by chance.
    int ncg = -1;
    Fenn::read(r.xml(), "/out/elem[2]/propagator/Relaxation_Iterations/ncg_had", ncg);
    EXPECT_EQ(ncg, sumOfCounts(r, "/out/elem[2]/propagator/QuarkProp4/Qprop"));

    // The point sink changes nothing; the shell sink smears the sink end.
    const auto fwd = reals(r.xml(), "/out/elem[3]/sink_smear/Forward_prop_correlator/forward_prop_corr");
    EXPECT_LT(maxRelDiff(fwd, expected), 1e-9);
    // Far tighter than the 1e-9 above, because both correlators come from the same stored
    // propagator and no solver error enters.
    EXPECT_LT(maxRelDiff(reals(r.xml(), "/out/elem[3]/sink_smear/SinkSmearedProp_correlator/sink_smeared_prop_corr"),
                         fwd),
              1e-14);
    EXPECT_LT(maxRelDiff(reals(r.xml(), "/out/elem[4]/sink_smear/SinkSmearedProp_correlator/sink_smeared_prop_corr"),
                         sliceNorms(smeared(freeFrom(x0), 1.5, 3))),
              1e-9);
    if (Fenn::Layout::primaryNode()) {
      EXPECT_NE(r.console.find("PROPAGATOR: ran successfully"), std::string::npos);
    }

    // The stored records say how each was made.
    Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
    Fenn::XMLReader prop_record, smeared_record;
    map.get("prop").getRecordXML(prop_record);
    EXPECT_EQ(prop_record.count("/Propagator/ForwardProp/FermionAction"), 1);
    EXPECT_EQ(prop_record.count("/Propagator/PropSource/Source"), 1);
    map.get("smeared").getRecordXML(smeared_record);
    Tamrik::ForwardProp_t header;
    // The record of a smeared propagator carries both the sink's header and the header of the
    // solve behind it. One read therefore shows that the shell sink was recorded and that the
    // action survived the smearing step.
    Tamrik::read(smeared_record, "/SinkSmear", header);
    EXPECT_EQ(header.sink_header.sink.id, "SHELL_SINK");
    EXPECT_EQ(header.prop_header.fermact.id, action);
    // Frees the ids so that the second action can store under the same names.
    TearDown();
  }
}

// The configuration u and its gauge transform each go through a record file
// and are read back by the program's gauge reader.
void storeThroughFile(const std::string& id, const Gauge& u, const std::string& file) {
  Fenn::XMLBufferWriter file_xml, record_xml;
  push(file_xml, "gauge");
  write(file_xml, "id", 0);
  pop(file_xml);
  push(record_xml, "Config_info");
  write(record_xml, "cfg_type", "TEST");
  pop(record_xml);
  // In double precision (the gauge writer's single precision would round u
  // and its transform differently); the gauge reader keeps every bit.
  {
    // The inner scope ends the writer's life before the file is opened again for reading.
    Fenn::FennFileWriter out(file_xml, file, Fenn::SINGLEFILE, Fenn::FENN_SERIAL, Fenn::FENN_TRUNCATE);
    // A failed ASSERT leaves this helper only. The calling test goes on, and nothing is then
    // stored under id.
    ASSERT_FALSE(out.bad());
    out.write(record_xml, u);
    ASSERT_FALSE(out.bad());
    out.close();
  }
  Gauge back(4);
  Fenn::XMLReader fx, rx;
  Tamrik::readGauge(fx, rx, back, file, Fenn::FENN_SERIAL);
  // Exactly zero is required: the round trip has to keep each bit, or the field and its transform
  // would no longer be related to full precision.
  for (int mu = 0; mu < 4; ++mu) EXPECT_EQ(physics_test::relDiff(back[mu], u[mu]), 0.0);
  // Stores the field that was read back, not u itself, so the measurements run on what the file
  // held.
  storeGauge(id, back);
}

// The squared sums per slice are gauge invariant, and the shell smearing must keep them so. The
// two fields differ link by link, so equal correlators show that solver and smearing transform
// correctly.
TEST_F(Propagator, GaugeTransformedConfigurationGivesTheSameCorrelators) {
  Gauge u, ug;
  physics_test::randomGauge(u, 41, 0.4);
  ug = u;
  physics_test::transformLinks(ug, u, 43);
  const std::string dir = ::testing::TempDir();
  storeThroughFile("u", u, dir + "/prop_u.lime");
  storeThroughFile("ug", ug, dir + "/prop_ug.lime");
  const Coord x0{0, 1, 2, 3};
  std::vector<double> corr[2];
  for (int k = 0; k < 2; ++k) {
    const std::string g = k == 0 ? "u" : "ug";
    // The source, the solve and the sink must all name the same gauge field. A mix of "u" and "ug"
    // would spoil the invariance.
    Measured r(pointSource(x0, g) + propagator("WILSON", 1000, g) + sinkSmear(shellSink, g));
    ASSERT_EQ(r.count("/out/elem[3]/sink_smear"), 1) << r.console;
    corr[k] = reals(r.xml(), "/out/elem[2]/propagator/Prop_correlator/prop_corr");
    const auto sm = reals(r.xml(), "/out/elem[3]/sink_smear/SinkSmearedProp_correlator/sink_smeared_prop_corr");
    // Appends the smeared correlator to the plain one, so the single comparison after the loop
    // covers both.
    corr[k].insert(corr[k].end(), sm.begin(), sm.end());
    // The second pass stores under the same three ids, so they have to go first. The gauge fields
    // stay, as they have ids of their own.
    for (const char* id : {"src", "prop", "smeared"}) Tamrik::TheNamedObjectMap::Instance().erase(id);
  }
  // Not an exact comparison: the two solves run on different numbers and agree up to rounding and
  // their residual of 1e-13.
  EXPECT_LT(maxRelDiff(corr[1], corr[0]), 1e-10);
  // One process removes the files; with several, the others would look for files already gone.
  if (Fenn::Layout::primaryNode()) {
    std::remove((dir + "/prop_u.lime").c_str());
    std::remove((dir + "/prop_ug.lime").c_str());
  }
}

// The factors go through a stream at its default six significant digits. That is exact for 1 and
// -1, but 0.1234567 would arrive as 0.123457.
std::string qpropadd(double a, const std::string& pa, double b, const std::string& pb, const std::string& out) {
  std::ostringstream s;
  s << "<elem><Name>QPROPADD</Name><NamedObject><factorA>" << a << "</factorA><propA>" << pa
    << "</propA><factorB>" << b << "</factorB><propB>" << pb << "</propB><propApB>" << out
    << "</propApB></NamedObject></elem>";
  return s.str();
}

// Builds one conversion from file to file. Calls can be chained by passing one call's output name
// as the next one's input.
std::string qpropharl(const std::string& in, const std::string& out, const std::string& volfmt) {
  return "<elem><Name>QPROPHARL</Name><Param><version>1</version></Param><Prop><prop_in_file>" + in +
         "</prop_in_file><prop_out_file>" + out + "</prop_out_file><prop_out_volfmt>" + volfmt +
         "</prop_out_volfmt></Prop></elem>";
}

// Adds 1 * prop and -1 * prop. This cancels exactly in floating point whatever the numbers are, so
// a loose residual of 1e-8 is enough here and saves iterations.
TEST_F(Propagator, SumWithOppositeFactorsIsZeroAndSaysWhatItSums) {
  Gauge u;
  physics_test::randomGauge(u, 51, 0.5);
  storeGauge("u", u);
  Measured r(pointSource({0, 0, 0, 0}) + propagator("WILSON", 1000, "u", "1e-8") +
             qpropadd(1, "prop", -1, "prop", "sum"));
  ASSERT_EQ(r.count("/out/elem[3]/qpropadd/Input/NamedObject/propApB"), 1) << r.console;
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  // The chained elem() calls unwrap the nested result type down to a plain number.
  EXPECT_EQ(Fenn::norm2(map.getData<Fenn::LatticePropagator>("sum")).elem().elem().elem().elem(), 0.0);
  // Rules out the empty success in which the sum is zero because the propagator itself was.
  EXPECT_GT(Fenn::norm2(map.getData<Fenn::LatticePropagator>("prop")).elem().elem().elem().elem(), 0.0);
  Fenn::XMLReader record;
  map.get("sum").getRecordXML(record);
  // Still a propagator record to its readers, and marked as the sum.
  Tamrik::Propagator_t header;
  Tamrik::read(record, "/Propagator", header);
  EXPECT_EQ(header.prop_header.fermact.id, "WILSON");
  std::string b;
  Fenn::read(record, "/Propagator/QpropAdd/propB", b);
  EXPECT_EQ(b, "prop");
}

// Uses a random field, not a solved one, since the conversions must carry any content. No gauge
// field or solver is needed.
TEST_F(Propagator, RecordFileConversionsKeepTheCorrelatorAndBothXMLs) {
  Fenn::LatticePropagator q;
  physics_test::randomField(q, 61);
  const std::string dir = ::testing::TempDir();
  const std::string f0 = dir + "/qh0.lime", f1 = dir + "/qh1.lime", f2 = dir + "/qh2.lime";
  Fenn::XMLBufferWriter file_xml, record_xml;
  push(file_xml, "made_by");
  write(file_xml, "test", 1);
  pop(file_xml);
  push(record_xml, "Propagator");
  write(record_xml, "note", "random");
  pop(record_xml);
  // Writes the starting file that the first conversion reads.
  Tamrik::writeQprop(file_xml, record_xml, q, f0, Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
  // Goes from single file to multifile, back to single file, and lastly over the starting file f0.
  // Each step needs the output of the one before, so the order matters.
  Measured r(qpropharl(f0, f1, "MULTIFILE") + qpropharl(f1, f2, "SINGLEFILE") + qpropharl(f2, f0, "SINGLEFILE"));
  ASSERT_EQ(r.count("/out/elem[3]/qpropharl/Prop_correlator/prop_corr"), 1) << r.console;
  const auto c1 = reals(r.xml(), "/out/elem[1]/qpropharl/Prop_correlator/prop_corr");
  for (int k = 2; k <= 3; ++k) {
    const std::string at = "/out/elem[" + std::to_string(k) + "]/qpropharl/";
    // Compared exactly: the same bits summed in the same way must give the same numbers, whatever
    // the file layout in between.
    EXPECT_EQ(reals(r.xml(), at + "Prop_correlator/prop_corr"), c1);
    int test = 0;
    std::string note;
    Fenn::read(r.xml(), at + "Telvar_propagator/File_xml/made_by/test", test);
    Fenn::read(r.xml(), at + "Telvar_propagator/Record_xml/Propagator/note", note);
    EXPECT_EQ(test, 1);
    EXPECT_EQ(note, "random");
  }
  Fenn::XMLReader fx, rx;
  Fenn::LatticePropagator back;
  // By now f0 holds the result of the third conversion, so this compares the field after the whole
  // round with the one that went in.
  Tamrik::readQprop(fx, rx, back, f0, Fenn::FENN_SERIAL);
  EXPECT_EQ(physics_test::relDiff(back, q), 0.0);
  // Computes the correlator directly from the field in memory: the local norm summed over each
  // slice along direction 3. The small tolerance leaves room for rounding only.
  EXPECT_LT(maxRelDiff(c1, [&] {
              std::vector<double> v(8, 0.0);
              const auto s = Fenn::sumMulti(Fenn::localNorm2(q), Tamrik::SftMom(0, true, 3).sliceSet());
              for (int t = 0; t < 8; ++t) v[t] = s[t].elem().elem().elem().elem();
              return v;
            }()),
            1e-14);
}

TEST_F(Propagator, PeriodicStateKeepsThePlaquetteAndTheRecordNamesTheState) {
  Gauge u;
  physics_test::randomGauge(u, 71, 0.5);
  storeGauge("u", u);
  Measured r("<elem><Name>APPLY_FERM_STATE</Name><Param><version>1</version><FermState><Name>PERIODIC_FERM_STATE"
             "</Name></FermState></Param><NamedObject><gauge_id>u</gauge_id><output_id>sum</output_id>"
             "</NamedObject></elem>");
  const std::string at = "/out/elem[1]/apply_ferm_state/";
  ASSERT_EQ(r.count(at + "Link_observables"), 1) << r.console;
  double w0 = 0, w1 = 0;
  Fenn::read(r.xml(), at + "Observables/w_plaq", w0);
  Fenn::read(r.xml(), at + "Link_observables/w_plaq", w1);
  // Both values are read from one output, the first measured on the input field and the second on
  // the links of the state. Unchanged links give identical sums, so no tolerance is needed.
  EXPECT_EQ(w0, w1);
  int version = 0;
  Fenn::read(r.xml(), at + "Input/Param/version", version);
  EXPECT_EQ(version, 1);
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  // Stronger than the plaquette check: a sign on all time links of one slice would enter each
  // plaquette there twice and cancel, but it would show here.
  for (int mu = 0; mu < 4; ++mu) EXPECT_EQ(physics_test::relDiff(map.getData<Gauge>("sum")[mu], u[mu]), 0.0);
  Fenn::XMLReader record;
  map.get("sum").getRecordXML(record);
  EXPECT_EQ(record.count("/Config_info/FermState/Name"), 1);
}

// Takes one column out of the stored source, solves for it alone, and compares with the same
// column of the full solve.
TEST_F(Propagator, OneColumnSolveEqualsThatColumnOfTheWholePropagator) {
  Gauge u;
  physics_test::randomGauge(u, 81, 0.5);
  storeGauge("u", u);
  {
    // The first run ends with this scope, but the source and the propagator it made stay in the
    // map for the steps below.
    Measured r(pointSource({1, 0, 2, 4}) + propagator("WILSON"));
    ASSERT_EQ(r.count("/out/elem[2]/propagator/Prop_correlator"), 1) << r.console;
  }
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  const int c = 2, s = 1;
  map.create<Fenn::LatticeFermion>("ferm_src");
  // The same c and s select the source column here and the solution column further down. If they
  // differed, the comparison would be between unrelated columns.
  Tamrik::PropToFerm(map.getData<Fenn::LatticePropagator>("src"), map.getData<Fenn::LatticeFermion>("ferm_src"), c,
                     s);
  // The extracted column is a new object without headers. It gets those of the full source, whose
  // PropSource and Config_info are looked for in the solved record at the end.
  Fenn::XMLReader file_xml, record_xml;
  map.get("src").getFileXML(file_xml);
  map.get("src").getRecordXML(record_xml);
  map.get("ferm_src").setFileXML(file_xml);
  map.get("ferm_src").setRecordXML(record_xml);
  // Turns the element for the full solve into the one for a single column by text replacement, so
  // action and solver settings stay identical. The lengths 10, 14 and 13 are the lengths of the
  // strings searched for. If propagator() changes its wording, find returns npos and replace
  // throws.
  std::string elem = propagator("WILSON");
  elem.replace(elem.find("PROPAGATOR"), 10, "PROPAGATOR_FERM");
  elem.replace(elem.find("<source_id>src"), 14, "<source_id>ferm_src");
  // "prop" still holds the full propagator needed for the comparison, so the column goes to "sum",
  // an id that TearDown erases.
  elem.replace(elem.find("<prop_id>prop"), 13, "<prop_id>sum");
  Measured r(elem);
  ASSERT_EQ(r.count("/out/elem[1]/propagator/Prop_correlator"), 1) << r.console;
  Fenn::LatticeFermion column;
  Tamrik::PropToFerm(map.getData<Fenn::LatticePropagator>("prop"), column, c, s);
  // Two separate solves to 1e-13 agree closely but not bit by bit.
  EXPECT_LT(physics_test::relDiff(map.getData<Fenn::LatticeFermion>("sum"), column), 1e-10);
  int ncg = 0;
  Fenn::read(r.xml(), "/out/elem[1]/propagator/Relaxation_Iterations/ncg_had", ncg);
  EXPECT_GT(ncg, 0);
  EXPECT_LT(ncg, 1000);
  Fenn::XMLReader stored;
  map.get("sum").getRecordXML(stored);
  // The solve and the state first, then the source record's own children.
  EXPECT_EQ(stored.count("/Propagator/*[1][self::ForwardProp]"), 1);
  // The position is tested first and the name second, so this counts 1 only if StateInfo is the
  // second child, not merely present somewhere.
  EXPECT_EQ(stored.count("/Propagator/*[2][self::StateInfo]"), 1);
  EXPECT_EQ(stored.count("/Propagator/PropSource"), 1);
  EXPECT_EQ(stored.count("/Propagator/Config_info"), 1);
}

// Needs no lattice and no fixture, since it touches only the factory and the key list.
TEST(PropagatorRegistration, EveryKeyInItsOrderIsTakenAndASecondCallReturnsTrue) {
  Tamrik::InlineAggregateEnv::registerAll();
  EXPECT_TRUE(Tamrik::InlineHadronAggregateEnv::registerAll());
  // Every hadron measurement, in registration order; MULTI_PROPAGATOR (after
  // PROPAGATOR_FERM) joins when it is built.
  const std::vector<std::string> want{
      "APPLY_FERM_STATE", "MAKE_SOURCE", "PROPAGATOR", "MAKE_SOURCE_FERM", "PROPAGATOR_FERM", "SEQSOURCE",
      "SEQPROP_TEST", "HADRON_SPECTRUM", "MESON_SPECTRUM", "STAG_TO_WILS", "SINK_SMEAR", "QQQ", "QQBAR",
      "BUILDING_BLOCKS", "NOISY_BUILDING_BLOCKS", "BAR3PTFN", "NPR_VERTEX", "MRES", "QPROPHARL", "QPROPADD", "QQQ_NUCNUC",
      "STATIC_LIGHT_SPECTRUM", "STOCH_MESON", "STOCH_BARYON"};
  // Comparing whole vectors checks length, order and spelling at once. A new measurement has to be
  // entered in the list above at its place in the registration order.
  EXPECT_EQ(Tamrik::InlineHadronAggregateEnv::keys(), want);
  auto& factory = Tamrik::TheInlineMeasurementFactory::Instance();
  for (const std::string& key : want) {
    // A key is taken when a second registration under it is refused.
    EXPECT_FALSE(factory.registerObject(key, nullptr)) << key;
  }
}

// The child lands inside the root whatever the root's form; the record's
// own content and its prologue stay as they were.
TEST(AppendToRoot, EveryWellFormedRootTakesTheChild) {
  const std::string child = "<QpropAdd><propB>b</propB></QpropAdd>";
  // Pairs of record and expected text. The awkward ones put a > or /> inside quotes, or a closing
  // root tag inside a comment or CDATA, where a plain text search would stop too early. In x='1/>'
  // the quoted characters stay, and only the slash that really closes the root goes, with the
  // blanks before it kept.
  const struct {
    const char* record;
    const char* want;
  } cases[] = {
      {"<Propagator><a>1</a></Propagator>", "<Propagator><a>1</a><QpropAdd><propB>b</propB></QpropAdd></Propagator>"},
      {"<Propagator/>", "<Propagator><QpropAdd><propB>b</propB></QpropAdd></Propagator>"},
      {"<Propagator x='1/>'  />", "<Propagator x='1/>'  ><QpropAdd><propB>b</propB></QpropAdd></Propagator>"},
      {"<?xml version=\"1.0\"?>\n<!-- made </here> --><r/>\n",
       "<?xml version=\"1.0\"?>\n<!-- made </here> --><r><QpropAdd><propB>b</propB></QpropAdd></r>\n"},
      {"<r><r/><s><![CDATA[</r>]]></s></r><!-- </r> -->",
       "<r><r/><s><![CDATA[</r>]]></s><QpropAdd><propB>b</propB></QpropAdd></r><!-- </r> -->"},
      {"<r a=\">\"><b c='/'>x</b ></r >", "<r a=\">\"><b c='/'>x</b ><QpropAdd><propB>b</propB></QpropAdd></r >"},
      // A node other than the primary one holds no record text.
      {"", "<QpropAdd><propB>b</propB></QpropAdd>"},
  };
  for (const auto& c : cases) {
    // The whole text is compared, so a lost blank, newline or prologue fails too.
    EXPECT_EQ(Tamrik::PropMeas::appendToRoot(c.record, child), c.want) << c.record;
  }
}

// A gauge field whose record is an empty root: the stored state's record
// still has that root, with the state under it.
TEST_F(Propagator, StateOfAFieldWithAnEmptyRecordKeepsTheRoot) {
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  // TearDown does not know these two ids, so they are cleared here in case an earlier run of the
  // test left them, and erased again at the end.
  for (const char* id : {"u_empty", "u_state"})
    if (map.contains(id)) map.erase(id);
  map.create<Gauge>("u_empty");
  map.getData<Gauge>("u_empty") = unitGauge();
  // Both headers are bare roots without children. The state's record is expected to grow from the
  // second one, which is why unit_gauge is the root searched for below.
  setXML(map.get("u_empty"), "<gauge/>", "<unit_gauge/>");
  Measured r("<elem><Name>APPLY_FERM_STATE</Name><Param><version>1</version><FermState><Name>PERIODIC_FERM_STATE"
             "</Name></FermState></Param><NamedObject><gauge_id>u_empty</gauge_id><output_id>u_state</output_id>"
             "</NamedObject></elem>");
  Fenn::XMLReader record;
  map.get("u_state").getRecordXML(record);
  EXPECT_EQ(record.count("/unit_gauge/FermState/Name"), 1) << r.console;
  map.erase("u_empty");
  map.erase("u_state");
}

} // namespace
