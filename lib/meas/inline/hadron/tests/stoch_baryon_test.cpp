// STOCH_BARYON with a test-only baryon operator on complete dilution sets
// of three noises (dilution counts 4, 4 and 12): the operator file, read
// back by a reader that knows only the container's byte layout, holds two
// records with the counts and orderings the record layout gives; every
// value equals the explicit projection of the operator's components built
// here from the pieces (sources with MINUS, solutions with PLUS); and the
// file on 2 or 4 nodes has the values of the one-node run.

#include "hadron_oracle.h"
#include "stoch_support.h"

#include "meas/inline/inline_aggregate.h"
#include "util/ft/sftmom.h"

#include "fenn/layout.h"

#include <gtest/gtest.h>

using namespace stoch_test;

namespace {

constexpr int seeds[3] = {11, 23, 37};
constexpr int Ns[3] = {4, 3, 2};
constexpr int mom2_max = 1;
constexpr double weight = 3;
constexpr int orderings[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}};

std::string workDir() { return std::string(STOCH_WORK_DIR) + "/baryon_np" + std::to_string(Fenn::Layout::numNodes()); }
std::string oneNodeFile() { return std::string(STOCH_WORK_DIR) + "/baryon_np1/ops.lime"; }

class StochBaryon : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    physics_test::useLattice({4, 4, 4, 4});
    Tamrik::InlineAggregateEnv::registerAll();
    registerTestBaryon();
    storeGauge(7);
    static Quark q[3];
    q[0].pieces = bySlice(seeds[0], Ns[0], 100);
    q[1].pieces = bySlice(seeds[1], Ns[1], 200);
    q[2].pieces = bySliceSpinSite(seeds[2], Ns[2], 300);
    for (int i = 0; i < 3; ++i) {
      q[i].files = writePieces(q[i].pieces, workDir(), "q" + std::to_string(i));
      q[i].eta = noise(seeds[i], Ns[i]);
    }
    quarks = q;
    out = run(baryonElement({q[0].files, q[1].files, q[2].files}, workDir() + "/ops.lime", mom2_max));
    records = readContainer(workDir() + "/ops.lime");
  }
  static Quark* quarks;
  static std::string out;
  static std::vector<Record> records;
};
Quark* StochBaryon::quarks = nullptr;
std::string StochBaryon::out;
std::vector<Record> StochBaryon::records;

// The values of one record, insertion by insertion in its own dilution
// extents: the test operator's two components, projected over the lattice.
std::vector<C> expected(const Quark* q, bool source, const Tamrik::SftMom& phases) {
  const hadron_test::M4 g5 = hadron_test::G(15);
  const double w = source ? -2 * weight : weight;
  std::vector<std::vector<Fenn::LatticeFermion>> soln(3);
  for (int i = 0; i < 3; ++i)
    for (const auto& p : q[i].pieces) soln[i].push_back(solution(p));
  auto field = [&](int quark, int j, int site) { return source ? q[quark].source(j, site) : at(soln[quark][j], site); };
  std::vector<C> v;
  for (const auto& o : orderings) {
    const int na = q[o[0]].pieces.size(), nb = q[o[1]].pieces.size(), nc = q[o[2]].pieces.size();
    for (int j = 0; j < na; ++j)
      for (int k = 0; k < nb; ++k)
        for (int l = 0; l < nc; ++l)
          for (int m = 0; m < 2; ++m) {
            const auto table = hadron_test::project(phases, [&](int i) {
              const Spinor a = field(o[0], j, i), b = field(o[1], k, i), c = field(o[2], l, i);
              C sum = 0;
              for (int s = 0; s < 4; ++s)
                for (int col = 0; col < 3; ++col) {
                  if (m == 0) sum += std::conj(a[s][col]) * b[s][col];
                  else
                    for (int t = 0; t < 4; ++t) sum += w * std::conj(c[s][col]) * g5.e[s][t] * a[t][col];
                }
              return sum;
            });
            for (const auto& row : table)
              for (const C& z : row) v.push_back(z);
          }
  }
  return v;
}

TEST_F(StochBaryon, FileHoldsTwoRecordsWithTheirCountsAndOrderings) {
  const auto file_xml = ofType(records, "telvar-file-xml");
  ASSERT_EQ(file_xml.size(), 1u);
  EXPECT_EQ(readText(file_xml[0], "/baryon_operator/BaryonOperator/BaryonOperatorType"), "TEST_BARYON");
  EXPECT_EQ(readText(file_xml[0], "/baryon_operator/Config_info/Made/by"), "test");
  const auto xml = ofType(records, "telvar-record-xml");
  const auto data = ofType(records, "telvar-binary-data");
  ASSERT_EQ(xml.size(), 2u);
  ASSERT_EQ(data.size(), 2u);
  Tamrik::SftMom phases(mom2_max, false, 3);
  const std::size_t M = phases.numMomenta(), T = 4;
  ASSERT_EQ(M, 7u);
  const char* roots[2] = {"/SourceBaryonOperator", "/SinkBaryonOperator"};
  for (int r = 0; r < 2; ++r) {
    const std::string root = roots[r];
    EXPECT_EQ(readInt(xml[r], root + "/version"), 1);
    EXPECT_EQ(readInt(xml[r], root + "/mom2_max"), mom2_max);
    EXPECT_EQ(readInt(xml[r], root + "/j_decay"), 3);
    EXPECT_EQ(readInt(xml[r], root + "/seed_l/Seed/elem[1]"), seeds[0]);
    EXPECT_EQ(readInt(xml[r], root + "/seed_m/Seed/elem[1]"), seeds[1]);
    EXPECT_EQ(readInt(xml[r], root + "/seed_r/Seed/elem[1]"), seeds[2]);
    for (int i = 0; i < 6; ++i) {
      const std::string want = std::to_string(orderings[i][0]) + " " + std::to_string(orderings[i][1]) + " " +
                               std::to_string(orderings[i][2]);
      EXPECT_EQ(readText(xml[r], root + "/perms/elem[" + std::to_string(i + 1) + "]"), want);
    }
    const std::vector<C> v = complexes(data[r].data);
    const std::size_t N = 6 * 4 * 4 * 12 * 2 * M * T + 4;
    ASSERT_EQ(v.size(), N);
    EXPECT_EQ(v[0], C(6, 0));
    EXPECT_EQ(v[1], C(4, 12));
    EXPECT_EQ(v[2], C(4, 2));
    EXPECT_EQ(v[3], C(double(M), double(T)));
  }
}

TEST_F(StochBaryon, ValuesAreTheOperatorOnEveryTripleOfPieces) {
  Tamrik::SftMom phases(mom2_max, false, 3);
  const auto data = ofType(records, "telvar-binary-data");
  ASSERT_EQ(data.size(), 2u);
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r == 0 ? "source" : "sink");
    std::vector<C> v = complexes(data[r].data);
    v.erase(v.begin(), v.begin() + 4);
    const std::vector<C> want = expected(quarks, r == 0, phases);
    ASSERT_EQ(v.size(), want.size());
    EXPECT_LT(hadron_test::relDiff(v, want), 1e-12);
  }
}

TEST_F(StochBaryon, OutputBlockHoldsEmptyResults) {
  std::istringstream is(out);
  Fenn::XMLReader xml(is);
  for (const char* tag : {"Norms", "OperatorA", "OperatorB"}) {
    EXPECT_EQ(xml.count(std::string("/out/stoch_baryon/") + tag), 1) << tag;
    EXPECT_EQ(xml.count(std::string("/out/stoch_baryon/") + tag + "/*"), 0) << tag;
  }
  int version = 0;
  Fenn::read(xml, "/out/stoch_baryon/Input/Param/version", version);
  EXPECT_EQ(version, 1);
}

TEST_F(StochBaryon, SameValuesOnAnyNodeCount) {
  if (Fenn::Layout::numNodes() == 1) GTEST_SKIP() << "the one-node run is the reference";
  const auto mine = ofType(records, "telvar-binary-data");
  const auto ref = ofType(readContainer(oneNodeFile()), "telvar-binary-data");
  ASSERT_EQ(ref.size(), 2u);
  ASSERT_EQ(mine.size(), 2u);
  for (int r = 0; r < 2; ++r) {
    ASSERT_EQ(mine[r].data.size(), ref[r].data.size());
    EXPECT_LT(hadron_test::relDiff(complexes(mine[r].data), complexes(ref[r].data)), 1e-13);
  }
}

} // namespace
