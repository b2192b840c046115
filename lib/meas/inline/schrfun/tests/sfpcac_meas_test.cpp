// SCHROEDINGER_FUNCTIONAL_PCAC through the measurement factory: the output
// frame, the parameter echo, the frequency, the separate XML file, and the
// same numbers on every node count as on one node.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fenn/xml_scalars.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "physics_fixture.h"
#include "run_list.h"
#include "sfpcac_input.h"

using namespace sfpcac_test;
using namespace physics_test;

namespace {

// Keeps the finished document as text and parses it afresh for every query, so no reader state
// carries over from one count or get to the next.
struct Output {
  std::string text;
  int count(const std::string& path) {
    std::istringstream is(text);
    Fenn::XMLReader xml(is);
    return xml.count(path);
  }
  template <class T>
  T get(const std::string& path) {
    std::istringstream is(text);
    Fenn::XMLReader xml(is);
    T v;
    Fenn::read(xml, path, v);
    return v;
  }
};

// The enclosing out element gives the document a single root, which is why the paths in the tests
// begin with /out/elem.
Output run(const Input& in) {
  Fenn::XMLBufferWriter out;
  push(out, "out");
  glue_test::runMeasurements(element(in), out);
  pop(out);
  return Output{out.printCurrentContext()};
}

class SFpcacMeasurement : public ::testing::Test {
protected:
  // The named-object map is a singleton that outlives a test, so a field left under u by an
  // earlier test is erased before the next one stores its own.
  void SetUp() override {
    useLattice({4, 4, 4, 8});
    Tamrik::InlineAggregateEnv::registerAll();
    Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
    if (map.contains("u")) map.erase("u");
  }
};

TEST_F(SFpcacMeasurement, WritesTheFrameAndTheKernelGroups) {
  storeGauge("u", unitGauge());
  Output r = run(Input{});
  const std::string top = "/out/elem/SFpcac/";
  EXPECT_EQ(r.get<int>(top + "update_no"), 0);
  for (const char* g : {"ProgramInfo", "Input", "Config_info", "Observables", "sfpcac"})
    EXPECT_EQ(r.count(top + g), 1) << g;
  EXPECT_EQ(r.get<int>(top + "Output_version/out_version"), 1);
  // The echo: Param, SFpcac and NamedObject only.
  EXPECT_EQ(r.count(top + "Input/*"), 3);
  EXPECT_EQ(r.get<int>(top + "Input/SFpcac/x0"), 5);
  EXPECT_EQ(r.get<std::string>(top + "Input/NamedObject/gauge_id"), "u");
  // One elem for each wall: direction -1 comes first, then direction 1.
  EXPECT_EQ(r.count(top + "sfpcac/PCAC_measurements/elem"), 2);
  EXPECT_EQ(r.count(top + "sfpcac/ZV_measurements"), 1);
  EXPECT_EQ(r.count(top + "sfpcac/ZA_measurements"), 1);
  // With three colours and four spins there are 12 solves for each of the two walls and 12 for
  // each of the four Z_A insertions: 24 + 48 = 72. A sum above 72 means that the solves took more
  // than one iteration on average.
  EXPECT_GT(r.get<int>(top + "sfpcac/Relaxation_Iterations/ncg_had"), 72);
}

// Only the parsing is exercised. The measurement is created but not run, so no gauge field has to
// be stored first.
TEST_F(SFpcacMeasurement, FrequencyDefaultsToOne) {
  for (const std::string& f : {std::string(""), std::string("5")}) {
    Input in;
    in.frequency = f;
    std::istringstream is("<InlineMeasurements>" + element(in) + "</InlineMeasurements>");
    Fenn::XMLReader xml(is);
    Fenn::multi1d<Tamrik::Handle<Tamrik::AbsInlineMeasurement>> meas;
    read(xml, "/InlineMeasurements", meas);
    ASSERT_EQ(meas.size(), 1);
    EXPECT_EQ(meas[0]->getFrequency(), f.empty() ? 1ul : 5ul);
  }
}

TEST_F(SFpcacMeasurement, SeparateFileHoldsTheResults) {
  storeGauge("u", unitGauge());
  Input in;
  in.za = false;
  // The node count is part of the file name, so runs on different node counts write separate
  // files.
  in.xml_file = std::string(SFPCAC_VALUES_DIR) + "/sfpcac_np" + std::to_string(Fenn::Layout::numNodes()) + ".xml";
  Output r = run(in);
  EXPECT_EQ(r.count("/out/elem/SFpcac/*"), 2);
  EXPECT_EQ(r.get<std::string>("/out/elem/SFpcac/xml_file"), in.xml_file);
  Fenn::XMLReader f(in.xml_file);
  EXPECT_EQ(f.count("/SFpcac/sfpcac/PCAC_measurements/elem"), 2);
  EXPECT_EQ(f.count("/SFpcac/sfpcac/ZV_measurements"), 1);
  // Turning za off drops only the Z_A group; the Z_V group counted above does not depend on it.
  EXPECT_EQ(f.count("/SFpcac/sfpcac/ZA_measurements"), 0);
}

// Every number of a run on a random field; the one-node run keeps them and
// the others compare.
TEST_F(SFpcacMeasurement, SameNumbersOnEveryNodeCount) {
  Gauge u;
  randomGauge(u, 777, 0.4);
  storeGauge("u", u);
  Output r = run(Input{});
  const std::string top = "/out/elem/SFpcac/sfpcac/";
  std::vector<double> all;
  // Appends one array slice by slice. The order of the add calls fixes the order of the numbers in
  // the values file, so changing it makes an existing file useless for comparison.
  auto add = [&](const std::string& path) {
    Fenn::multi1d<Fenn::Real> v = r.get<Fenn::multi1d<Fenn::Real>>(path);
    for (int t = 0; t < v.size(); ++t) all.push_back(v[t].elem().elem().elem().elem());
  };
  // XPath positions start at 1: elem[1] is direction -1 and elem[2] is direction 1.
  for (int k = 1; k <= 2; ++k) {
    add(top + "PCAC_measurements/elem[" + std::to_string(k) + "]/pseudo_prop");
    add(top + "PCAC_measurements/elem[" + std::to_string(k) + "]/axial_prop");
  }
  add(top + "ZV_measurements/vector_corr");
  for (const char* k : {"f_1", "f_AA", "f_AP_PA", "f_PP", "fd_AA", "fd_AP_PA", "fd_PP"})
    all.push_back(r.get<Fenn::Real>(top + "ZA_measurements/" + k).elem().elem().elem().elem());
  // Five arrays of 8 slices, two from each direction and vector_corr, plus the seven Z_A scalars
  // make 47 numbers. The lattice extent of 8 from SetUp enters here.
  ASSERT_EQ(all.size(), 5u * 8 + 7);

  const std::string file = std::string(SFPCAC_VALUES_DIR) + "/sfpcac_values_np1.txt";
  // The one-node run has to come first: it writes the reference and returns without comparing
  // anything.
  if (Fenn::Layout::numNodes() == 1) {
    std::ofstream out(file);
    // Seventeen significant digits bring a double back unchanged when it is read again.
    out.precision(17);
    for (double v : all) out << v << "\n";
    ASSERT_TRUE(out.good());
    return;
  }
  std::ifstream in(file);
  ASSERT_TRUE(in.good()) << "the one-node run writes " << file;
  double worst = 0;
  for (double v : all) {
    double w = 0;
    in >> w;
    // The error is absolute for small values and relative for large ones: a difference of 1e-11 at
    // w = 99 counts as 1e-13.
    worst = std::fmax(worst, std::fabs(v - w) / (1 + std::fabs(w)));
  }
  // A file with too few numbers leaves the stream failed and is caught here. The newline after the
  // last number keeps a complete file from reaching its end during the final read.
  ASSERT_TRUE(in.good());
  EXPECT_LT(worst, 1e-12);
}

} // namespace
