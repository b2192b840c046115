// STOCH_MESON on complete dilution sets of two noises: the operator file,
// read back by a reader that knows only the container's byte layout, holds
// two records with the counts the record layout gives; every value equals
// an explicit sum over the dilution pieces built here from the noise and
// the masks; the source operator vanishes off the source slice of its left
// dilution; the generator is left as it was; and the file read on 2 or 4
// nodes has the values of the one-node run.

#include "hadron_oracle.h"
#include "stoch_support.h"

#include "meas/inline/inline_aggregate.h"
#include "meas/sources/quark_source_sink.h"
#include "util/ft/sftmom.h"

#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/reduce.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace stoch_test;

namespace {

constexpr int seed0 = 11, seed1 = 23;
constexpr int N0 = 4, N1 = 3;
constexpr int mom2_max = 1;

std::string workDir() { return std::string(STOCH_WORK_DIR) + "/meson_np" + std::to_string(Fenn::Layout::numNodes()); }
std::string oneNodeFile() { return std::string(STOCH_WORK_DIR) + "/meson_np1/ops.lime"; }

class StochMeson : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    hadron_test::lattice();
    Tamrik::InlineAggregateEnv::registerAll();
    storeGauge(7);
    // Fields are made only once the lattice is laid out.
    static Quark quark0, quark1;
    quark0.pieces = bySlice(seed0, N0, 100);
    quark1.pieces = bySliceSpinSite(seed1, N1, 200);
    quark0.files = writePieces(quark0.pieces, workDir(), "q0");
    quark1.files = writePieces(quark1.pieces, workDir(), "q1");
    quark0.eta = noise(seed0, N0);
    quark1.eta = noise(seed1, N1);
    p0 = &quark0;
    p1 = &quark1;
    Fenn::Seed before, after;
    Fenn::RNG::savern(before);
    out = run(mesonElement({p0->files, p1->files}, workDir() + "/ops.lime", mom2_max));
    Fenn::RNG::savern(after);
    generator_kept = true;
    for (int i = 0; i < 4; ++i)
      generator_kept = generator_kept && before.elem().elem().elem(i).elem() == after.elem().elem().elem(i).elem();
    records = readContainer(workDir() + "/ops.lime");
  }
  static Quark *p0, *p1;
  static std::string out;
  static bool generator_kept;
  static std::vector<Record> records;
};
Quark *StochMeson::p0 = nullptr, *StochMeson::p1 = nullptr;
std::string StochMeson::out;
bool StochMeson::generator_kept = false;
std::vector<Record> StochMeson::records;

// The pieces of q as fields: their sources (built here from the noise and
// the masks) or their solutions, each smeared by the group when one is
// given.
std::vector<Fenn::LatticeFermion> fields(const Quark& q, bool sources, const std::string& group = "",
                                         const std::string& kind = "", const std::string& path = "") {
  std::vector<Fenn::LatticeFermion> v;
  for (std::size_t j = 0; j < q.pieces.size(); ++j) {
    Fenn::LatticeFermion f = solution(q.pieces[j]);
    if (sources) {
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const Spinor s = q.source(j, i);
        double* w = reinterpret_cast<double*>(&f.elem(i));
        for (int a = 0; a < 4; ++a)
          for (int c = 0; c < 3; ++c) {
            w[(a * 3 + c) * 2] = s[a][c].real();
            w[(a * 3 + c) * 2 + 1] = s[a][c].imag();
          }
      }
    }
    if (!group.empty()) {
      std::istringstream is(group);
      Fenn::XMLReader xml(is);
      const Gauge& u = Tamrik::TheNamedObjectMap::Instance().getData<Gauge>("g");
      Tamrik::Handle<Tamrik::QuarkSourceSink<Fenn::LatticeFermion>> smear(
          Tamrik::TheFermSourceSmearingFactory::Instance().createObject(kind, xml, path, u));
      (*smear)(f);
    }
    v.push_back(f);
  }
  return v;
}

// The expected values of one operator: left fields of ql (on the slices
// of its pieces), right fields, each value the sum over the left slice.
std::vector<C> expected(const Quark& ql, const std::vector<Fenn::LatticeFermion>& left,
                        const std::vector<Fenn::LatticeFermion>& right, const Tamrik::SftMom& phases) {
  std::vector<C> v;
  for (int g = 0; g < 16; ++g) {
    const hadron_test::M4 G = hadron_test::G(g);
    for (std::size_t j = 0; j < left.size(); ++j)
      for (std::size_t k = 0; k < right.size(); ++k) {
        const int t0 = ql.pieces[j].t;
        const auto table = hadron_test::project(phases, [&](int i) {
          if (physics_test::coordOf(i)[3] != t0) return C(0);
          const Spinor l = at(left[j], i), r = at(right[k], i);
          C sum = 0;
          for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
              for (int c = 0; c < 3; ++c) sum += std::conj(l[a][c]) * G.e[a][b] * r[b][c];
          return sum;
        });
        for (const auto& row : table)
          for (const C& z : row) v.push_back(z);
      }
  }
  return v;
}

TEST_F(StochMeson, RunsAndLeavesTheGenerator) {
  std::istringstream is(out);
  Fenn::XMLReader xml(is);
  for (const char* tag : {"Norms", "OperatorA", "OperatorB", "Observables", "Config_info", "Input"}) {
    EXPECT_EQ(xml.count(std::string("/out/stoch_meson/") + tag), 1) << tag;
  }
  for (const char* tag : {"Norms", "OperatorA", "OperatorB"}) {
    EXPECT_EQ(xml.count(std::string("/out/stoch_meson/") + tag + "/*"), 0) << tag;
  }
  EXPECT_TRUE(generator_kept);
}

TEST_F(StochMeson, FileHoldsTwoRecordsWithTheirCounts) {
  const auto file_xml = ofType(records, "telvar-file-xml");
  ASSERT_EQ(file_xml.size(), 1u);
  EXPECT_EQ(readText(file_xml[0], "/meson_operator/Config_info/Made/by"), "test");
  const auto xml = ofType(records, "telvar-record-xml");
  const auto data = ofType(records, "telvar-binary-data");
  ASSERT_EQ(xml.size(), 2u);
  ASSERT_EQ(data.size(), 2u);
  const char* roots[2] = {"/SourceMesonOperator", "/SinkMesonOperator"};
  const int seeds[2][2] = {{seed1, seed0}, {seed0, seed1}};
  const char* smearings[2] = {"/smearing_l/Source/SourceType", "/smearing_r/Sink/SinkType"};
  const char* kinds[2] = {"POINT_SOURCE", "POINT_SINK"};
  for (int r = 0; r < 2; ++r) {
    const std::string root = roots[r];
    EXPECT_EQ(readInt(xml[r], root + "/version"), 1);
    EXPECT_EQ(readInt(xml[r], root + "/mom2_max"), mom2_max);
    EXPECT_EQ(readInt(xml[r], root + "/j_decay"), 3);
    EXPECT_EQ(readInt(xml[r], root + "/seed_l/Seed/elem[1]"), seeds[r][0]);
    EXPECT_EQ(readInt(xml[r], root + "/seed_r/Seed/elem[1]"), seeds[r][1]);
    EXPECT_EQ(readInt(xml[r], root + "/seed_r/Seed/elem[4]"), 0);
    EXPECT_EQ(readText(xml[r], root + smearings[r]), kinds[r]);
  }

  Tamrik::SftMom phases(mom2_max, false, 3);
  const std::size_t M = phases.numMomenta(), T = 8;
  ASSERT_EQ(M, 7u);
  const std::size_t n0 = p0->pieces.size(), n1 = p1->pieces.size();
  // Source: left quark 1, right quark 0; sink the other way round.
  const std::size_t extents[2][2] = {{n1, n0}, {n0, n1}};
  for (int r = 0; r < 2; ++r) {
    const std::vector<C> v = complexes(data[r].data);
    const std::size_t N = 16 * extents[r][0] * extents[r][1] * M * T + 3;
    ASSERT_EQ(data[r].data.size(), 16 * N);
    ASSERT_EQ(v.size(), N);
    EXPECT_EQ(v[0], C(16, 0));
    EXPECT_EQ(v[1], C(double(extents[r][0]), double(extents[r][1])));
    EXPECT_EQ(v[2], C(double(M), double(T)));
  }
}

TEST_F(StochMeson, ValuesAreSumsOverTheDilutionPieces) {
  Tamrik::SftMom phases(mom2_max, false, 3);
  const auto data = ofType(records, "telvar-binary-data");
  ASSERT_EQ(data.size(), 2u);
  const Quark* sides[2][2] = {{p1, p0}, {p0, p1}};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r == 0 ? "source" : "sink");
    std::vector<C> v = complexes(data[r].data);
    v.erase(v.begin(), v.begin() + 3);
    const std::vector<C> want =
        expected(*sides[r][0], fields(*sides[r][0], true), fields(*sides[r][1], false), phases);
    ASSERT_EQ(v.size(), want.size());
    EXPECT_LT(hadron_test::relDiff(v, want), 1e-12);
  }
}

// Shell smearings: the source group smears both fields of the source
// operator, the sink group both of the sink operator.
TEST_F(StochMeson, SmearingsActOnBothFieldsOfTheirOperator) {
  const std::string wave = "<SmearingParam><wvf_kind>GAUGE_INV_GAUSSIAN</wvf_kind><wvf_param>1.5</wvf_param>"
                           "<wvfIntPar>2</wvfIntPar><no_smear_dir>3</no_smear_dir></SmearingParam>";
  const std::string source = "<Source><version>3</version><SourceType>SHELL_SOURCE</SourceType>" + wave +
                             "<j_decay>3</j_decay><quark_smear_lastP>true</quark_smear_lastP></Source>";
  const std::string sink = "<Sink><version>3</version><SinkType>SHELL_SINK</SinkType>" + wave +
                           "<j_decay>3</j_decay><quark_smear_firstP>true</quark_smear_firstP></Sink>";
  const std::string file = workDir() + "/ops_shell.lime";
  run(mesonElement({p0->files, p1->files}, file, 0, 1, source, sink));
  const auto data = ofType(readContainer(file), "telvar-binary-data");
  ASSERT_EQ(data.size(), 2u);
  Tamrik::SftMom phases(0, false, 3);
  const std::vector<C> want[2] = {
      expected(*p1, fields(*p1, true, source, "SHELL_SOURCE", "/Source"),
               fields(*p0, false, source, "SHELL_SOURCE", "/Source"), phases),
      expected(*p0, fields(*p0, true, sink, "SHELL_SINK", "/Sink"), fields(*p1, false, sink, "SHELL_SINK", "/Sink"),
               phases)};
  for (int r = 0; r < 2; ++r) {
    std::vector<C> v = complexes(data[r].data);
    v.erase(v.begin(), v.begin() + 3);
    ASSERT_EQ(v.size(), want[r].size());
    EXPECT_LT(hadron_test::relDiff(v, want[r]), 1e-12) << r;
    if (r == 0) {
      // The smearing is no identity here.
      EXPECT_GT(hadron_test::relDiff(v, expected(*p1, fields(*p1, true), fields(*p0, false), phases)), 1e-3);
    }
  }
}

// With xml_file the main output holds the tag with update_no and the
// name; the file holds the whole block.
TEST_F(StochMeson, OwnXMLFileTakesTheBlock) {
  const std::string name = workDir() + "/stoch_meson_out.xml";
  std::string elem = mesonElement({p0->files, p1->files}, workDir() + "/ops_xml.lime", 0);
  elem.replace(elem.rfind("</elem>"), 7, "<xml_file>" + name + "</xml_file></elem>");
  const std::string main_out = run(elem);
  std::istringstream is(main_out);
  Fenn::XMLReader xml(is);
  EXPECT_EQ(xml.count("/out/stoch_meson/*"), 2);
  std::string file;
  Fenn::read(xml, "/out/stoch_meson/xml_file", file);
  EXPECT_EQ(file, name);
  Fenn::XMLReader own(name);
  EXPECT_EQ(own.count("/stoch_meson/Norms"), 1);
  EXPECT_EQ(own.count("/stoch_meson/OperatorB"), 1);
}

TEST_F(StochMeson, SourceOperatorVanishesOffTheSourceSlice) {
  const auto data = ofType(records, "telvar-binary-data");
  ASSERT_EQ(data.size(), 2u);
  const std::vector<C> v = complexes(data[0].data);
  const int nl = p1->pieces.size(), nr = p0->pieces.size(), M = 7, T = 8;
  std::size_t n = 3, nonzero = 0;
  for (int g = 0; g < 16; ++g)
    for (int j = 0; j < nl; ++j)
      for (int k = 0; k < nr; ++k)
        for (int p = 0; p < M; ++p)
          for (int t = 0; t < T; ++t, ++n) {
            if (t != p1->pieces[j].t) {
              ASSERT_EQ(v[n], C(0)) << "g " << g << " j " << j << " k " << k << " t " << t;
            } else if (v[n] != C(0)) {
              ++nonzero;
            }
          }
  EXPECT_GT(nonzero, 0u);
}

TEST_F(StochMeson, SameValuesOnAnyNodeCount) {
  if (Fenn::Layout::numNodes() == 1) GTEST_SKIP() << "the one-node run is the reference";
  expectSameRecords(records, readContainer(oneNodeFile()));
}

} // namespace
