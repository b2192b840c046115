// BAR3PTFN, BUILDING_BLOCKS, NOISY_BUILDING_BLOCKS and NPR_VERTEX through
// the measurement factory. The form-factor file is parsed here from its
// byte layout and its local currents are compared with traces summed site
// by site from the stored fields; the same currents agree with the
// building-block diagnostic of the same propagators; the vertex records
// are compared with sums of B Gamma F from the fields, and tr(g5 V_g5) with
// the propagator's time-slice norms. Every file written on 2 or 4 ranks
// equals the one-rank file byte for byte.

#include "threept_meas_common.h"

#include "../../../hadron/tests/hadron_oracle.h"

#include "meas/inline/hadron/inline_bar3ptfn_w.h"
#include "meas/inline/hadron/link_meas_common.h"
#include "meas/inline/inline_aggregate.h"

#include "fenn/fennfile.h"
#include "fenn/layout.h"
#include "fenn/xml_scalars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

using namespace threept_meas;
using hadron_test::C;
using hadron_test::M12;

namespace {

namespace fs = std::filesystem;

// Must equal the fourth extent given to useLattice, since buffer sizes and the wrapping of time
// slices are computed from it.
const int T = 8;

// One directory per number of ranks, so that runs of different size do not overwrite each other
// and the one-rank files stay available for comparison.
std::string dirFor(int nodes) {
  return std::string(THREEPT_DIR) + "/np" + std::to_string(nodes);
}
std::string myDir() {
  return dirFor(Fenn::Layout::numNodes());
}

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they index or compare.
std::vector<unsigned char> bytesOf(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string textOf(const std::string& path) {
  const std::vector<unsigned char> b = bytesOf(path);
  return std::string(b.begin(), b.end());
}

// Big-endian reader over the bytes of a file.
struct Bytes {
  std::vector<unsigned char> b;
  std::size_t at = 0;
  // Once set it stays set. The parsing loops test it, so a damaged count ends at the first missing
  // byte instead of looping on zeros.
  bool short_read = false;
  // With fewer than four bytes left it returns 0 and does not advance.
  std::uint32_t u32() {
    if (at + 4 > b.size()) {
      short_read = true;
      return 0;
    }
    // The bytes 00 00 00 0B give 11. Each byte is widened before its shift, because a plain
    // unsigned char would become a signed int and a high bit moved up by 24 would not fit.
    std::uint32_t v = (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
                      std::uint32_t(b[at + 3]);
    at += 4;
    return v;
  }
  // Brings back negative numbers: FF FF FF FF reads as -1, as in the sink momentum 1 0 -1.
  int i32() { return static_cast<int>(u32()); }
  double f64() {
    // The high word comes first in the file, and the two initializers run from left to right. The
    // words 3FF00000 and 00000000 combine to the bits of 1.0, which memcpy then moves into the
    // double unchanged.
    const std::uint64_t hi = u32(), lo = u32();
    const std::uint64_t w = (hi << 32) | lo;
    double d;
    std::memcpy(&d, &w, 8);
    return d;
  }
  std::string line() {
    std::string s;
    while (at < b.size() && b[at] != '\n') s += static_cast<char>(b[at++]);
    // The newline is consumed but not returned, which leaves the position at the next binary
    // field. Text that runs to the end of the file without one counts as a short read.
    if (at < b.size()) ++at;
    else short_read = true;
    return s;
  }
};

// The current lists have one value per time slice; nonlocal is empty for the gammas that carry no
// such current.
struct MomRecord {
  int magic;
  std::vector<int> mom;
  std::vector<C> local, nonlocal;
};
// Members stand in the order in which parseBar3pt reads them. The outer index of records runs
// parallel to gamma_values.
struct SeqEntryFile {
  std::string type;
  int t_source, t_sink;
  std::vector<int> sink_mom;
  int gamma_insertion, version, G;
  std::vector<int> gamma_values;
  std::vector<std::vector<MomRecord>> records;  // [gamma][momentum]
};
struct Bar3ptFile {
  int out_version, mom2_max, j_decay;
  std::vector<int> size;
  int meas_version;
  std::vector<SeqEntryFile> entries;
  bool complete;
};

// A count followed by that many integers: the lattice size is stored as 4, 4, 4, 4, 8, the first
// being the count. A zero or negative count gives an empty list.
std::vector<int> intList(Bytes& r) {
  const int n = r.i32();
  std::vector<int> v;
  for (int i = 0; i < n && !r.short_read; ++i) v.push_back(r.i32());
  return v;
}
std::vector<C> complexList(Bytes& r) {
  const int n = r.i32();
  std::vector<C> v;
  for (int i = 0; i < n && !r.short_read; ++i) {
    // Two statements fix the order, real part first; as arguments of one call the two reads could
    // happen in either order.
    const double re = r.f64();
    const double im = r.f64();
    v.emplace_back(re, im);
  }
  return v;
}

// The file has no tags or offsets, so the order of these reads is the layout itself. One field
// added, dropped or swapped shifts everything after it, which then shows up as wrong values or as
// an incomplete file.
Bar3ptFile parseBar3pt(const std::string& path) {
  Bytes r{bytesOf(path)};
  Bar3ptFile f;
  f.out_version = r.i32();
  f.mom2_max = r.i32();
  f.j_decay = r.i32();
  f.size = intList(r);
  f.meas_version = r.i32();
  const int n = r.i32();
  for (int i = 0; i < n && !r.short_read; ++i) {
    SeqEntryFile e;
    e.type = r.line();
    e.t_source = r.i32();
    e.t_sink = r.i32();
    e.sink_mom = intList(r);
    e.gamma_insertion = r.i32();
    e.version = r.i32();
    e.G = r.i32();
    for (int g = 0; g < e.G && !r.short_read; ++g) {
      e.gamma_values.push_back(r.i32());
      const int M = r.i32();
      std::vector<MomRecord> recs;
      for (int m = 0; m < M && !r.short_read; ++m) {
        MomRecord rec;
        rec.magic = r.i32();
        rec.mom = intList(r);
        rec.local = complexList(r);
        rec.nonlocal = complexList(r);
        recs.push_back(rec);
      }
      e.records.push_back(recs);
    }
    f.entries.push_back(e);
  }
  // Bytes left over count against the file as much as missing ones, so a layout that grew a field
  // at the end is noticed too.
  f.complete = !r.short_read && r.at == r.b.size();
  return f;
}

// The propagators the runs read, rebuilt site by site from their seeds.
M12 forwardAt(const physics_test::Coord& x) { return hadron_test::randomPropAt(forward_seed, x); }
M12 seqAt(const physics_test::Coord& x) { return hadron_test::randomPropAt(seq_seed, x); }

const double two_pi = 6.283185307179586;

// sum over the sites of slice t of exp(i p.(x - x0)) tr[(g5 S g5)^dag Gamma(n) F Gamma(gi)], all n, slices t.
std::vector<std::vector<C>> localOracle(const std::vector<int>& p, const physics_test::Coord& x0, int gi) {
  // Gamma number 15 is g5 in this numbering.
  const M12 g5 = hadron_test::spin(hadron_test::G(15));
  const M12 Gi = hadron_test::spin(hadron_test::G(gi));
  // Room for 16 gammas, 8 slices and two parts, 256 doubles in all. Gamma n at slice t sits at 2 *
  // (n * T + t), so n = 1 and t = 3 use entries 22 and 23. The flat array lets one global sum
  // cover everything.
  std::vector<double> buf(16 * T * 2, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const physics_test::Coord x = physics_test::coordOf(i);
    const M12 A = g5 * seqAt(x) * g5;
    const M12 FG = forwardAt(x) * Gi;
    double a = 0;
    // The divisor 4 is the extent of all three space directions. For p = (1,0,0) and a site one
    // step from x0 in the first direction, the angle is pi/2 and the phase is i.
    for (int j = 0; j < 3; ++j) a += two_pi * p[j] * (x[j] - x0[j]) / 4.0;
    const C ph(std::cos(a), std::sin(a));
    for (int n = 0; n < 16; ++n) {
      const C v = ph * (A.dag() * hadron_test::spin(hadron_test::G(n)) * FG).trace();
      buf[2 * (n * T + x[3])] += v.real();
      buf[2 * (n * T + x[3]) + 1] += v.imag();
    }
  }
  // Each rank has added its own sites only; after this sum all ranks hold the full result and can
  // make the same comparisons.
  EXPECT_EQ(Sorv_sum_double_array(buf.data(), buf.size()), SORV_SUCCESS);
  std::vector<std::vector<C>> r(16, std::vector<C>(T));
  for (int n = 0; n < 16; ++n)
    for (int t = 0; t < T; ++t) r[n][t] = C(buf[2 * (n * T + t)], buf[2 * (n * T + t) + 1]);
  return r;
}

// Parses the whole output again for each value. Integers are read as doubles too, and the small
// ones compared here are exact.
double readD(const std::string& out, const std::string& path) {
  std::istringstream is(out);
  Fenn::XMLReader xml(is);
  double v = 0;
  Fenn::read(xml, path, v);
  return v;
}

void makeDir(const std::string& dir) {
  if (Fenn::Layout::primaryNode()) fs::create_directories(dir);
  // Every rank has to call this function, because the sum completes only when all take part; it
  // keeps the others from writing before the directory exists.
  double one = 1;
  Sorv_sum_double_array(&one, 1);
}

bool readB(const std::string& out, const std::string& path) {
  std::istringstream is(out);
  Fenn::XMLReader xml(is);
  // Starts as true so that a check for false passes only if the read really stored false.
  bool v = true;
  Fenn::read(xml, path, v);
  return v;
}

// The fields are stored once for the whole suite and found by id, so the tests share them and must
// not replace them.
class ThreePt : public ::testing::Test {
protected:
  // A separate void function, so that its fatal assertions can return while the test body keeps
  // the try block around the call.
  void nprNoLinks();
  static void SetUpTestSuite() {
    physics_test::useLattice({4, 4, 4, 8});
    Tamrik::InlineAggregateEnv::registerAll();
    storeGauge(7);
    // Both forward propagators hold the same random field and t_source 2; they differ in the space
    // part of the source position, which enters the momentum phases.
    storeForward("f1", "1 2 3 2", 2);
    storeForward("f0", "0 0 0 2", 2);
    storeSeqProp("s5", "NUCL_U_UNPOL", 5, "0 0 0");
    storeSeqProp("s6", "NUCL_D_POL", 6, "1 0 -1");
    storeNoise("noise");
    if (Fenn::Layout::primaryNode()) {
      // Some tests compare a full directory listing, so files left by an earlier run would make
      // them fail.
      fs::remove_all(myDir());
      fs::create_directories(myDir());
    }
    // A global sum orders every node after the directory's creation.
    double one = 1;
    Sorv_sum_double_array(&one, 1);
  }
};

TEST(FileNamePattern, PlaceholdersOnlyAndLastDirectionFirst) {
  Fenn::multi1d<int> q(3);
  // With the last direction written first, q[2] = -2 becomes -2, then +0, then +1: %c takes the
  // sign, with plus for zero, and %d the magnitude.
  q[0] = 1, q[1] = 0, q[2] = -2;
  EXPECT_EQ(Tamrik::LinkMeas::fileName("bb_q%c%d%c%d%c%d.dat", q), "bb_q-2+0+1.dat");
  // Any other % is text: nothing more is read.
  EXPECT_EQ(Tamrik::LinkMeas::fileName("%s%n%x_%c%d%c%d%c%d%", q), "%s%n%x_-2+0+1%");
  // In turn: no placeholder, a %d before its sign, two pairs only, a sign left over after three
  // pairs, and a number left over after them.
  for (const char* bad : {"plain", "x%d%c%d%c%d%c", "%c%d%c%d", "%c%d%c%d%c%d%c", "%c%d%c%d%c%d%d"}) {
    EXPECT_THROW(Tamrik::LinkMeas::checkFileNamePattern(bad), std::string) << bad;
  }
}

// Uses two sequential propagators with different sinks, momenta and insertions, so a value taken
// from the wrong entry shows up.
TEST_F(ThreePt, Bar3ptfnFileLayoutAndLocalCurrents) {
  const std::string file = myDir() + "/bar3pt.dat";
  const std::string out =
      run(bar3ptfn("<version>7</version><j_decay>3</j_decay><mom2_max>1</mom2_max>", "f1",
                   {{"s5", 15}, {"s6", 7}}, file));
  // The echo reads back as it was given.
  EXPECT_EQ(readD(out, "/out/bar3ptfn/Input/Param/version"), 7);
  EXPECT_EQ(readD(out, "/out/bar3ptfn/Input/Param/j_decay"), 3);

  const Bar3ptFile f = parseBar3pt(file);
  // Everything below indexes into the parsed lists, so a damaged file has to stop the test here.
  ASSERT_TRUE(f.complete);
  EXPECT_EQ(f.out_version, 11);
  EXPECT_EQ(f.mom2_max, 1);
  EXPECT_EQ(f.j_decay, 3);
  EXPECT_EQ(f.size, (std::vector<int>{4, 4, 4, 8}));
  EXPECT_EQ(f.meas_version, 4);
  ASSERT_EQ(f.entries.size(), 2u);
  const char* types[] = {"NUCL_U_UNPOL", "NUCL_D_POL"};
  // These arrays follow the order of the entries in the input: index 0 is s5 with insertion 15,
  // index 1 is s6 with insertion 7.
  const int gis[] = {15, 7}, sinks[] = {5, 6};
  const std::vector<int> sink_moms[] = {{0, 0, 0}, {1, 0, -1}};
  const physics_test::Coord x0{1, 2, 3, 2};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const SeqEntryFile& e = f.entries[i];
    EXPECT_EQ(e.type, types[i]);
    EXPECT_EQ(e.t_source, 2);
    EXPECT_EQ(e.t_sink, sinks[i]);
    EXPECT_EQ(e.sink_mom, sink_moms[i]);
    EXPECT_EQ(e.gamma_insertion, gis[i]);
    EXPECT_EQ(e.version, Tamrik::formFacSetVersion);
    ASSERT_EQ(e.G, 16);
    // Seven distinct momenta, each within p^2 of 1 after the shift, can only be zero and the six
    // unit steps, so the count and the bound together fix the whole set.
    std::set<std::vector<int>> moms;
    for (int g = 0; g < 16; ++g) {
      EXPECT_EQ(e.gamma_values[g], g);
      // Seven momenta with p^2 <= 1, each moved by the sink momentum.
      ASSERT_EQ(e.records[g].size(), 7u);
      // These are the gamma numbers with an odd count of bits set, 1, 2, 4 and 8 with one bit and
      // 7, 11, 13 and 14 with three; they carry a nonlocal current.
      const bool split = g == 1 || g == 2 || g == 4 || g == 7 || g == 8 || g == 11 || g == 13 || g == 14;
      for (const MomRecord& r : e.records[g]) {
        EXPECT_EQ(r.magic, 20301);
        ASSERT_EQ(r.mom.size(), 3u);
        ASSERT_EQ(r.local.size(), std::size_t(T));
        EXPECT_EQ(r.nonlocal.size(), split ? std::size_t(T) : 0u);
        if (g == 0) {
          int p2 = 0;
          // Takes the sink momentum off again before the bound is checked: for the sink momentum 1
          // 0 -1, a stored 2 0 -1 leaves 1 0 0 with p^2 = 1.
          for (int j = 0; j < 3; ++j) p2 += (r.mom[j] - sink_moms[i][j]) * (r.mom[j] - sink_moms[i][j]);
          EXPECT_LE(p2, 1);
          moms.insert(r.mom);
        }
      }
    }
    EXPECT_EQ(moms.size(), 7u);
    for (std::size_t m = 0; m < e.records[0].size(); ++m) {
      // The momentum is taken from gamma 0 and used for all 16, so this also requires the same
      // momentum order under each gamma.
      const auto want = localOracle(e.records[0][m].mom, x0, gis[i]);
      for (int g = 0; g < 16; ++g) {
        for (int k = 0; k < T; ++k) {
          // The file counts slices from the source at t = 2, while the oracle uses lattice time: k
          // = 0 is slice 2, and k = 6 wraps round to slice 0.
          const C w = want[g][(k + 2) % T];
          const C got = e.records[g][m].local[k];
          // The 1 in the bound makes it absolute for values near zero, where a purely relative one
          // would fail on rounding.
          EXPECT_LT(std::abs(got - w), 1e-10 * (1 + std::abs(w))) << "g " << g << " m " << m << " k " << k;
        }
      }
    }
  }
}

// The local currents at zero sink momentum equal the building-block
// diagnostic of the same sequential propagator and insertion, slice k of
// the current being time slice k + t_source.
TEST_F(ThreePt, Bar3ptfnMatchesBuildingBlockDiagnostic) {
  const std::string file = myDir() + "/bar3pt_diag.dat";
  // With mom2_max 0 and no sink momentum the phase is 1 at each site, so the two measurements sum
  // the same terms. The insertion 7 has to match the one in the building-block entry below.
  run(bar3ptfn("<version>6</version><mom2_max>0</mom2_max>", "f0", {{"s5", 7}}, file));
  const Bar3ptFile f = parseBar3pt(file);
  ASSERT_TRUE(f.complete);
  // The version 6 input gives no j_decay, yet the file still has to carry the time direction.
  EXPECT_EQ(f.j_decay, 3);
  ASSERT_EQ(f.entries.size(), 1u);
  const std::string out = run(buildingBlocks(
      "<version>5</version><use_sink_offset>false</use_sink_offset><canonical>false</canonical><time_reverse>false</"
      "time_reverse><translate>false</translate><links_max>0</links_max><mom2_max>0</mom2_max>",
      myDir() + "/diag_report.txt", "f0",
      bbEntry("s5", "G5_B_G5", 7, "U", myDir() + "/diag_q%c%d%c%d%c%d.dat")));
  for (const int G : {0, 8, 15}) {
    SCOPED_TRACE(G);
    ASSERT_EQ(f.entries[0].records[G].size(), 1u);
    const MomRecord& r = f.entries[0].records[G][0];
    for (int k = 0; k < T; ++k) {
      // XPath counts from 1 and the diagnostic is in lattice time, so k = 0 reads elem[3] and k =
      // 6 reads elem[1].
      const std::string p = "/out/ExampleBuildingBlocks/SequentialSource/elem[1]/DiagnosticTest/formFactor_G" +
                            std::to_string(G) + "/elem[" + std::to_string((k + 2) % T + 1) + "]/";
      const C bb(readD(out, p + "re"), readD(out, p + "im"));
      EXPECT_LT(std::abs(r.local[k] - bb), 1e-12 * (1 + std::abs(bb))) << k;
    }
  }
}

TEST_F(ThreePt, BuildingBlocksOneFilePerCanonicalMomentum) {
  // A directory of its own, so that the listing below contains this test's files and nothing else.
  const std::string dir = myDir() + "/bb";
  makeDir(dir);
  const std::string report = dir + "/report.txt";
  const std::string out = run(buildingBlocks(
      "<version>5</version><use_sink_offset>false</use_sink_offset><canonical>true</canonical><time_reverse>false</"
      "time_reverse><translate>false</translate><links_max>1</links_max><mom2_max>2</mom2_max>",
      report, "f0", bbEntry("s5", "B", 7, "D", dir + "/bb_q%c%d%c%d%c%d.dat")));
  // One class each of (0,0,0), (1,0,0), (1,1,0), its representative with
  // the magnitudes in non-increasing order.
  const std::set<std::string> want = {"bb_q+0+0+0.dat", "bb_q+0+0+1.dat", "bb_q+0+1+1.dat", "report.txt"};
  // Comparing whole sets catches an extra file as well as a missing one.
  std::set<std::string> got;
  for (const auto& entry : fs::directory_iterator(dir)) got.insert(entry.path().filename().string());
  EXPECT_EQ(got, want);
  for (const char* name : {"bb_q+0+0+0.dat", "bb_q+0+0+1.dat", "bb_q+0+1+1.dat"}) {
    const std::vector<unsigned char> b = bytesOf(dir + "/" + name);
    ASSERT_GE(b.size(), 104u);
    // The footer is addressed from the end, because the data before it varies in length. Within
    // its 104 bytes, two-byte big-endian numbers hold the flavor at offset 0 and the gamma
    // insertion at 68, and the source name starts at offset 4.
    const std::size_t foot = b.size() - 104;
    EXPECT_EQ((b[foot] << 8) | b[foot + 1], 1) << "flavor code of D";
    // The string is built up to the first zero byte, so the name has to be zero-terminated in the
    // file.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[foot + 4])), "NUCL_U_UNPOL");
    EXPECT_EQ((b[foot + 68] << 8) | b[foot + 69], 7) << "gamma insertion";
    EXPECT_EQ((b[b.size() - 2] << 8) | b[b.size() - 1], 3);
  }
  const std::string text = textOf(report);
  // Matching the very end of the report shows that the run went through to its last step and wrote
  // nothing after it.
  const std::string tail = "finished calculating building blocks for loop = 0\n\nFINISHED\n\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_NE(text.find("  Maximum Number of Links             = 1\n"), std::string::npos);
  // The echo is a version-5 input that reads back.
  EXPECT_EQ(readD(out, "/out/ExampleBuildingBlocks/Input/Param/version"), 5);
  EXPECT_EQ(readD(out, "/out/ExampleBuildingBlocks/Input/Param/links_max"), 1);
}

// Version 1 reads links_max and mom2_max only: the other keys keep their
// defaults, so every momentum gets its own file.
TEST_F(ThreePt, BuildingBlocksVersionOneIgnoresLaterKeys) {
  const std::string dir = myDir() + "/bb1";
  makeDir(dir);
  const std::string out = run(buildingBlocks(
      "<version>1</version><use_sink_offset>true</use_sink_offset><canonical>true</canonical><links_max>0</"
      "links_max><mom2_max>1</mom2_max>",
      dir + "/report.txt", "f1", bbEntry("s6", "G5_B", 3, "T", dir + "/v1_%c%d%c%d%c%d")));
  std::set<std::string> got;
  for (const auto& entry : fs::directory_iterator(dir)) got.insert(entry.path().filename().string());
  // Zero and the six unit steps, seven files: with canonical ignored, a momentum and its negative
  // stay apart. The last direction is written first, so v1_+0+0-1 belongs to q = (-1,0,0).
  const std::set<std::string> want = {"v1_+0+0+0", "v1_+0+0+1", "v1_+0+0-1", "v1_+0+1+0", "v1_+0-1+0",
                                      "v1_+1+0+0", "v1_-1+0+0", "report.txt"};
  EXPECT_EQ(got, want);
  EXPECT_FALSE(readB(out, "/out/ExampleBuildingBlocks/Input/Param/canonical"));
  EXPECT_FALSE(readB(out, "/out/ExampleBuildingBlocks/Input/Param/use_sink_offset"));
  const std::vector<unsigned char> b = bytesOf(dir + "/v1_+0+0+0");
  ASSERT_GE(b.size(), 104u);
  EXPECT_EQ((b[b.size() - 104] << 8) | b[b.size() - 103], 5) << "flavor code of T";
}

TEST_F(ThreePt, NoisyBuildingBlocksOneRun) {
  const std::string dir = myDir() + "/noisy";
  makeDir(dir);
  run(noisyBlocks("<version>3</version><canonical>false</canonical><links_max>0</links_max><mom2_max>0</mom2_max>",
                  dir + "/report.txt", "f1", "noise", 15, dir + "/nb%c%d%c%d%c%d"));
  std::set<std::string> got;
  for (const auto& entry : fs::directory_iterator(dir)) got.insert(entry.path().filename().string());
  EXPECT_EQ(got, (std::set<std::string>{"nb+0+0+0", "report.txt"}));
  const std::string text = textOf(dir + "/report.txt");
  // Unlike the BUILDING_BLOCKS report, this closing line carries no loop number.
  const std::string tail = "finished calculating building blocks\n\nFINISHED\n\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ThreePt, NprVertexNoLinks) {
  // The library code throws std::string, whose text gtest does not print by itself; catching it
  // here puts the reason into the failure message.
  try {
    nprNoLinks();
  } catch (const std::string& e) {
    FAIL() << e;
  }
}

void ThreePt::nprNoLinks() {
  const std::string file = myDir() + "/npr.lime";
  const std::string out = run(nprVertex("<version>1</version><links_max>0</links_max>", "f1", file));
  {
    // Without a FermState group the default state is used and echoed.
    std::istringstream is(out);
    Fenn::XMLReader xml(is);
    std::string state;
    Fenn::read(xml, "/out/NprVertex/Input/Param/FermState/Name", state);
    EXPECT_EQ(state, "PERIODIC_FERM_STATE");
  }
  // The propagator's norm summed over all time slices, kept for the trace check on gamma 15 at the
  // end.
  double corr_sum = 0;
  {
    std::istringstream is(out);
    Fenn::XMLReader xml(is);
    Fenn::multi1d<double> check;
    Fenn::read(xml, "/out/NprVertex/ForwardProp/PropCheck", check);
    ASSERT_EQ(check.size(), T);
    for (int t = 0; t < T; ++t) corr_sum += check[t];
  }

  // V_n = sum_x g5 F(x)^dag g5 Gamma(n) F(x), from the stored field's seed.
  const M12 g5 = hadron_test::spin(hadron_test::G(15));
  // Each gamma takes 12 * 12 complex numbers, 288 doubles. Element a, b of gamma n starts at n *
  // 288 + 2 * (12 * a + b), so n = 1, a = 0, b = 1 is entry 290.
  std::vector<double> buf(16 * 288, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const M12 F = forwardAt(physics_test::coordOf(i));
    const M12 B = g5 * F.dag() * g5;
    for (int n = 0; n < 16; ++n) {
      const M12 V = B * hadron_test::spin(hadron_test::G(n)) * F;
      for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b) {
          buf[n * 288 + 2 * (12 * a + b)] += V.e[a][b].real();
          buf[n * 288 + 2 * (12 * a + b) + 1] += V.e[a][b].imag();
        }
    }
  }
  ASSERT_EQ(Sorv_sum_double_array(buf.data(), buf.size()), SORV_SUCCESS);

  Fenn::XMLReader file_xml;
  Fenn::FennFileReader rd(file_xml, file, Fenn::FENN_SERIAL);
  int file_links = -1;
  Fenn::read(file_xml, "/NprVertex/Param/links_max", file_links);
  EXPECT_EQ(file_links, 0);
  // Records are read one after the other, so the loop index is also the expected gamma number;
  // reading has to follow the order of writing.
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    Fenn::XMLReader rec;
    Fenn::multi1d<Fenn::Propagator> v(1);
    rd.read(rec, v);
    // Starting at -1 keeps a value that was not read from passing as gamma 0.
    int gamma = -1;
    Fenn::read(rec, "/Vertex/gamma", gamma);
    EXPECT_EQ(gamma, n);
    Fenn::multi1d<int> dirs;
    Fenn::read(rec, "/Vertex/linkDirs", dirs);
    EXPECT_EQ(dirs.size(), 0);
    const M12 V = hadron_test::get(v[0].elem());
    // The bound follows the largest element of the matrix, since single elements can be small
    // through cancellation while their rounding error is not.
    double scale = 0;
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b) scale = std::max(scale, std::abs(V.e[a][b]));
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b) {
        const C w(buf[n * 288 + 2 * (12 * a + b)], buf[n * 288 + 2 * (12 * a + b) + 1]);
        EXPECT_LT(std::abs(V.e[a][b] - w), 1e-12 * scale);
      }
    if (n == 15) {
      // tr(g5 V_g5) = sum_x tr(F^dag F), the propagator correlator summed over t.
      const C tr = (g5 * V).trace();
      EXPECT_NEAR(tr.real(), corr_sum, 1e-12 * corr_sum);
      EXPECT_LT(std::abs(tr.imag()), 1e-12 * corr_sum);
    }
  }
  rd.close();
}

// Runs after the others: each file of this run equals the one-rank file.
TEST_F(ThreePt, ZzSameFilesAsOneRank) {
  // The reference files come from a separate one-rank run, which must have finished first. This
  // test also needs the earlier ones of its own run, and it is defined last because gtest runs
  // tests in order of definition unless told to shuffle.
  if (Fenn::Layout::numNodes() == 1) GTEST_SKIP() << "the one-rank run writes the reference files";
  for (const char* name : {"bar3pt.dat", "bar3pt_diag.dat", "bb/bb_q+0+0+0.dat", "bb/bb_q+0+0+1.dat",
                           "bb/bb_q+0+1+1.dat", "noisy/nb+0+0+0", "diag_q+0+0+0.dat", "bb1/v1_+0+0+1", "bb1/v1_-1+0+0"}) {
    SCOPED_TRACE(name);
    const std::vector<unsigned char> ref = bytesOf(dirFor(1) + "/" + name);
    // A missing file reads as empty, and two missing files would compare equal without this check.
    ASSERT_FALSE(ref.empty());
    EXPECT_TRUE(bytesOf(myDir() + "/" + name) == ref);
  }
  // The vertex records carry their writing date, and the vertex sums are
  // global sums whose order follows the layout: the same records, the
  // same numbers to rounding.
  Fenn::XMLReader xml1, xmln;
  Fenn::FennFileReader r1(xml1, dirFor(1) + "/npr.lime", Fenn::FENN_SERIAL);
  Fenn::FennFileReader rn(xmln, myDir() + "/npr.lime", Fenn::FENN_SERIAL);
  for (int n = 0; n < 16; ++n) {
    Fenn::XMLReader rec1, recn;
    Fenn::multi1d<Fenn::Propagator> v1(1), vn(1);
    r1.read(rec1, v1);
    rn.read(recn, vn);
    // Different starting values, so that two failed reads cannot agree with each other.
    int g1 = -1, gn = -2;
    Fenn::read(rec1, "/Vertex/gamma", g1);
    Fenn::read(recn, "/Vertex/gamma", gn);
    EXPECT_EQ(g1, gn);
    const M12 a = hadron_test::get(v1[0].elem()), b = hadron_test::get(vn[0].elem());
    double scale = 0, diff = 0;
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) {
        scale = std::max(scale, std::abs(a.e[i][j]));
        diff = std::max(diff, std::abs(a.e[i][j] - b.e[i][j]));
      }
    // Compares the largest difference with the largest element, so one bound serves the whole
    // matrix.
    EXPECT_LE(diff, 1e-13 * scale) << n;
  }
  r1.close();
  rn.close();
}

} // namespace
