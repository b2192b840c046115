// The quark source constructions and the source and sink smearings against
// oracles of their own: every site of a point, wall, partial-wall and
// momentum-volume source compared with the value its definition gives at
// that site's coordinates; the Z2 wall's values on and off its slice; the
// diluted Z(N) pieces summing to the undiluted noise; gauge covariance of
// the shell source under a random gauge transformation; the order of the
// sink steps; and the factories' keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fenn/components.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/reduce.h"
#include "init/handle.h"
#include "meas/sinks/pt_sink_smearing.h"
#include "meas/sinks/sh_sink_smearing.h"
#include "meas/sinks/sink_smearing_aggregate.h"
#include "meas/sources/dilutezn_source_const.h"
#include "meas/sources/mom_source_const.h"
#include "meas/sources/pt_source_const.h"
#include "meas/sources/pt_source_smearing.h"
#include "meas/sources/quark_source_sink.h"
#include "meas/sources/rndz2wall_source_const.h"
#include "meas/sources/sh_source_const.h"
#include "meas/sources/sh_source_smearing.h"
#include "meas/sources/source_const_aggregate.h"
#include "meas/sources/source_construction.h"
#include "meas/sources/source_fillers.h"
#include "meas/sources/source_smearing_aggregate.h"
#include "meas/sources/wall_source_const.h"
#include "physics_fixture.h"
#include "util/ferm/transf.h"

namespace {

using physics_test::C;
using physics_test::Coord;
using physics_test::coordOf;
using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
// The Z(N) comparison below asks for exact equality with zN_src, so 2 * pi has to be the same
// double as the library's twopi.
constexpr double pi = 3.14159265358979323846;

// Gives the whole suite one 4^3 x 8 lattice and filled factories. The coordinates, extents and
// norms written out in the tests assume this lattice, and build and smear find their classes by
// key, so the registrations have to come before the first test.
class Sources : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    physics_test::useLattice({4, 4, 4, 8});
    Tamrik::QuarkSourceConstructionEnv::registerAll();
    Tamrik::QuarkSourceSmearingEnv::registerAll();
    Tamrik::QuarkSinkSmearingEnv::registerAll();
  }
};

Gauge unitGauge() {
  Gauge u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  return u;
}

// Wraps the group in a Source element, reads the factory key out of that same text and runs the
// construction on u. T selects the factory as well as the result type, so a key known for one
// field type may be missing for another.
template <class T> T build(const std::string& group, const Gauge& u) {
  std::istringstream is("<Source>" + group + "</Source>");
  Fenn::XMLReader xml(is);
  std::string key;
  Fenn::read(xml, "/Source/SourceType", key);
  Tamrik::Handle<Tamrik::QuarkSourceConstruction<T>> c(
      Tamrik::QuarkSourceConstructionFactory<T>::Instance().createObject(key, xml, "/Source"));
  return (*c)(u);
}

template <class T>
void smear(T& field, const std::string& tag, const std::string& group, const Gauge& u) {
  // The tag, Source or Sink, supplies both the root element and the key's name: Sink leads to
  // /Sink/SinkType. The links are handed over at creation here, whereas build passes them when the
  // construction is called, and the field is changed in place.
  std::istringstream is("<" + tag + ">" + group + "</" + tag + ">");
  Fenn::XMLReader xml(is);
  std::string key;
  Fenn::read(xml, "/" + tag + "/" + tag + "Type", key);
  Tamrik::Handle<Tamrik::QuarkSourceSink<T>> s(
      Tamrik::QuarkSourceSinkFactory<T>::Instance().createObject(key, xml, "/" + tag, u));
  (*s)(field);
}

// Converts the library's complex type to the test's own C, so that std::abs and ordinary
// arithmetic work on it. The spin pair comes first, then the colour pair, row before column.
C entry(const Fenn::PropagatorSite& p, int s, int sp, int c, int cp) {
  const auto& z = p.elem(s, sp).elem(c, cp);
  return C(z.real(), z.imag());
}

// Largest |src - f(x) * unit| over every site and entry of a propagator
// source that should be f(x) times the unit spin-colour matrix.
template <class F> double unitTimes(const Fenn::LatticePropagator& src, F&& f) {
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const C v = f(coordOf(i));
    for (int s = 0; s < 4; ++s)
      for (int sp = 0; sp < 4; ++sp)
        for (int c = 0; c < 3; ++c)
          for (int cp = 0; cp < 3; ++cp) {
            // The off-diagonal entries are compared with zero too, so a stray entry in a wrong
            // spin or colour counts as an error.
            const C want = (s == sp && c == cp) ? v : C(0);
            worst = std::fmax(worst, std::abs(entry(src.elem(i), s, sp, c, cp) - want));
          }
  }
  // The maximum over nodes gives each rank the same number, and so the same verdict in the
  // expectation that uses it.
  return physics_test::maxOverNodes(worst);
}

// The point lies on the last slice of direction 3, at the upper edge of the permitted range. The
// shell source test uses the same record as its reference.
const std::string point_at_1237 =
    "<version>2</version><SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay>"
    "<t_srce>1 2 3 7</t_srce>";

TEST_F(Sources, PointWallAndPartialWallAreUnitMatricesWhereTheirDefinitionsSay) {
  const Gauge u = unitGauge();
  Gauge random;
  physics_test::randomGauge(random, 5);
  // The gauge field plays no part in these kinds.
  for (const Gauge* g : {&u, static_cast<const Gauge*>(&random)}) {
    // Zero is demanded exactly, because the entries of a point source are stored as 0 and 1 and no
    // rounding enters.
    EXPECT_EQ(unitTimes(build<Fenn::LatticePropagator>(point_at_1237, *g),
                        [](const Coord& x) {
                          return x == Coord{1, 2, 3, 7} ? C(1) : C(0);
                        }),
              0.0);
  }
  EXPECT_EQ(
      unitTimes(build<Fenn::LatticePropagator>(
                    "<version>1</version><SourceType>WALL_SOURCE</SourceType><j_decay>3</j_decay>"
                    "<t_source>5</t_source>",
                    u),
                [](const Coord& x) { return x[3] == 5 ? C(1) : C(0); }),
      0.0);
  // A wall across direction 1 shows that j_decay is honoured and that direction 3 is not built in.
  EXPECT_EQ(
      unitTimes(build<Fenn::LatticePropagator>(
                    "<version>1</version><SourceType>WALL_SOURCE</SourceType><j_decay>1</j_decay>"
                    "<t_source>2</t_source>",
                    u),
                [](const Coord& x) { return x[1] == 2 ? C(1) : C(0); }),
      0.0);
  // Pairs a list of fixed directions with the sites it should select.
  struct Partial {
    const char* dirs;
    bool (*on)(const Coord&);
  };
  // No entry selects the full volume, and entries in different directions intersect. Repeating an
  // entry changes nothing, while two different coordinates in one direction leave no site at all.
  const Partial partials[] = {
      {"", [](const Coord&) { return true; }},
      {"<elem><dir>3</dir><coord>0</coord></elem>", [](const Coord& x) { return x[3] == 0; }},
      {"<elem><dir>3</dir><coord>6</coord></elem><elem><dir>0</dir><coord>2</coord></elem>",
       [](const Coord& x) { return x[3] == 6 && x[0] == 2; }},
      {"<elem><dir>2</dir><coord>1</coord></elem><elem><dir>2</dir><coord>1</coord></elem>",
       [](const Coord& x) { return x[2] == 1; }},
      {"<elem><dir>2</dir><coord>1</coord></elem><elem><dir>2</dir><coord>0</coord></elem>",
       [](const Coord&) { return false; }},
  };
  for (const Partial& p : partials) {
    const auto src = build<Fenn::LatticePropagator>(
        "<version>1</version><SourceType>PARTIAL_WALL_SOURCE</SourceType>"
        "<FixedDirs>" +
            std::string(p.dirs) + "</FixedDirs>",
        random);
    EXPECT_EQ(unitTimes(src, [&](const Coord& x) { return p.on(x) ? C(1) : C(0); }), 0.0) << p.dirs;
  }
}

// The average of exp(+i p.x) over every spatial momentum with the same
// absolute components in any order and with any signs, times the cosine
// wave in time: the definition, evaluated at one site.
C momentumFactor(const int mom[4], int t_dir, const Coord& x) {
  const int L[4] = {4, 4, 4, 8};
  // Collects the three directions other than t_dir with the absolute values of their momentum
  // components; k advances only when a direction is taken.
  int dirs[3], q[3];
  for (int mu = 0, k = 0; mu < 4; ++mu)
    if (mu != t_dir) {
      dirs[k] = mu;
      q[k++] = std::abs(mom[mu]);
    }
  // The set drops repeats, so each distinct momentum has equal weight in the average. For
  // components 1, 0, 0 the loops produce 6 * 8 = 48 combinations but only 6 different vectors.
  std::set<std::array<int, 3>> equivalent;
  // Positions are permuted, not the components. They start in ascending order, which
  // next_permutation needs to reach all 6 arrangements, whatever the order or repeats in q.
  int perm[3] = {0, 1, 2};
  do {
    // Bit j of signs decides the sign of component j: signs = 5 negates components 0 and 2. A zero
    // component stays 0 under either sign and collapses in the set.
    for (int signs = 0; signs < 8; ++signs) {
      std::array<int, 3> k;
      for (int j = 0; j < 3; ++j)
        k[j] = q[perm[j]] * ((signs >> j) & 1 ? -1 : 1);
      equivalent.insert(k);
    }
  } while (std::next_permutation(perm, perm + 3));
  C sum = 0;
  for (const auto& k : equivalent) {
    double phase = 0;
    for (int j = 0; j < 3; ++j)
      phase += 2 * pi * k[j] * x[dirs[j]] / L[dirs[j]];
    sum += std::exp(C(0, phase));
  }
  // The momentum along t_dir enters as a cosine with its own extent, outside the spatial average.
  // Dividing by the size of the set makes the value at the origin 1.
  return std::cos(2 * pi * mom[t_dir] * x[t_dir] / L[t_dir]) * sum / double(equivalent.size());
}

TEST_F(Sources, MomentumVolumeSourceIsItsPlaneWaveAverage) {
  const Gauge u = unitGauge();
  // Each row holds the four momentum components and then t_dir. In the sixth row t_dir is 2, so
  // direction 3 counts as spatial with component 2. In the last row 2 is half the extent 4, and 5
  // on extent 8 gives the same cosine as 3, because 5 = 8 - 3.
  const int cases[][5] = {{0, 0, 0, 0, 3}, {0, 0, 0, 1, 3},   {1, 0, 0, 0, 3},
                          {1, 2, 0, 1, 3}, {0, -2, 1, -1, 3}, {1, 1, 0, 2, 2},
                          {2, -2, 2, 5, 3}};  // the lattice's edge momentum, an aliased time entry
  for (const auto& m : cases) {
    std::ostringstream g;
    g << "<version>1</version><SourceType>MOMENTUM_VOLUME_SOURCE</SourceType><t_dir>" << m[4]
      << "</t_dir><mom>" << m[0] << " " << m[1] << " " << m[2] << " " << m[3] << "</mom>";
    const auto src = build<Fenn::LatticePropagator>(g.str(), u);
    // The phases are summed independently of the library, so agreement is asked for up to rounding
    // and not exactly.
    EXPECT_LT(unitTimes(src, [&](const Coord& x) { return momentumFactor(m, m[4], x); }), 1e-14)
        << g.str();
  }
}

TEST_F(Sources, ZTwoWallNoiseSitsOnItsSliceAndFollowsTheSeed) {
  const Gauge u = unitGauge();
  const std::string group =
      "<version>1</version><SourceType>RAND_Z2_WALL_SOURCE</SourceType><j_decay>3</j_decay>"
      "<t_source>2</t_source>";
  Fenn::Seed seed = 21;
  Fenn::RNG::setrn(seed);
  // a and b follow each other on one generator stream, whereas the next source starts again from
  // the seed. It must therefore equal a, and b must not.
  const auto a = build<Fenn::LatticePropagator>(group, u);
  const auto b = build<Fenn::LatticePropagator>(group, u);
  Fenn::RNG::setrn(seed);
  const auto again = build<Fenn::LatticePropagator>(group, u);
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    // One diagonal entry of the source serves as its own reference. The loops below then require
    // the same number in all 12 diagonal entries on the slice and zero in every other entry,
    // including z itself when the site is off the slice.
    const C z = entry(a.elem(i), 0, 0, 0, 0);
    if (x[3] == 2) {
      // (+-1 +-i)/sqrt(2), the same in every diagonal entry.
      worst = std::fmax(worst, std::fabs(std::abs(z.real()) - std::sqrt(0.5)));
      worst = std::fmax(worst, std::fabs(std::abs(z.imag()) - std::sqrt(0.5)));
    }
    for (int s = 0; s < 4; ++s)
      for (int sp = 0; sp < 4; ++sp)
        for (int c = 0; c < 3; ++c)
          for (int cp = 0; cp < 3; ++cp) {
            const C want = (x[3] == 2 && s == sp && c == cp) ? z : C(0);
            worst = std::fmax(worst, std::abs(entry(a.elem(i), s, sp, c, cp) - want));
          }
  }
  EXPECT_LT(physics_test::maxOverNodes(worst), 1e-16);
  // The same seed has to reproduce the noise bit for bit; the chain of elem calls unwraps the
  // global sum down to a plain number.
  EXPECT_EQ(Fenn::norm2(again - a).elem().elem().elem().elem(), 0.0);
  EXPECT_GT(Fenn::norm2(b - a).elem().elem().elem().elem(), 1.0);
  // 12 L^3 for any seed.
  EXPECT_NEAR(Fenn::norm2(a).elem().elem().elem().elem(), 12.0 * 64, 1e-11);
}

// Builds a diluted-noise record that carries its own seed, so pieces made with the same seed and N
// can differ in nothing but their masks. The seed argument fills the first of the four seed
// elements and the others stay 0.
std::string dilute(const std::string& masks, int seed = 7, int N = 4) {
  std::ostringstream g;
  g << "<version>1</version><SourceType>RAND_DILUTE_ZN_SOURCE</SourceType><ran_seed><Seed><elem>"
    << seed << "</elem><elem>0</elem><elem>0</elem><elem>0</elem></Seed></ran_seed><N>" << N
    << "</N><j_decay>3</j_decay><t_source>5</t_source>" << masks;
  return g.str();
}

// The offsets are positions inside a spatial cell of the given size: size 1 1 1 with offset 0 0 0
// keeps every spatial site, while size 2 1 2 has four possible offsets.
std::string masks(const std::string& size, const std::string& offsets, const std::string& colors,
                  const std::string& spins) {
  return "<spatial_mask_size>" + size + "</spatial_mask_size><spatial_mask>" + offsets +
         "</spatial_mask><color_mask>" + colors + "</color_mask><spin_mask>" + spins +
         "</spin_mask>";
}

TEST_F(Sources, DilutedPiecesAddUpToTheUndilutedNoise) {
  const Gauge u = unitGauge();
  const std::string all = masks("1 1 1", "<elem>0 0 0</elem>", "0 1 2", "0 1 2 3");
  // The global generator is left where it was.
  Fenn::Seed start = 99;
  // Drawing a field after the build and comparing it with the first field drawn from the same
  // start shows that the source put the global generator back.
  Fenn::RNG::setrn(start);
  const auto full = build<Fenn::LatticeFermion>(dilute(all), u);
  Fenn::LatticeReal after, plain;
  Fenn::random(after);
  Fenn::RNG::setrn(start);
  Fenn::random(plain);
  EXPECT_EQ(Fenn::norm2(after - plain).elem().elem().elem().elem(), 0.0);

  // The undiluted piece is the Z(N) noise of the seed on the slice, every
  // entry a fourth root of unity.
  Fenn::Seed seed = 7;
  // Loads the seed that the record gives by default, so zN_src draws the noise that the source
  // should have used.
  Fenn::RNG::setrn(seed);
  Fenn::LatticeFermion noise;
  Tamrik::zN_src(noise, 4);
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const bool on = coordOf(i)[3] == 5;
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 3; ++c) {
        const auto& z = full.elem(i).elem(s).elem(c);
        const auto& n = noise.elem(i).elem(s).elem(c);
        const C zc(z.real(), z.imag());
        // Off the slice the expected value is zero although the reference noise covers the full
        // lattice.
        worst = std::fmax(worst, std::abs(zc - (on ? C(n.real(), n.imag()) : C(0))));
        // The fourth power of a fourth root of unity is 1, a check that does not rest on the
        // reference noise.
        if (on)
          worst = std::fmax(worst, std::abs(std::pow(zc, 4) - C(1)));
      }
  }
  EXPECT_LT(physics_test::maxOverNodes(worst), 1e-14);

  // Each row splits the components into disjoint pieces, by spin, by colour or by spatial offset.
  // In the third row the offset 0 0 1 is listed twice and must count once, or its sites would come
  // out doubled in the sum. The empty strings pad the rows to equal length.
  const std::string splits[][4] = {
      {masks("1 1 1", "<elem>0 0 0</elem>", "0 1 2", "0 2"),
       masks("1 1 1", "<elem>0 0 0</elem>", "0 1 2", "1 3"), "", ""},
      {masks("1 1 1", "<elem>0 0 0</elem>", "0", "0 1 2 3"),
       masks("1 1 1", "<elem>0 0 0</elem>", "1 2", "0 1 2 3"), "", ""},
      {masks("2 1 2", "<elem>0 0 0</elem><elem>1 0 1</elem>", "0 1 2", "0 1 2 3"),
       masks("2 1 2", "<elem>1 0 0</elem>", "0 1 2", "0 1 2 3"),
       masks("2 1 2", "<elem>0 0 1</elem><elem>0 0 1</elem>", "0 1 2", "0 1 2 3"), ""},
  };
  for (const auto& split : splits) {
    Fenn::LatticeFermion sum = Fenn::zero;
    for (const std::string& piece : split) {
      if (!piece.empty())
        sum += build<Fenn::LatticeFermion>(dilute(piece), u);
    }
    // norm2 is a squared norm, so this bound corresponds to a difference of 1e-12 over the whole
    // field.
    EXPECT_LT(Fenn::norm2(sum - full).elem().elem().elem().elem(), 1e-24) << split[0];
  }
  // Another seed, another noise.
  EXPECT_GT(Fenn::norm2(build<Fenn::LatticeFermion>(dilute(all, 8), u) - full)
                .elem()
                .elem()
                .elem()
                .elem(),
            1.0);
}

// The Z2 and Z(N) fillers against uniform fills drawn here from the same
// generator state: per (spin, colour), spin outer and colour inner, the real
// part from one fill and the imaginary part from the next (Z2), or one fill
// per entry turned into the angle (2 pi / N) k, k = floor(N r) (Z(N)).
TEST_F(Sources, NoiseFillersDrawInTheOrderTheyAreDefinedBy) {
  const int sites = Fenn::Layout::sitesOnNode();
  Fenn::Seed seed = 1234;
  // The comparison is strict, as in the filler, so both send a draw of exactly 0.5 to -1.
  auto z2 = [](double r) { return r > 0.5 ? 1.0 : -1.0; };
  // want[(s * 3 + c) * sites + i] for spins ns.
  auto drawZ2 = [&](int ns) {
    // One slot per spin, colour and local site, with the site running fastest: spin 1, colour 2
    // starts at (1 * 3 + 2) * sites = 5 * sites.
    std::vector<C> want(std::size_t(ns) * 3 * sites);
    Fenn::RNG::setrn(seed);
    for (int s = 0; s < ns; ++s)
      for (int c = 0; c < 3; ++c) {
        Fenn::LatticeReal re, im;
        Fenn::random(re);
        Fenn::random(im);
        for (int i = 0; i < sites; ++i)
          want[std::size_t(s * 3 + c) * sites + i] =
              C(z2(re.elem(i).elem().elem().elem()), z2(im.elem(i).elem().elem().elem()));
      }
    // Rewinds the generator once the expected values are drawn, so the filler called next sees the
    // same stream. Each caller must therefore run its filler before anything else draws.
    Fenn::RNG::setrn(seed);
    return want;
  };
  // Largest |a - want| over every spin and colour of every site (collective).
  auto fermionDiff = [&](const Fenn::LatticeFermion& a, const std::vector<C>& want) {
    // The running maximum covers this node's sites, and the reduction at the end has to be reached
    // by each rank.
    double worst = 0;
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < sites; ++i) {
          const auto& z = a.elem(i).elem(s).elem(c);
          worst = std::fmax(
              worst, std::abs(C(z.real(), z.imag()) - want[std::size_t(s * 3 + c) * sites + i]));
        }
    return physics_test::maxOverNodes(worst);
  };
  {
    const std::vector<C> want = drawZ2(4);
    Fenn::LatticeFermion a;
    Tamrik::z2_src(a);
    EXPECT_EQ(fermionDiff(a, want), 0.0) << "Z2, LatticeFermion";
  }
  {
    // With one spin the filler makes 1 * 3 * 2 = 6 fills, so the expected values are the first
    // three components of the four-spin sequence.
    const std::vector<C> want = drawZ2(1);
    Fenn::LatticeStaggeredFermion a;
    Tamrik::z2_src(a);
    double worst = 0;
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < sites; ++i) {
        const auto& z = a.elem(i).elem(0).elem(c);
        worst =
            std::fmax(worst, std::abs(C(z.real(), z.imag()) - want[std::size_t(c) * sites + i]));
      }
    EXPECT_EQ(physics_test::maxOverNodes(worst), 0.0) << "Z2, LatticeStaggeredFermion";
  }
  // N = 13: (2 pi / N) k and 2 pi k / N differ in the last bit for several k.
  for (int N : {3, 13}) {
    // Twelve slots per site hold the 4 spins times 3 colours, in the layout that fermionDiff
    // expects.
    std::vector<C> want(std::size_t(12) * sites);
    Fenn::RNG::setrn(seed);
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 3; ++c) {
        Fenn::LatticeReal r;
        Fenn::random(r);
        for (int i = 0; i < sites; ++i) {
          const double k = std::floor(double(N) * r.elem(i).elem().elem().elem());
          // zN_src divides first and multiplies by k afterwards. The same order is needed here
          // because the comparison is exact. For N = 3 and r = 0.5, k = floor(1.5) = 1 and the
          // angle is 2 pi / 3.
          const double theta = (2 * pi / double(N)) * k;
          want[std::size_t(s * 3 + c) * sites + i] = C(std::cos(theta), std::sin(theta));
        }
      }
    Fenn::RNG::setrn(seed);
    Fenn::LatticeFermion a;
    Tamrik::zN_src(a, N);
    EXPECT_EQ(fermionDiff(a, want), 0.0) << "Z(" << N << ")";
  }
}

// Writes a checksum of the noise of two seeds, for the comparison across
// rank counts that the test registration makes.
TEST_F(Sources, NoiseChecksumsForTheRankComparison) {
  const Gauge u = unitGauge();
  std::ostringstream out;
  // Sums over nodes differ in their last bits with the node grid.
  out.precision(12);
  // The wall takes its noise from the global generator, which is why it is seeded here, while the
  // diluted source gets the same seed through its record.
  for (int seed : {3, 4}) {
    Fenn::Seed s = seed;
    Fenn::RNG::setrn(s);
    const auto z2 = build<Fenn::LatticePropagator>(
        "<version>1</version><SourceType>RAND_Z2_WALL_SOURCE</SourceType><j_decay>3</j_decay>"
        "<t_source>1</t_source>",
        u);
    const auto zn = build<Fenn::LatticeFermion>(
        dilute(masks("1 1 1", "<elem>0 0 0</elem>", "0 1 2", "0 1 2 3"), seed, 3), u);
    // Weighted by the global site index, so that a permutation shows.
    double w = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      // Adding 1 gives the site with index 0 a weight as well; without it, errors there would not
      // reach the checksum.
      const double k = 1.0 + double(physics_test::indexOf(coordOf(i)));
      // The two terms sample the real part of one diagonal entry and the imaginary part of
      // another, so both of the wall's draws enter the sum.
      w += k * z2.elem(i).elem(0, 0).elem(0, 0).real() +
           2 * k * z2.elem(i).elem(1, 1).elem(2, 2).imag();
      // For N = 3 the imaginary parts of the three roots, 0 and +-sqrt(3)/2, all differ, whereas
      // two of the real parts are both -1/2.
      for (int sp = 0; sp < 4; ++sp)
        for (int c = 0; c < 3; ++c)
          w += k * (sp + 1) * (c + 1) * zn.elem(i).elem(sp).elem(c).imag();
    }
    // The sum over nodes is taken on each rank, outside the test for the primary node below, since
    // a reduction needs all ranks to take part.
    out << seed << " " << physics_test::sumOverNodes(w) << "\n";
  }
  // When the variable is not set, the sources are still built but nothing is written.
  const char* where = std::getenv("SOURCES_NOISE_FILE");
  if (where != nullptr && Fenn::Layout::primaryNode()) {
    std::ofstream(where) << out.str();
  }
}

TEST_F(Sources, ShellSourceIsGaugeCovariant) {
  // u holds the original links and ug the same links after the gauge transformation that gseed
  // defines. The same seed is used again below for the field and for the source point, and all
  // three have to agree for the relation to hold.
  Gauge u, ug;
  physics_test::randomGauge(u, 11, 0.4);
  const std::uint64_t gseed = 17;
  physics_test::transformLinks(ug, u, gseed);
  // The iterative SU(3) projection inside the APE smearing is covariant
  // only as far as it has converged.
  struct Links {
    // Pairs an optional link-smearing group with the tolerance it allows; the empty string leaves
    // the group out of the record.
    const char* group;
    double tol;
  };
  const Links links[] = {
      {"", 1e-13},
      {"<LinkSmearing><version>2</version><LinkSmearingType>APE_SMEAR</"
       "LinkSmearingType><BlkMax>400</BlkMax>"
       "<BlkAccu>1e-15</BlkAccu><link_smear_fact>2.5</link_smear_fact><link_smear_num>1</"
       "link_smear_num>"
       "<no_smear_dir>3</no_smear_dir></LinkSmearing>",
       1e-6},
  };
  for (const Links& l : links) {
    // Smearing, displacement and, in the second case, link smearing are all switched on, so each
    // step that uses the links takes part in the check.
    const std::string shell =
        "<version>3</version><SourceType>SHELL_SOURCE</SourceType>"
        "<SmearingParam><wvf_kind>GAUGE_INV_GAUSSIAN</wvf_kind><wvf_param>2.0</"
        "wvf_param><wvfIntPar>3</wvfIntPar>"
        "<no_smear_dir>3</no_smear_dir></SmearingParam>"
        "<Displacement><DisplacementType>SIMPLE_DISPLACEMENT</DisplacementType><disp_length>1</"
        "disp_length>"
        "<disp_dir>0</disp_dir></Displacement>" +
        std::string(l.group) +
        "<t_srce>1 2 3 4</t_srce><j_decay>3</j_decay><quark_smear_lastP>false</quark_smear_lastP>";
    const auto s = build<Fenn::LatticePropagator>(shell, u);
    const auto sg = build<Fenn::LatticePropagator>(shell, ug);
    // sg(x) g(y) = g(x) s(x), y the source point.
    Fenn::LatticePropagator left;
    // Multiplies s by g(x) at its sink colour index, giving the right-hand side of the relation.
    physics_test::transformColour(left, s, gseed);
    const physics_test::Mat3 gy = physics_test::gaugeAt(gseed, Coord{1, 2, 3, 4});
    double worst = 0, size = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
          for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
              // Element (r, c) of sg(x) g(y) is the sum over q of sg(r, q) * gy(q, c). The matrix
              // at the source point acts from the right because the second colour index belongs to
              // the source.
              C v = 0;
              for (int q = 0; q < 3; ++q)
                v += entry(sg.elem(i), a, b, r, q) * gy.e[q][c];
              worst = std::fmax(worst, std::abs(v - entry(left.elem(i), a, b, r, c)));
              size = std::fmax(size, std::abs(v));
            }
    // Guards the comparison after it: if both sides vanished they would agree at any tolerance.
    EXPECT_GT(physics_test::maxOverNodes(size), 0.01);
    EXPECT_LT(physics_test::maxOverNodes(worst), l.tol) << l.group;
  }

  // With nothing to smear or displace it is the point source.
  const auto bare =
      build<Fenn::LatticePropagator>("<version>2</version><SourceType>SHELL_SOURCE</"
                                     "SourceType><SmearingParam><wvf_kind>NONE</wvf_kind>"
                                     "</SmearingParam><t_srce>1 2 3 7</t_srce><j_decay>3</j_decay>",
                                     u);
  // Equality is exact even though u is a random gauge field, because with no smearing and no
  // displacement the links must not enter the result.
  EXPECT_EQ(Fenn::norm2(bare - build<Fenn::LatticePropagator>(point_at_1237, u))
                .elem()
                .elem()
                .elem()
                .elem(),
            0.0);
}

TEST_F(Sources, SmearingsApplyTheirStepsInTheOrderTheRecordGives) {
  Gauge u;
  physics_test::randomGauge(u, 23, 0.5);
  Fenn::LatticePropagator q;
  physics_test::randomField(q, 31);
  // The smearing leaves out direction 3 and the displacement goes along it, and both use the
  // random links, so exchanging the two steps changes the result.
  const std::string steps =
      "<SmearingParam><wvf_kind>GAUGE_INV_GAUSSIAN</wvf_kind><wvf_param>1.5</wvf_param>"
      "<wvfIntPar>2</wvfIntPar><no_smear_dir>3</no_smear_dir></SmearingParam>"
      "<Displacement><DisplacementType>SIMPLE_DISPLACEMENT</DisplacementType>"
      "<disp_length>1</disp_length><disp_dir>3</disp_dir></Displacement>";
  for (const char* first : {"true", "false"}) {
    const std::string sink = "<version>3</version><SinkType>SHELL_SINK</SinkType>" + steps +
                             "<quark_smear_firstP>" + first + "</quark_smear_firstP>";
    // smear works in place, so the copy keeps q as the common starting point for both orders and
    // for the fermion columns below.
    Fenn::LatticePropagator qs = q;
    smear(qs, "Sink", sink, u);
    // The fermion form takes the same order as the propagator form.
    for (int c = 0; c < 3; ++c)
      for (int s = 0; s < 4; ++s) {
        // Takes column (c, s) from the untouched q and smears it as a fermion, then compares it
        // with the same column of the smeared propagator.
        Fenn::LatticeFermion psi, col;
        Tamrik::PropToFerm(q, psi, c, s);
        smear(psi, "Sink", sink, u);
        Tamrik::PropToFerm(qs, col, c, s);
        EXPECT_LT(physics_test::relDiff(psi, col), 1e-14) << first << " " << c << " " << s;
      }
  }
  // Repeats the two orders side by side on the same input.
  Fenn::LatticePropagator a = q, b = q;
  smear(a, "Sink",
        "<version>3</version><SinkType>SHELL_SINK</SinkType>" + steps +
            "<quark_smear_firstP>true</quark_smear_firstP>",
        u);
  smear(b, "Sink",
        "<version>3</version><SinkType>SHELL_SINK</SinkType>" + steps +
            "<quark_smear_firstP>false</quark_smear_firstP>",
        u);
  // Without a visible difference here, the flag could be ignored by the smearing and the
  // comparison in the loop above would still succeed.
  EXPECT_GT(physics_test::relDiff(a, b), 1e-6);

  // A source smearing displaces the other way: a point sink of +1 then a
  // point source smearing of +1 in the same direction give the field back.
  const std::string disp = "<Displacement><DisplacementType>SIMPLE_DISPLACEMENT</DisplacementType>"
                           "<disp_length>1</disp_length><disp_dir>2</disp_dir></Displacement>";
  Fenn::LatticeFermion psi;
  physics_test::randomField(psi, 41);
  Fenn::LatticeFermion there = psi;
  smear(there, "Sink", "<version>2</version><SinkType>POINT_SINK</SinkType>" + disp, u);
  // Makes sure that the sink step moved the field; otherwise two steps that do nothing would pass
  // the check on the way back.
  EXPECT_GT(physics_test::relDiff(there, psi), 0.1);
  smear(there, "Source",
        "<version>2</version><SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay>" + disp, u);
  // Going there and back multiplies by a link and its adjoint, which give the unit matrix up to
  // rounding, hence a small tolerance and not zero.
  EXPECT_LT(physics_test::relDiff(there, psi), 1e-14);
  // NONE everywhere leaves the field as it was.
  Fenn::LatticeFermion same = psi;
  // The record has no Displacement group, so the null displacement is created and applied; the
  // exact zero below shows that it alters no bit.
  smear(same, "Sink", "<version>2</version><SinkType>POINT_SINK</SinkType>", u);
  EXPECT_EQ(physics_test::relDiff(same, psi), 0.0);
}

// The construction keys a factory holds, among every key of the kinds: a
// probe registration fails exactly for the keys present (and is undone).
template <class T> std::set<std::string> keysOf() {
  auto& f = Tamrik::QuarkSourceConstructionFactory<T>::Instance();
  std::set<std::string> keys;
  // The two sink keys are probed as well, although they should turn up in none of these factories.
  for (const char* k : {"POINT_SOURCE", "SHELL_SOURCE", "RAND_Z2_WALL_SOURCE", "WALL_SOURCE",
                        "MOMENTUM_VOLUME_SOURCE", "PARTIAL_WALL_SOURCE", "RAND_DILUTE_ZN_SOURCE",
                        "POINT_SINK", "SHELL_SINK"}) {
    // A successful probe leaves an entry with a null creator, so it has to be removed at once,
    // before a later lookup can find it.
    if (f.registerObject(k, nullptr)) {
      f.unregisterObject(k);
    } else {
      keys.insert(k);
    }
  }
  return keys;
}

TEST_F(Sources, FactoriesHoldTheirKinds) {
  // The set-up has already registered everything, so these calls check that a repeated call still
  // reports success.
  EXPECT_TRUE(Tamrik::QuarkSourceConstructionEnv::registerAll());
  EXPECT_TRUE(Tamrik::QuarkSourceSmearingEnv::registerAll());
  EXPECT_TRUE(Tamrik::QuarkSinkSmearingEnv::registerAll());
  // The set comparisons catch a listed kind that is registered for the wrong field type as well as
  // one that is missing.
  EXPECT_EQ(keysOf<Fenn::LatticeFermion>(), std::set<std::string>{"RAND_DILUTE_ZN_SOURCE"});
  EXPECT_EQ(keysOf<Fenn::LatticeStaggeredPropagator>(),
            (std::set<std::string>{"POINT_SOURCE", "SHELL_SOURCE"}));
  EXPECT_EQ(
      keysOf<Fenn::LatticePropagator>(),
      (std::set<std::string>{"POINT_SOURCE", "SHELL_SOURCE", "RAND_Z2_WALL_SOURCE", "WALL_SOURCE",
                             "MOMENTUM_VOLUME_SOURCE", "PARTIAL_WALL_SOURCE"}));
  // The staggered point source: the unit colour matrix at its point.
  const auto st = build<Fenn::LatticeStaggeredPropagator>(point_at_1237, unitGauge());
  // The staggered field has no spin index, so the unit matrix at one site contributes three
  // entries of 1 and a norm of 3.
  EXPECT_NEAR(Fenn::norm2(st).elem().elem().elem().elem(), 3.0, 1e-15);
}

// What a kind's parameters write, read again, writes the same; the old
// versions come back as the current one with the displacement as a group.
template <class P> std::string rewritten(const std::string& group, int* version = nullptr) {
  // Parses the group, writes it, parses that output and writes it again. A value that the writer
  // drops or the reader misplaces makes the two texts differ or the second parse fail.
  std::istringstream is("<G>" + group + "</G>");
  Fenn::XMLReader xml(is);
  P p(xml, "/G");
  Fenn::XMLBufferWriter once;
  p.writeXML(once, "G");
  Fenn::XMLReader again(once);
  P q(again, "/G");
  Fenn::XMLBufferWriter twice;
  q.writeXML(twice, "G");
  // Groups are printed again with their own indentation: compare without
  // white space.
  auto bare = [](std::string t) {
    // isspace is defined only for values that fit an unsigned char, which is why the lambda takes
    // one and not a plain char.
    t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
    return t;
  };
  EXPECT_EQ(bare(once.str()), bare(twice.str())) << group;
  // The version is read from the second text, so it is the one the writer emits and not the one
  // passed in. Callers that leave the pointer out check the round trip alone.
  if (version != nullptr) {
    Fenn::XMLReader v(twice);
    Fenn::read(v, "/G/version", *version);
  }
  std::string text = twice.str();
  return text;
}

TEST_F(Sources, ParametersWriteWhatTheyRead) {
  namespace T = Tamrik;
  // The old flat form of a displacement, two bare numbers without an enclosing group.
  const std::string disp1 = "<disp_length>2</disp_length><disp_dir>1</disp_dir>";
  const std::string smear = "<SmearingParam><wvf_kind>NONE</wvf_kind></SmearingParam>";
  int v = 0;
  const std::string pt = rewritten<T::PointQuarkSourceConstEnv::Params>(
      "<version>1</version>" + disp1 + "<j_decay>3</j_decay><t_srce>0 1 2 3</t_srce>", &v);
  EXPECT_EQ(v, 2);
  // Reads the returned text to see that the two numbers became a Displacement group with a type
  // and kept their values. The version check alone would not show a length that was lost.
  std::istringstream is(pt);
  Fenn::XMLReader back(is);
  std::string key;
  int length = 0;
  Fenn::read(back, "/G/Displacement/DisplacementType", key);
  Fenn::read(back, "/G/Displacement/disp_length", length);
  EXPECT_EQ(key, "SIMPLE_DISPLACEMENT");
  EXPECT_EQ(length, 2);
  // v is overwritten by each call that receives it, so every check of v has to follow its own call
  // directly.
  rewritten<T::ShellQuarkSourceConstEnv::Params>(
      "<version>1</version>" + smear + "<t_srce>0 1 2 3</t_srce><j_decay>3</j_decay>", &v);
  EXPECT_EQ(v, 3);
  rewritten<T::WallQuarkSourceConstEnv::Params>(
      "<version>1</version><j_decay>3</j_decay><t_source>1</t_source>");
  rewritten<T::PartialWallQuarkSourceConstEnv::Params>(
      "<version>1</version><FixedDirs><elem><dir>0</dir><coord>1</coord></elem></FixedDirs>");
  rewritten<T::MomWallQuarkSourceConstEnv::Params>(
      "<version>1</version><t_dir>3</t_dir><mom>1 0 0 2</mom>");
  rewritten<T::RandZ2WallQuarkSourceConstEnv::Params>(
      "<version>1</version><j_decay>3</j_decay><t_source>1</t_source>");
  // dilute begins with the version and the source type. The call to substr cuts off exactly that
  // prefix and insert puts the version back, so the string measured here must match the opening
  // that dilute writes.
  rewritten<T::DiluteZNQuarkSourceConstEnv::Params>(
      dilute(masks("1 2 1", "<elem>0 1 0</elem>", "0 2", "1"))
          .substr(std::string("<version>1</version><SourceType>RAND_DILUTE_ZN_SOURCE</SourceType>")
                      .size())
          .insert(0, "<version>1</version>"));
  rewritten<T::PointQuarkSourceSmearingEnv::Params>(
      "<version>1</version><j_decay>3</j_decay>" + disp1, &v);
  EXPECT_EQ(v, 2);
  rewritten<T::ShellQuarkSourceSmearingEnv::Params>(
      "<version>2</version>" + smear + "<j_decay>3</j_decay>", &v);
  EXPECT_EQ(v, 3);
  rewritten<T::PointQuarkSinkSmearingEnv::Params>("<version>1</version>" + disp1, &v);
  EXPECT_EQ(v, 2);
  rewritten<T::ShellQuarkSinkSmearingEnv::Params>("<version>1</version>" + smear, &v);
  EXPECT_EQ(v, 3);
}

} // namespace
