// Wilson loops and the colour field strength against oracles built in the
// test: every loop is followed link by link through the random field's
// coordinate function (no shifts, no axial gauge), and every clover leaf is
// multiplied out at each site. The random field and its gauge transform do
// not depend on the node grid, so the same numbers must come out on any
// number of ranks.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fenn/xml.h"
#include "fenn/xmlarray.h"
#include "meas/glue/mesfield.h"
#include "meas/glue/mesplq.h"
#include "meas/glue/wilslp.h"
#include "physics_fixture.h"

using namespace physics_test;

namespace {

// Compares wilslp and mesField with slow reference values multiplied out from single links. A test
// picks a lattice, fills a field from kSeed and kNear, and lets measure run wilslp and parse its
// XML into Written. Oracle rebuilds the same links from the same two constants and averages the
// loops of the lines that straight, diagonals, knights and cubeDiagonals describe. The lattice has
// to be set before a field or an Oracle is made, since both take their size from the current
// layout. The field-strength tests use Oracle only for its path products.
constexpr std::uint64_t kSeed = 2024;
constexpr double kNear = 0.6; // loops of a few links keep a clear signal

Mat3 plus(const Mat3& a, const Mat3& b) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i][j] = a.e[i][j] + b.e[i][j];
  return r;
}
Mat3 scaled(const Mat3& a, double s) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i][j] = a.e[i][j] * s;
  return r;
}
C tr(const Mat3& a) {
  return a.e[0][0] + a.e[1][1] + a.e[2][2];
}

// One link along axis dir, forwards for sign +1 and backwards for -1. Only the sign is used, so
// longer runs are made by repeating steps.
struct Step {
  int dir;
  int sign;
};
using Path = std::vector<Step>;

Coord moved(Coord x, const Path& p) {
  for (const Step& s : p)
    x = step(x, s.dir, s.sign);
  return x;
}

Path repeat(const Step& s, int n) {
  return Path(static_cast<std::size_t>(n), s);
}

// One line of a Wilson-loop set: its unit displacement delta and the paths
// whose average C makes one step of the line.
struct Line {
  // Every path of a line must end where delta ends; otherwise the average would mix matrices that
  // transform differently at the far end and the loop would lose its gauge invariance.
  std::vector<Path> paths;
  Path delta;
};

// The random field's links at every global site, and the averaged step C
// of each line at every global site: every loop is followed through these
// tables, link by link, without shifts or axial gauge.
class Oracle {
public:
  explicit Oracle(const std::vector<Line>& lines) : lines_(lines) {
    const int vol = Fenn::Layout::vol();
    // Each node holds the links of the whole lattice, so a path can leave the node's own sites
    // without communication. The links are filled first because the averaged steps below are
    // computed from them through pathAt.
    for (int mu = 0; mu < 4; ++mu) {
      links_[mu].resize(static_cast<std::size_t>(vol));
      for (int g = 0; g < vol; ++g)
        links_[mu][static_cast<std::size_t>(g)] = linkAt(kSeed, coordAt(g), mu, kNear);
    }
    for (const Line& l : lines_) {
      std::vector<Mat3> c(static_cast<std::size_t>(vol));
      for (int g = 0; g < vol; ++g) {
        Mat3 sum;
        for (const Path& p : l.paths)
          sum = plus(sum, pathAt(coordAt(g), p));
        // The mean of several unitary products is in general not unitary and is not projected
        // back, so the return side of a loop takes its dagger, not its inverse.
        c[static_cast<std::size_t>(g)] = scaled(sum, 1.0 / static_cast<double>(l.paths.size()));
      }
      steps_.push_back(std::move(c));
    }
  }

  // The mean over all sites and lines of (1/3) Re Tr of the loop: T steps
  // along b, the line of n steps, T steps back along b, the line back.
  double meanLoop(int b, int T, int n) const {
    // Each node adds the loops that start on its own sites and the global sum joins them, so all
    // nodes must call this together. At least one line is needed, as the number of lines is in the
    // divisor.
    double s = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      for (std::size_t k = 0; k < lines_.size(); ++k)
        s += loopAt(coordOf(i), b, T, k, n);
    return sumOverNodes(s) /
           (static_cast<double>(Fenn::Layout::vol()) * static_cast<double>(lines_.size()));
  }

  Mat3 pathAt(Coord x, const Path& p) const {
    Mat3 m = Mat3::unit();
    for (const Step& s : p) {
      if (s.sign > 0) {
        m = m * link(x, s.dir);
        x = step(x, s.dir, +1);
      } else {
        // A link is stored at the site it starts from. A backward step therefore moves first and
        // then takes the dagger of the link found there, so that a step forwards and back gives U
        // U^dag = 1.
        x = step(x, s.dir, -1);
        m = m * link(x, s.dir).dag();
      }
    }
    return m;
  }

private:
  static Coord coordAt(int g) {
    const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
    Coord x{};
    // Direction 0 runs fastest: with extents of 4, g = 27 gives (3, 2, 1, 0). This has to be the
    // inverse of indexOf, because the tables are filled by g and read by indexOf.
    for (int d = 0; d < 4; ++d) {
      x[d] = g % L[d];
      g /= L[d];
    }
    return x;
  }
  const Mat3& link(const Coord& x, int mu) const {
    return links_[mu][static_cast<std::size_t>(indexOf(x))];
  }
  // D(y) = C(y) C(y + delta) ... C(y + (n - 1) delta).
  Mat3 lineAt(Coord y, std::size_t k, int n) const {
    // Factors are appended on the right as y advances by delta, which keeps the path order; n = 0
    // gives the unit matrix.
    Mat3 d = Mat3::unit();
    for (int i = 0; i < n; ++i) {
      d = d * steps_[k][static_cast<std::size_t>(indexOf(y))];
      y = moved(y, lines_[k].delta);
    }
    return d;
  }
  double loopAt(const Coord& x, int b, int T, std::size_t k, int n) const {
    Coord far = x;
    for (int i = 0; i < n; ++i)
      far = moved(far, lines_[k].delta);
    const Path up = repeat({b, +1}, T);
    // The four sides in order: up from x, along the line at height T, down at the far end, back
    // along the line at the bottom. The last two are built in the forward direction and reversed
    // by the dagger.
    const Mat3 m =
        pathAt(x, up) * lineAt(moved(x, up), k, n) * pathAt(far, up).dag() * lineAt(x, k, n).dag();
    return tr(m).real() / 3.0;
  }

  // Held by value, since the tests pass temporary lists. steps_[k] belongs to lines_[k], and its
  // second index is the global site index.
  std::vector<Line> lines_;
  std::vector<Mat3> links_[4];
  std::vector<std::vector<Mat3>> steps_;
};

Line straight(int a) {
  return {{{{a, +1}}}, {{a, +1}}};
}

// The lines of wils_loop3's entry groups for the spatial directions dirs.
std::vector<Line> diagonals(const std::vector<int>& dirs) {
  std::vector<Line> out;
  // Three directions give 3 pairs times 2 signs, 6 lines. Only the second sign varies: flipping
  // both would retrace the same loops backwards, with the same real trace.
  for (std::size_t i = 1; i < dirs.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      for (int s : {+1, -1}) {
        const Step p{dirs[j], +1}, q{dirs[i], s};
        out.push_back({{{p, q}, {q, p}}, {p, q}});
      }
  return out;
}
std::vector<Line> knights(const std::vector<int>& dirs) {
  std::vector<Line> out;
  for (std::size_t i = 1; i < dirs.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      const int p = dirs[j], q = dirs[i];
      // The first step of each move is the long one, taken twice, and the second is taken once. A
      // pair of axes thus gives 4 lines, each averaged over the short step first and the short
      // step last.
      const Step moves[4][2] = {
          {{p, 1}, {q, 1}}, {{p, 1}, {q, -1}}, {{q, 1}, {p, 1}}, {{q, 1}, {p, -1}}};
      for (const auto& m : moves)
        out.push_back({{{m[1], m[0], m[0]}, {m[0], m[0], m[1]}}, {m[0], m[0], m[1]}});
    }
  return out;
}
std::vector<Line> cubeDiagonals(const std::vector<int>& dirs) {
  std::vector<Line> out;
  // Fewer than three directions leave the list empty. Three give one triple with 4 sign choices,
  // each line averaged over the 6 orders of its steps.
  for (std::size_t i = 2; i < dirs.size(); ++i)
    for (std::size_t j = 1; j < i; ++j)
      for (std::size_t k = 0; k < j; ++k)
        for (int sn : {+1, -1})
          for (int sm : {+1, -1}) {
            const Step steps[3] = {{dirs[k], 1}, {dirs[j], sn}, {dirs[i], sm}};
            // The order must start sorted, or next_permutation would stop before it has visited
            // all 6 orders.
            int order[3] = {0, 1, 2};
            Line l;
            l.delta = {steps[0], steps[1], steps[2]};
            do {
              l.paths.push_back({steps[order[0]], steps[order[1]], steps[order[2]]});
            } while (std::next_permutation(order, order + 3));
            out.push_back(l);
          }
  return out;
}

// What wilslp wrote: loops[set][elem k][position].
struct Written {
  // w1 is indexed by T and then R, w2 by R and then T, w3 by the line entry and then T; lengths
  // start at 1 and indices at 0.
  std::vector<std::vector<double>> w1, w2, w3;
  // A length stays -1 when its set was not selected.
  int lengthr = -1, lengtht = -1, length = -1;
};

std::vector<std::vector<double>> readSet(Fenn::XMLReader& in, const std::string& set,
                                         const std::string& name) {
  std::vector<std::vector<double>> out;
  const std::string base = "/WilsonLoop/" + set + "/" + name + "/elem";
  const int n = in.count(base);
  for (int k = 1; k <= n; ++k) {
    int r = -1;
    Fenn::read(in, base + "[" + std::to_string(k) + "]/r", r);
    // XPath positions count from 1 while the written r counts from 0.
    EXPECT_EQ(r, k - 1);
    Fenn::multi1d<double> loop;
    Fenn::read(in, base + "[" + std::to_string(k) + "]/loop", loop);
    out.emplace_back(loop.begin(), loop.end());
  }
  return out;
}

Written measure(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int j_decay, int t_dir,
                int kind) {
  Fenn::XMLBufferWriter out;
  push(out, "WilsonLoop");
  Tamrik::wilslp(u, j_decay, t_dir, kind, out, "wilslp");
  pop(out);
  Fenn::XMLReader in(out);
  Written w;
  // kind is a bit mask: 1, 2 and 4 select the three sets, so 6 means the second and third. The
  // counts at the end also require that a set not selected is absent.
  if (kind & 1) {
    w.w1 = readSet(in, "wils_loop1", "wloop1");
    Fenn::read(in, "/WilsonLoop/wils_loop1/lengthr", w.lengthr);
  }
  if (kind & 2) {
    w.w2 = readSet(in, "wils_loop2", "wloop2");
    Fenn::read(in, "/WilsonLoop/wils_loop2/lengtht", w.lengtht);
  }
  if (kind & 4) {
    w.w3 = readSet(in, "wils_loop3", "wloop3");
    Fenn::read(in, "/WilsonLoop/wils_loop3/length", w.length);
  }
  EXPECT_EQ(in.count("/WilsonLoop/wils_loop1"), (kind & 1) ? 1 : 0);
  EXPECT_EQ(in.count("/WilsonLoop/wils_loop2"), (kind & 2) ? 1 : 0);
  EXPECT_EQ(in.count("/WilsonLoop/wils_loop3"), (kind & 4) ? 1 : 0);
  return w;
}

// One call of wilslp on one lattice. space is not passed on; it is the expected choice, in
// increasing order, from which the reference lines are built.
struct LoopCase {
  std::array<int, 4> extents;
  int j_decay, t_dir, kind;
  std::vector<int> space; // the spatial directions the rule must choose
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoopCase; without it a failing case would print as raw bytes.
void PrintTo(const LoopCase& c, std::ostream* os) {
  *os << c.extents[0] << "x" << c.extents[1] << "x" << c.extents[2] << "x" << c.extents[3]
      << " j_decay " << c.j_decay << " t_dir " << c.t_dir << " kind " << c.kind;
}

class WilsonLoops : public ::testing::TestWithParam<LoopCase> {};

// Every entry of every selected set against the loops followed link by
// link: the layout of the output, the choice of directions, the axial gauge
// and the crossing of the last slice all enter.
TEST_P(WilsonLoops, EqualTheLoopsFollowedLinkByLink) {
  const LoopCase& c = GetParam();
  useLattice({c.extents[0], c.extents[1], c.extents[2], c.extents[3]});
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  randomGauge(u, kSeed, kNear);
  const Written w = measure(u, c.j_decay, c.t_dir, c.kind);
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  // Loops reach half the extent: 4x4x4x8 with decay along 3 gives lengthr 2 and lengtht 4.
  const int lengthr = L[c.space[0]] / 2, lengtht = L[c.j_decay] / 2,
            ns = static_cast<int>(c.space.size());
  double worst = 0;
  auto check = [&](double got, double want) { worst = std::fmax(worst, std::fabs(got - want)); };

  if (c.kind & 1) {
    // One Oracle per direction, because meanLoop averages over all its lines while this set needs
    // each pair j < i by itself: R along the lower axis, T along the higher.
    std::vector<Oracle> planes;
    for (int a : c.space)
      planes.emplace_back(std::vector<Line>{straight(a)});
    EXPECT_EQ(w.lengthr, lengthr);
    ASSERT_EQ(static_cast<int>(w.w1.size()), lengthr);
    for (int T = 1; T <= lengthr; ++T) {
      ASSERT_EQ(static_cast<int>(w.w1[T - 1].size()), lengthr);
      for (int R = 1; R <= lengthr; ++R) {
        double s = 0;
        for (int i = 1; i < ns; ++i)
          for (int j = 0; j < i; ++j)
            s += planes[static_cast<std::size_t>(j)].meanLoop(c.space[i], T, R);
        // Three directions give 3 pairs, two give 1. A single direction gives none and a zero
        // divisor, so such a case must not select this set.
        check(w.w1[T - 1][R - 1], s / (ns * (ns - 1) / 2));
      }
    }
  }
  if (c.kind & 2) {
    EXPECT_EQ(w.lengtht, lengtht);
    ASSERT_EQ(static_cast<int>(w.w2.size()), lengthr);
    // All lines share the decay direction as their time side, so one Oracle averages over them
    // directly.
    std::vector<Line> lines;
    for (int a : c.space)
      lines.push_back(straight(a));
    const Oracle oracle(lines);
    for (int R = 1; R <= lengthr; ++R) {
      ASSERT_EQ(static_cast<int>(w.w2[R - 1].size()), lengtht);
      for (int T = 1; T <= lengtht; ++T)
        check(w.w2[R - 1][T - 1], oracle.meanLoop(c.j_decay, T, R));
    }
  }
  if (c.kind & 4) {
    // A knight step covers two links on its long axis, so only half as many fit. For lengthr 2 the
    // total is 2 + 1 = 3 with two directions and 2 + 1 + 2 = 5 with three.
    const int kn = lengthr / 2;
    const int length = ns == 2 ? lengthr + kn : 2 * lengthr + kn;
    EXPECT_EQ(w.length, length);
    ASSERT_EQ(static_cast<int>(w.w3.size()), length);
    // k0 is where the group starts in the flat list: diagonals, then knights, then cube diagonals.
    auto group = [&](const std::vector<Line>& lines, int k0, int nmax) {
      const Oracle oracle(lines);
      for (int n = 1; n <= nmax; ++n) {
        ASSERT_EQ(static_cast<int>(w.w3[k0 + n - 1].size()), lengtht);
        for (int T = 1; T <= lengtht; ++T)
          check(w.w3[k0 + n - 1][T - 1], oracle.meanLoop(c.j_decay, T, n));
      }
    };
    group(diagonals(c.space), 0, lengthr);
    group(knights(c.space), lengthr, kn);
    if (ns > 2)
      group(cubeDiagonals(c.space), lengthr + kn, lengthr);
  }
  EXPECT_LT(worst, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Sets, WilsonLoops,
                         ::testing::Values(LoopCase{{4, 4, 4, 4}, 3, 3, 7, {0, 1, 2}},
                                           // the time direction is also excluded as a spatial one
                                           LoopCase{{4, 4, 4, 8}, 3, 2, 7, {0, 1}},
                                           // unequal extents: the equal pair wins over direction 0
                                           LoopCase{{2, 4, 4, 4}, 3, 3, 7, {1, 2}},
                                           // decay along 0: never taken for a spatial direction
                                           LoopCase{{8, 8, 2, 4}, 0, 0, 2, {1}},
                                           // decay along 0 with t_dir 3
                                           LoopCase{{4, 6, 6, 4}, 0, 3, 6, {1, 2}}));

TEST(WilsonLoopsUnit, EveryLoopOfTheUnitFieldIsOne) {
  useLattice({4, 4, 4, 4});
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  const Written w = measure(u, 3, 3, 7);
  int count = 0;
  for (const auto* set : {&w.w1, &w.w2, &w.w3})
    for (const auto& row : *set)
      for (double v : row) {
        EXPECT_EQ(v, 1.0);
        ++count;
      }
  // The three sets hold 4, 4 and 10 loops here; without the count, empty lists would pass.
  EXPECT_EQ(count, 2 * 2 + 2 * 2 + 5 * 2);
}

TEST(WilsonLoopsGauge, AreGaugeInvariantAndTheSmallestArePlaquettes) {
  useLattice({4, 4, 4, 4});
  Fenn::multi1d<Fenn::LatticeColorMatrix> u, ug;
  randomGauge(u, kSeed, kNear);
  transformLinks(ug, u, 77);
  const Written a = measure(u, 3, 3, 7);
  const Written b = measure(ug, 3, 3, 7);
  double worst = 0;
  int count = 0;
  for (int s = 0; s < 3; ++s) {
    const auto& x = s == 0 ? a.w1 : (s == 1 ? a.w2 : a.w3);
    const auto& y = s == 0 ? b.w1 : (s == 1 ? b.w2 : b.w3);
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
      ASSERT_EQ(x[k].size(), y[k].size());
      for (std::size_t j = 0; j < x[k].size(); ++j, ++count)
        worst = std::fmax(worst, std::fabs(x[k][j] - y[k][j]));
    }
  }
  EXPECT_EQ(count, 18);
  EXPECT_LT(worst, 1e-12);

  Fenn::Real w_plaq, s_plaq, t_plaq, link;
  Tamrik::MesPlq(u, w_plaq, s_plaq, t_plaq, link);
  // The 1x1 loops of the first set average the spatial planes and those of the second the planes
  // with direction 3, which is also the time direction of MesPlq.
  EXPECT_NEAR(a.w1[0][0], s_plaq.elem().elem().elem().elem(), 1e-12);
  EXPECT_NEAR(a.w2[0][0], t_plaq.elem().elem().elem().elem(), 1e-12);
  EXPECT_LT(a.w2[0][0], 0.9); // a loop of this field is far from 1
}

TEST(WilsonLoopsUnit, KindZeroWritesNothing) {
  useLattice({4, 4, 4, 4});
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  Fenn::XMLBufferWriter out;
  push(out, "WilsonLoop");
  Tamrik::wilslp(u, 3, 3, 0, out, "wilslp");
  pop(out);
  Fenn::XMLReader in(out);
  EXPECT_EQ(in.count("/WilsonLoop/*"), 0);
}

// ---- field strength ---------------------------------------------------------

// The four leaves at x, counter-clockwise in (mu, nu), multiplied out.
Mat3 cloverAt(const Oracle& o, const Coord& x, int mu, int nu) {
  const Step m{mu, 1}, n{nu, 1}, mb{mu, -1}, nb{nu, -1};
  // All four leaves start and end at x and turn the same way; one that turned the other way would
  // enter Q - Q^dag with the opposite sign.
  Mat3 q = o.pathAt(x, {m, n, mb, nb});
  q = plus(q, o.pathAt(x, {mb, nb, m, n}));
  q = plus(q, o.pathAt(x, {nb, m, n, mb}));
  q = plus(q, o.pathAt(x, {n, mb, nb, m}));
  // 0.125 is 1/4 for the mean of the leaves times 1/2 for the anti-Hermitian part.
  return scaled(plus(q, scaled(q.dag(), -1)), 0.125);
}

TEST(FieldStrength, IsTheAntiHermitianCloverAtEverySite) {
  useLattice({4, 4, 4, 4});
  Fenn::multi1d<Fenn::LatticeColorMatrix> u, f(2);
  randomGauge(u, kSeed, kNear);
  Tamrik::mesField(f, u);
  // f went in with 2 entries, so this shows that mesField sets the size itself.
  ASSERT_EQ(f.size(), 6);
  const Oracle links({});
  double worst = 0, size = 0, antiherm = 0;
  // plane counts the pairs mu < nu in the order 01, 02, 03, 12, 13, 23, which is the order
  // expected of f.
  int plane = 0;
  for (int mu = 0; mu < 3; ++mu)
    for (int nu = mu + 1; nu < 4; ++nu, ++plane)
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const Mat3 want = cloverAt(links, coordOf(i), mu, nu);
        const Mat3 got = get(f[plane].elem(i));
        for (int r = 0; r < 3; ++r)
          for (int k = 0; k < 3; ++k) {
            worst = std::fmax(worst, std::abs(got.e[r][k] - want.e[r][k]));
            size = std::fmax(size, std::abs(want.e[r][k]));
            antiherm = std::fmax(antiherm, std::abs(got.e[r][k] + std::conj(got.e[k][r])));
          }
      }
  // Each node has seen only its own sites, so the maxima are joined over the nodes before the
  // comparison.
  EXPECT_LT(maxOverNodes(worst), 1e-13);
  EXPECT_GT(maxOverNodes(size), 0.1);
  // Exact zero: opposite entries must be exact negative conjugates, not merely equal to rounding.
  EXPECT_EQ(maxOverNodes(antiherm), 0.0);
}

TEST(FieldStrength, TracesAreGaugeInvariantAndTheUnitFieldGivesZero) {
  useLattice({4, 4, 4, 4});
  Fenn::multi1d<Fenn::LatticeColorMatrix> u, ug, f, fg;
  randomGauge(u, kSeed, kNear);
  transformLinks(ug, u, 31);
  Tamrik::mesField(f, u);
  Tamrik::mesField(fg, ug);
  double worst = 0, covariant = 0, imag_trace = 0;
  for (int p = 0; p < 6; ++p)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Mat3 a = get(f[p].elem(i)), b = get(fg[p].elem(i));
      worst = std::fmax(worst, std::abs(tr(a) - tr(b)));
      // The trace of F^2 is tested as well because it depends on the off-diagonal colour entries,
      // which the plain trace does not see.
      worst = std::fmax(worst, std::abs(tr(a * a) - tr(b * b)));
      imag_trace = std::fmax(imag_trace, std::abs(tr(a).imag()));
      // F transforms as g(x) F(x) g(x)^dag.
      const Mat3 g = gaugeAt(31, coordOf(i));
      const Mat3 c = g * a * g.dag();
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
          covariant = std::fmax(covariant, std::abs(c.e[r][k] - b.e[r][k]));
    }
  EXPECT_LT(maxOverNodes(worst), 1e-12);
  EXPECT_LT(maxOverNodes(covariant), 1e-12);
  EXPECT_GT(maxOverNodes(imag_trace), 1e-3); // the trace is not removed

  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  Tamrik::mesField(f, u);
  double zero = 0;
  for (int p = 0; p < 6; ++p)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Mat3 a = get(f[p].elem(i));
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
          zero = std::fmax(zero, std::abs(a.e[r][k]));
    }
  // Every leaf of the unit field is exactly 1, so Q - Q^dag vanishes without rounding.
  EXPECT_EQ(maxOverNodes(zero), 0.0);
}

} // namespace
