#pragma once
// The tests' own writer of the older file formats: every file is composed
// byte by byte from the layouts of the formats (never through the readers
// or writers under test), from a reference gauge field held globally in
// plain complex numbers (io_test::RefGauge) or from quark fields whose
// words depend only on a seed and the global site. Options spoil a file in
// one way each for the fatal paths. Everything here is local except
// putFile, which the primary node writes and every node waits for, and the
// scratch suite's set-up and tear-down.

#include "io_test_support.h"

#include "io/eigen_io.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace format_test {

// A test suite on the 4x4x4x8 lattice with a scratch directory of its own,
// named after Tag::name.
template <class Tag>
class ScratchSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    io_test::useLattice({4, 4, 4, 8});
    dir = new std::string(io_test::scratchDir(Tag::name));
  }
  static void TearDownTestSuite() {
    io_test::removeScratch(*dir);
    delete dir;
    dir = nullptr;
  }
  static std::string file(const std::string& name) { return *dir + "/" + name; }
  static inline std::string* dir = nullptr;
};

using io_test::cplx;
using io_test::Matrix3;
using io_test::RefGauge;
using Coord = std::array<int, 4>;

// Writes bytes to path on the primary node; every node returns after it.
void putFile(const std::string& path, const std::string& bytes);
// The bytes of a file, read on this process.
std::string getFile(const std::string& path);

// Global lexicographic index (direction 0 fastest) and its inverse.
long long lexIndex(const Coord& x, const std::vector<int>& L);
Coord lexCoord(long long n, const std::vector<int>& L);

// The Vosk site order of a box: checkerboard 0 (even coordinate sum), then
// 1; within each, h0 fastest over L0/2, then h1, h2, h3; the site is
// (2 h0 + (h1 + h2 + h3 + cb) mod 2, h1, h2, h3).
Coord voskOrder(long long k, const std::vector<int>& L);

// ---- MILC ----------------------------------------------------------------

struct MilcOptions {
  int float_size = 4;
  bool little_endian = false;
  int magic = 20103;
  int order = 0;
  int bad_dimension = -1;       // index of an nrow entry written one larger
  std::uint32_t sum29_flip = 0; // XOR-ed into the stored sum29
  long long truncate = 0;       // bytes cut from the end
  long long extra_sites = 0;    // whole sites of junk appended
  std::string stamp = "Fri Jan  1 00:00:00 2021";
};

struct MilcFacts {
  std::uint32_t sum29 = 0;
  std::uint32_t sum31 = 0;
};

std::string milcFile(const RefGauge& g, const MilcOptions& opt, MilcFacts* facts = nullptr);

// ---- KYU -----------------------------------------------------------------

std::string kyuFile(const RefGauge& g);

// ---- CPPACS --------------------------------------------------------------

struct CppacsOptions {
  bool little_endian = false;
  int magic = 19920410;
  std::string ns; // two characters at text positions 14-15 (default: L0)
  std::string nt; // two characters at text positions 17-18 (default: L3)
  long long truncate = 0;
  long long extra_sites = 0;
};

std::string cppacsFile(const RefGauge& g, const CppacsOptions& opt);

// ---- Vosk gauge ------------------------------------------------------------

// Header values, all distinct so that a field read into the wrong slot
// shows.
struct VoskValues {
  std::string date = "01 Jan 21 12:00:00 UTC";
  std::string banner = "test writer banner";
  int FermTypeP = 2, Nd = 4, Nc = 3, TotalCG = 1234, TotalTrj = 56, spec_acc = 3, NOver = 4,
      TotalTry = 77, TotalFail = 8, Npf = 9, RefMomTrj = 10, RefFnoiseTrj = 11;
  float BetaMC = 5.5f, BetaMD = 5.25f, dt = 0.01f, MesTrj = 7.5f, KappaMC = 0.125f,
        KappaMD = 0.1875f, MassMC = 0.05f, MassMD = 0.0625f, Nf = 2.0f, LamPl = 0.5f, LamMi = 0.25f,
        AlpLog = 1.5f, AlpExp = 2.5f, skip = 99.0f;
  std::array<int, 4> seed{11, 22, 33, 44};
  std::vector<int> nrow; // default: the field's extents
};

struct VoskOptions {
  int version = 7;
  std::optional<int> date_size;   // in place of the true one
  std::optional<int> banner_size; // in place of the true one
  long long truncate = 0;
  long long extra_sites = 0;
};

// The names of the 4-byte fields after cfg_version in one header version.
std::vector<std::string> voskFields(int version);

// The file of extents file_L (default: the field's); file site x holds the
// field's link at source(x) (default: x itself).
std::string voskGaugeFile(const RefGauge& g, const VoskValues& h, const VoskOptions& opt,
                          const std::vector<int>& file_L = {},
                          const std::function<Coord(Coord)>& source = nullptr);

// ---- Vosk propagator and fermion -----------------------------------------

// Word p of the propagator element q(s, s')(c, c') at global site n; p = 0
// real, 1 imaginary part.
double propWord(std::uint64_t seed, long long n, int s, int sp, int c, int cp, int p);
// Word p of spin s, colour c of the fermion at global site n.
double fermWord(std::uint64_t seed, long long n, int s, int c, int p);

std::string voskPropFile(std::uint64_t seed, double kappa, const std::vector<int>& L,
                         long long truncate = 0, long long extra_sites = 0);
std::string voskFermFile(std::uint64_t seed, const std::vector<int>& L, long long truncate = 0,
                         long long extra_sites = 0);

// ---- eigenvector sets ---------------------------------------------------------

// A header with every field set to a value of its own, for the set stem.
Tamrik::TamrikWilsonRitz_t eigenHeader(const std::string& stem, int neig);

} // namespace format_test
