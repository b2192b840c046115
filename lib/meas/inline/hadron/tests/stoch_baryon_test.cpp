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

// One seed per noise. The records must show them again as seed_l, seed_m and seed_r, in this
// order.
constexpr int seeds[3] = {11, 23, 37};
constexpr int Ns[3] = {4, 3, 2};
constexpr int mom2_max = 1;
constexpr double weight = 3;
// The rows are in the order of the file, which is not lexicographic: 2 1 0 comes before 2 0 1. A
// row's position fixes where its data begin, so rows must not be rearranged.
constexpr int orderings[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}};

std::string workDir() { return std::string(STOCH_WORK_DIR) + "/baryon_np" + std::to_string(Fenn::Layout::numNodes()); }
// Must name the same file that workDir() plus /ops.lime gives on one node, as the comparison
// across node counts reads it there.
std::string oneNodeFile() { return std::string(STOCH_WORK_DIR) + "/baryon_np1/ops.lime"; }

class StochBaryon : public ::testing::Test {
protected:
  // Runs once for the whole suite. Operators are registered, the gauge field stored and the piece
  // files written before the measurement runs, since it uses all of them. The tests then share its
  // output text and records.
  static void SetUpTestSuite() {
    physics_test::useLattice({4, 4, 4, 4});
    Tamrik::InlineAggregateEnv::registerAll();
    registerTestBaryon();
    storeGauge(7);
    // Static, so that the pointer kept in quarks stays valid after this function returns.
    static Quark q[3];
    q[0].pieces = bySlice(seeds[0], Ns[0], 100);
    q[1].pieces = bySlice(seeds[1], Ns[1], 200);
    q[2].pieces = bySliceSpinSite(seeds[2], Ns[2], 300);
    for (int i = 0; i < 3; ++i) {
      q[i].files = writePieces(q[i].pieces, workDir(), "q" + std::to_string(i));
      // The noise needs the same seed and N as the pieces, because source values are checked
      // against what the measurement builds from those files.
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
  // Only the second component depends on the record: its factor is -2 * 3 = -6 for the source and
  // 3 for the sink, so exchanged records would not pass.
  const double w = source ? -2 * weight : weight;
  // Each solution is built once per piece and reused, since every piece appears in many triples
  // and in all six orderings.
  std::vector<std::vector<Fenn::LatticeFermion>> soln(3);
  for (int i = 0; i < 3; ++i)
    for (const auto& p : q[i].pieces) soln[i].push_back(solution(p));
  auto field = [&](int quark, int j, int site) { return source ? q[quark].source(j, site) : at(soln[quark][j], site); };
  std::vector<C> v;
  // This loop nest is the order of the data in the file: ordering, three dilution indices,
  // component, momentum and time, with time running fastest.
  for (const auto& o : orderings) {
    // The extents are permuted with the quarks. Ordering 2 0 1 runs over 12, 4 and 4 pieces, and
    // the product stays 192.
    const int na = q[o[0]].pieces.size(), nb = q[o[1]].pieces.size(), nc = q[o[2]].pieces.size();
    for (int j = 0; j < na; ++j)
      for (int k = 0; k < nb; ++k)
        for (int l = 0; l < nc; ++l)
          for (int m = 0; m < 2; ++m) {
            const auto table = hadron_test::project(phases, [&](int i) {
              // a, b and c are the slots of the operator, not quark numbers; the ordering decides
              // which quark fills each.
              const Spinor a = field(o[0], j, i), b = field(o[1], k, i), c = field(o[2], l, i);
              C sum = 0;
              for (int s = 0; s < 4; ++s)
                for (int col = 0; col < 3; ++col) {
                  // Component 0 uses only a and b, and component 1 only c and a. Between them they
                  // depend on all three slots, so a wrong permutation or loop order changes the
                  // values.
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
  // The source record comes first in the file, which is why index 0 means the source in all these
  // tests.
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
    // 6 orderings times 192 triples, 2 components, 7 momenta and 4 slices make 64512 values, and
    // the header adds 4.
    const std::size_t N = 6 * 4 * 4 * 12 * 2 * M * T + 4;
    ASSERT_EQ(v.size(), N);
    // The header packs two counts into each complex number: 6 orderings, then the dilution counts
    // with the 12 between the two 4s, then 2 components, 7 momenta and 4 slices.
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
    // The four header numbers go first, so that entry 0 is the first projected value, as in
    // expected().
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

// NUCLEON through the factory: four components per triple, each the
// projection of the operator applied to the same pieces directly (its own
// values are its own tests' business; here the loops and the layout).
TEST_F(StochBaryon, NucleonRecordsHoldTheOperatorOnEachTriple) {
  // The same parameters go into the measurement's input and into the operator created directly
  // below, so both apply the same smearing settings.
  const std::string nucleon = "<version>2</version><SourceQuarkSmearing><wvf_kind>NONE</wvf_kind></"
                              "SourceQuarkSmearing><SinkQuarkSmearing><wvf_kind>NONE</wvf_kind></"
                              "SinkQuarkSmearing><LinkSmearing><LinkSmearingType>NONE</LinkSmearingType></"
                              "LinkSmearing>";
  const Quark* q = quarks;
  const std::string file = workDir() + "/ops_nucleon.lime";
  run(baryonElement({q[0].files, q[1].files, q[2].files}, file, 0, "NUCLEON", 2, nucleon));
  const auto data = ofType(readContainer(file), "telvar-binary-data");
  ASSERT_EQ(data.size(), 2u);

  std::istringstream is("<BaryonOperator>" + nucleon + "</BaryonOperator>");
  Fenn::XMLReader r(is);
  const Gauge& u = Tamrik::TheNamedObjectMap::Instance().getData<Gauge>("g");
  Tamrik::Handle<Tamrik::BaryonOperator<Fenn::LatticeFermion>> op(
      Tamrik::TheBaryonOperatorFactory::Instance().createObject("NUCLEON", r, std::string("/BaryonOperator"), u));
  Tamrik::SftMom phases(0, false, 3);
  const int T = 4, C4 = 4, P = 4 * 4 * 12;
  for (int rec = 0; rec < 2; ++rec) {
    SCOPED_TRACE(rec == 0 ? "source" : "sink");
    const std::vector<C> v = complexes(data[rec].data);
    // Only zero momentum is kept, so the size is 6 * 192 * 4 * 4 + 4 = 18436.
    ASSERT_EQ(v.size(), std::size_t(6 * P * C4 * T + 4));
    EXPECT_EQ(v[2], C(4, C4));
    EXPECT_EQ(v[3], C(1, T));
    double largest = 0;
    for (int g = 0; g < 6; ++g) {
      const int* o = orderings[g];
      const int nb = q[o[1]].pieces.size(), nc = q[o[2]].pieces.size();
      // The last triple of the ordering: every index at its end.
      const int j = q[o[0]].pieces.size() - 1, k = nb - 1, l = nc - 1;
      // The operator acts on whole lattice fields, so source pieces, known site by site, are first
      // copied into one. The sink record takes the solution instead.
      auto field = [&](int quark, int piece) {
        Fenn::LatticeFermion f;
        if (rec == 1) return solution(q[quark].pieces[piece]);
        f = Fenn::zero;
        for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
          const Spinor s = q[quark].source(piece, i);
          // A site is 24 doubles with spin slowest, then colour, then real and imaginary part:
          // spin 2, colour 1 sits at 14 and 15.
          double* w = reinterpret_cast<double*>(&f.elem(i));
          for (int a = 0; a < 4; ++a)
            for (int c = 0; c < 3; ++c) {
              w[(a * 3 + c) * 2] = s[a][c].real();
              w[(a * 3 + c) * 2 + 1] = s[a][c].imag();
            }
        }
        return f;
      };
      const Fenn::multi1d<Fenn::LatticeComplex> comps = (*op)(
          field(o[0], j), field(o[1], k), field(o[2], l), rec == 0 ? Tamrik::MINUS : Tamrik::PLUS);
      ASSERT_EQ(comps.size(), C4);
      for (int m = 0; m < C4; ++m) {
        const auto table = hadron_test::project(phases, [&](int i) {
          const double* w = reinterpret_cast<const double*>(&comps[m].elem(i));
          return C(w[0], w[1]);
        });
        // Skips the header, then whole orderings, then triples and components. For ordering 0 the
        // last triple is (3 * 4 + 3) * 12 + 11 = 191, so component 0 starts at 4 + 191 * 4 * 4 =
        // 3060. There is no momentum factor, since there is only one.
        const std::size_t base = 4 + std::size_t(g) * P * C4 * T + (std::size_t((j * nb + k) * nc + l) * C4 + m) * T;
        std::vector<C> got(v.begin() + base, v.begin() + base + T);
        EXPECT_LT(hadron_test::relDiff(got, table[0]), 1e-12) << "ordering " << g << " component " << m;
        for (const C& z : table[0]) largest = std::max(largest, std::abs(z));
      }
    }
    // Without this, an operator that gave zero everywhere could agree with an all-zero file.
    EXPECT_GT(largest, 0.0);
  }
}

TEST_F(StochBaryon, SameValuesOnAnyNodeCount) {
  if (Fenn::Layout::numNodes() == 1) GTEST_SKIP() << "the one-node run is the reference";
  // Needs the file of an earlier one-node run under the same work directory.
  expectSameRecords(records, readContainer(oneNodeFile()));
}

} // namespace
