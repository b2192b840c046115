// SftMom against constructions written here: momentum lists enumerated by
// brute force and against the worked tables, phases against exp(i p.x)
// evaluated from global coordinates, averaged phases against the mean over
// the classes built here, and projections against site-by-site sums in
// std::complex. Fields depend only on the global site, so 1, 2 and 4 nodes
// must all agree with the same oracle.

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "util/ft/sftmom.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

using namespace physics_test;
using Tamrik::SftMom;
using Vec = std::vector<int>;

namespace {

constexpr double pi2 = 6.283185307179586;

void lattice() { useLattice({4, 4, 4, 8}); }

Fenn::multi1d<int> m1(const Vec& v) {
  Fenn::multi1d<int> r(static_cast<int>(v.size()));
  for (int j = 0; j < r.size(); ++j) r[j] = v[j];
  return r;
}

Vec vec(const Fenn::multi1d<int>& v) { return Vec(v.begin(), v.end()); }

C value(const Fenn::Complex& z) {
  const auto& c = z.elem().elem().elem();
  return C(c.re, c.im);
}
C siteValue(const Fenn::LatticeComplex& f, int i) {
  const auto& c = f.elem(i).elem().elem();
  return C(c.re, c.im);
}

std::vector<int> otherDirs(int decay) {
  std::vector<int> d;
  for (int mu = 0; mu < 4; ++mu)
    if (mu != decay) d.push_back(mu);
  return d;
}

// exp(i sum_j 2 pi p_j (x_j - o_j) / L_j) over the non-decay directions.
C planeWave(const Vec& p, const Coord& x, const Vec& o, int decay) {
  const auto dirs = otherDirs(decay);
  double a = 0;
  for (std::size_t j = 0; j < dirs.size(); ++j) {
    const int mu = dirs[j];
    a += pi2 * p[j] * (x[mu] - o[mu]) / Fenn::Layout::lattSize()[mu];
  }
  return C(std::cos(a), std::sin(a));
}

// Every sign change and permutation of p, each once.
std::vector<Vec> classOf(const Vec& p) {
  std::set<Vec> s;
  Vec q = p;
  std::sort(q.begin(), q.end());
  do {
    for (int signs = 0; signs < (1 << q.size()); ++signs) {
      Vec r = q;
      for (std::size_t j = 0; j < r.size(); ++j)
        if (signs >> j & 1) r[j] = -r[j];
      s.insert(r);
    }
  } while (std::next_permutation(q.begin(), q.end()));
  return {s.begin(), s.end()};
}

int slot(int decay, const Coord& x) { return static_cast<unsigned>(decay) < 4u ? x[decay] : 0; }

// ---- lists -------------------------------------------------------------------

TEST(SftMomLists, WorkedEnumerations) {
  lattice();
  struct Case {
    int mom2_max;
    bool avg;
    std::vector<Vec> list;
  };
  const Case cases[] = {
      {0, true, {{0, 0, 0}}},
      {0, false, {{0, 0, 0}}},
      {1, true, {{0, 0, 0}, {1, 0, 0}}},
      {1, false, {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {3, true, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}},
      {4, true, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 1, 1}}},
      {-1, false, {}},
      {-5, true, {}},
  };
  for (const Case& c : cases) {
    SftMom ft(c.mom2_max, c.avg, 3);
    ASSERT_EQ(ft.numMomenta(), static_cast<int>(c.list.size())) << c.mom2_max << " " << c.avg;
    for (int n = 0; n < ft.numMomenta(); ++n) EXPECT_EQ(vec(ft.momentum(n)), c.list[n]) << c.mom2_max;
    EXPECT_EQ(ft.numSlices(), 8);
    EXPECT_EQ(ft.decayDir(), 3);
    EXPECT_EQ(ft.numSites(), 512);
    EXPECT_EQ(ft.sft(Fenn::LatticeComplex(Fenn::zero)).size2(), ft.numMomenta());
  }
}

// Without averaging the list is every vector within the radius, in the
// order of a box scanned with component 0 fastest; the count is found here
// by brute force over a wider box.
TEST(SftMomLists, EveryVectorWithinTheRadiusWithoutAveraging) {
  lattice();
  for (int decay : {3, 1, -1, 4}) {
    const int D = static_cast<unsigned>(decay) < 4u ? 3 : 4;
    for (int mom2_max : {2, 3, 5}) {
      std::vector<Vec> expect;
      const int w = 7;
      for (int n = 0; n < [&] { int b = 1; for (int j = 0; j < D; ++j) b *= w; return b; }(); ++n) {
        Vec p(D);
        int m = n, s = 0;
        for (int j = 0; j < D; ++j) {
          p[j] = m % w - 3;
          m /= w;
          s += p[j] * p[j];
        }
        if (s <= mom2_max) expect.push_back(p);
      }
      SftMom ft(mom2_max, false, decay);
      ASSERT_EQ(ft.numMomenta(), static_cast<int>(expect.size())) << decay << " " << mom2_max;
      for (int n = 0; n < ft.numMomenta(); ++n) EXPECT_EQ(vec(ft.momentum(n)), expect[n]);
      EXPECT_EQ(ft.numSlices(), D == 3 ? Fenn::Layout::lattSize()[decay] : 1);
    }
  }
  EXPECT_EQ(SftMom(3, false, 3).numMomenta(), 27);
}

// Components k and k + L are one plane wave: a radius beyond the lattice
// lists just the momenta it holds (every component within half its extent,
// half the smallest one with averaging), so it gives the list of the
// largest radius the lattice holds, in the same order, and no phase field
// per alias. The sets are found here by brute force over the lattice's own
// momenta; the phases are the plane waves, or their class means.
TEST(SftMomLists, MomentaBeyondTheLatticeAreListedOnce) {
  lattice();
  struct Case {
    int decay;
    bool avg;
    int radius;     // beyond the lattice
    int full;       // the largest |p|^2 the lattice holds
  };
  const Case cases[] = {{3, false, 9, 12},   {3, true, 27, 12},    {-1, true, 200, 16},
                        {-1, false, 200, 28}, {3, true, 2000, 12}, {3, false, 2000, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.decay << " " << c.avg << " " << c.radius);
    const auto dirs = otherDirs(c.decay);
    const int D = static_cast<int>(dirs.size());
    std::vector<int> edge;
    for (int mu : dirs) edge.push_back(Fenn::Layout::lattSize()[mu] / 2);
    const int smallest = *std::min_element(edge.begin(), edge.end());
    std::set<Vec> expect;
    Vec p(D);
    std::function<void(int)> fill = [&](int j) {
      if (j == D) {
        int s = 0;
        for (int v : p) s += v * v;
        bool keep = s <= c.radius;
        if (c.avg) {
          for (int k = 0; k < D; ++k) keep = keep && p[k] >= 0 && p[k] <= smallest && (k == 0 || p[k] <= p[k - 1]);
        }
        if (keep) expect.insert(p);
        return;
      }
      for (int v = -edge[j]; v <= edge[j]; ++v) {
        p[j] = v;
        fill(j + 1);
      }
    };
    fill(0);
    SftMom ft(c.radius, c.avg, c.decay);
    std::set<Vec> got;
    for (int n = 0; n < ft.numMomenta(); ++n) got.insert(vec(ft.momentum(n)));
    EXPECT_EQ(static_cast<std::size_t>(ft.numMomenta()), got.size());
    EXPECT_EQ(got, expect);
    if (c.radius >= c.full) {
      SftMom held(c.full, c.avg, c.decay);
      ASSERT_EQ(held.numMomenta(), ft.numMomenta());
      for (int n = 0; n < ft.numMomenta(); ++n) EXPECT_EQ(vec(held.momentum(n)), vec(ft.momentum(n)));
    }
    const Vec o(4, 0);
    double worst = 0;
    for (int n = 0; n < ft.numMomenta(); ++n) {
      const std::vector<Vec> members = c.avg ? classOf(vec(ft.momentum(n))) : std::vector<Vec>{vec(ft.momentum(n))};
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        C mean = 0;
        for (const Vec& q : members) mean += planeWave(q, coordOf(i), o, c.decay);
        mean /= static_cast<double>(members.size());
        worst = std::max(worst, std::abs(siteValue(ft.phaseField(n), i) - mean));
      }
    }
    EXPECT_LT(maxOverNodes(worst), 1e-12);
  }
}

TEST(SftMomLists, MomentumNumbers) {
  lattice();
  SftMom avg(3, true, 3), all(3, false, 3);
  EXPECT_EQ(avg.momToNum(m1({0, -1, 0})), 1);
  EXPECT_EQ(avg.momToNum(m1({-1, 0, 1})), 2);
  EXPECT_EQ(avg.momToNum(m1({1, -1, -1})), 3);
  EXPECT_EQ(avg.momToNum(m1({2, 0, 0})), -1);
  EXPECT_EQ(vec(avg.canonicalOrder(m1({1, -2, 0}))), (Vec{2, 1, 0}));
  for (int n = 0; n < all.numMomenta(); ++n) EXPECT_EQ(all.momToNum(all.momentum(n)), n);
  // Before it in the box order: the 9 vectors with third component -1, then (-1, -1, 0).
  EXPECT_EQ(all.momToNum(m1({0, -1, 0})), 10);
  EXPECT_EQ(all.momToNum(m1({2, 0, 0})), -1);
  EXPECT_EQ(all.momToNum(m1({0, 0, 0, 0})), -1);  // longer than a row

  // With an offset the listed vectors are the shifted ones.
  SftMom shifted(1, m1({0, 0, 0, 0}), m1({1, 0, 0}), false, 3);
  EXPECT_EQ(vec(shifted.momentum(3)), (Vec{1, 0, 0}));
  EXPECT_EQ(shifted.momToNum(m1({2, 0, 0})), 4);
  EXPECT_EQ(shifted.momToNum(m1({0, 0, 0})), 2);
}

// ---- phases ------------------------------------------------------------------

TEST(SftMomPhases, PlaneWavesAboutTheOrigin) {
  lattice();
  struct Case {
    int decay;
    Vec origin;
    Vec shift;
  };
  const Case cases[] = {{3, {0, 0, 0, 0}, {0, 0, 0}},
                        {3, {1, 3, 2, 5}, {0, 0, 0}},
                        {3, {2, 0, 1, 0}, {1, 0, -1}},
                        {0, {1, 2, 3, 4}, {0, 2, 0}},
                        {-1, {1, 2, 3, 4}, {0, 0, 0, 1}}};
  for (const Case& c : cases) {
    SftMom ft(2, m1(c.origin), m1(c.shift), false, c.decay);
    double worst = 0;
    for (int n = 0; n < ft.numMomenta(); ++n) {
      const Vec p = vec(ft.momentum(n));
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
        worst = std::max(worst, std::abs(siteValue(ft.phaseField(n), i) - planeWave(p, coordOf(i), c.origin, c.decay)));
    }
    EXPECT_LT(maxOverNodes(worst), 1e-13) << c.decay;
  }
}

// The phase at the origin is 1 for every momentum.
TEST(SftMomPhases, OneAtTheOrigin) {
  lattice();
  const Vec o{3, 1, 2, 6};
  SftMom ft(3, m1(o), false, 3);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    if (x[0] == o[0] && x[1] == o[1] && x[2] == o[2]) {
      for (int n = 0; n < ft.numMomenta(); ++n) EXPECT_LT(std::abs(siteValue(ft.phaseField(n), i) - 1.0), 1e-14);
    }
  }
}

// Averaged phases are the mean of the plane waves of each class, also about
// an origin off the spatial origin; the classes have the sizes 1, 6, 12, 8.
TEST(SftMomPhases, AveragedPhasesAreClassMeans) {
  lattice();
  const std::vector<std::size_t> sizes{1, 6, 12, 8};
  for (const Vec& o : {Vec{0, 0, 0, 0}, Vec{0, 0, 0, 5}, Vec{1, 3, 2, 0}}) {
    SftMom ft(3, m1(o), true, 3);
    ASSERT_EQ(ft.numMomenta(), 4);
    double worst = 0;
    for (int n = 0; n < 4; ++n) {
      const auto members = classOf(vec(ft.momentum(n)));
      EXPECT_EQ(members.size(), sizes[n]);
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        C mean = 0;
        for (const Vec& p : members) mean += planeWave(p, coordOf(i), o, 3);
        mean /= static_cast<double>(members.size());
        worst = std::max(worst, std::abs(siteValue(ft.phaseField(n), i) - mean));
      }
    }
    EXPECT_LT(maxOverNodes(worst), 1e-13);
  }
}

TEST(SftMomPhases, FirstShellAveragesToCosines) {
  lattice();
  SftMom ft(1, true, 3);
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    const double e = (std::cos(pi2 * x[0] / 4) + std::cos(pi2 * x[1] / 4) + std::cos(pi2 * x[2] / 4)) / 3;
    worst = std::max(worst, std::abs(siteValue(ft.phaseField(1), i) - e));
    worst = std::max(worst, std::abs(siteValue(ft.phaseField(0), i) - 1.0));
  }
  EXPECT_LT(maxOverNodes(worst), 1e-14);
}

// ---- projections -------------------------------------------------------------

// sum over the sites of each slice of plane wave times field, in the test.
std::vector<std::vector<C>> literal(const SftMom& ft, const Fenn::LatticeComplex& f, const Vec& o, bool avg) {
  const int K = ft.numMomenta(), L = ft.numSlices();
  std::vector<double> buf(2 * K * L, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    for (int n = 0; n < K; ++n) {
      C ph = 0;
      const auto members = avg ? classOf(vec(ft.momentum(n))) : std::vector<Vec>{vec(ft.momentum(n))};
      for (const Vec& p : members) ph += planeWave(p, x, o, ft.decayDir());
      ph /= static_cast<double>(members.size());
      const C v = ph * siteValue(f, i);
      const int t = slot(ft.decayDir(), x);
      buf[2 * (n * L + t)] += v.real();
      buf[2 * (n * L + t) + 1] += v.imag();
    }
  }
  EXPECT_EQ(Sorv_sum_double_array(buf.data(), buf.size()), SORV_SUCCESS);
  std::vector<std::vector<C>> r(K, std::vector<C>(L));
  for (int n = 0; n < K; ++n)
    for (int t = 0; t < L; ++t) r[n][t] = C(buf[2 * (n * L + t)], buf[2 * (n * L + t) + 1]);
  return r;
}

double worstRel(const Fenn::multi2d<Fenn::Complex>& got, const std::vector<std::vector<C>>& want) {
  double d = 0, s = 0;
  for (std::size_t n = 0; n < want.size(); ++n)
    for (std::size_t t = 0; t < want[n].size(); ++t) {
      d = std::max(d, std::abs(value(got(static_cast<int>(n), static_cast<int>(t))) - want[n][t]));
      s = std::max(s, std::abs(want[n][t]));
    }
  return d / s;
}

TEST(SftMomProjection, AgainstSiteBySiteSums) {
  lattice();
  Fenn::LatticeComplex f;
  randomField(f, 41);
  struct Case {
    int mom2_max;
    bool avg;
    int decay;
    Vec origin;
  };
  const Case cases[] = {{3, false, 3, {0, 0, 0, 0}}, {3, true, 3, {0, 0, 0, 0}}, {3, true, 3, {1, 2, 3, 0}},
                        {2, false, 2, {1, 0, 3, 2}}, {1, false, -1, {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    SftMom ft(c.mom2_max, m1(c.origin), c.avg, c.decay);
    const auto want = literal(ft, f, c.origin, c.avg);
    EXPECT_LT(worstRel(ft.sft(f), want), 1e-13) << c.mom2_max << c.avg << c.decay;
  }
}

// The fused pass against the Part's own steps, one sumMulti per momentum,
// for complex and real fields, one and several fields at once.
TEST(SftMomProjection, OnePassEqualsOneSumPerMomentum) {
  lattice();
  SftMom ft(3, false, 3);
  Fenn::multi1d<Fenn::LatticeComplex> fc(3);
  Fenn::multi1d<Fenn::LatticeReal> fr(2);
  for (int f = 0; f < 3; ++f) randomField(fc[f], 50 + f);
  for (int f = 0; f < 2; ++f) randomField(fr[f], 60 + f);
  const auto many = ft.sft(fc);
  const auto manyReal = ft.sft(fr);
  ASSERT_EQ(many.size3(), 3);
  ASSERT_EQ(many.size2(), 27);
  ASSERT_EQ(many.size1(), 8);
  double worst = 0, scale = 0;
  for (int f = 0; f < 3; ++f) {
    const auto one = ft.sft(fc[f]);
    for (int n = 0; n < ft.numMomenta(); ++n) {
      const auto ref = Fenn::sumMulti(ft.phaseField(n) * fc[f], ft.sliceSet());
      for (int t = 0; t < 8; ++t) {
        worst = std::max({worst, std::abs(value(one(n, t)) - value(ref[t])), std::abs(value(many(f, n, t)) - value(ref[t]))});
        scale = std::max(scale, std::abs(value(ref[t])));
      }
    }
  }
  for (int f = 0; f < 2; ++f) {
    const auto one = ft.sft(fr[f]);
    for (int n = 0; n < ft.numMomenta(); ++n) {
      const auto ref = Fenn::sumMulti(ft.phaseField(n) * fr[f], ft.sliceSet());
      for (int t = 0; t < 8; ++t)
        worst = std::max({worst, std::abs(value(one(n, t)) - value(ref[t])),
                          std::abs(value(manyReal(f, n, t)) - value(ref[t]))});
    }
  }
  EXPECT_LT(worst, 1e-13 * scale);
  // On one node the pass adds the same products in the same order.
  if (Fenn::Layout::numNodes() == 1) {
    EXPECT_EQ(worst, 0.0);
  }
}

TEST(SftMomProjection, ZeroMomentumIsTheSliceSum) {
  lattice();
  Fenn::LatticeReal r;
  randomField(r, 77);
  SftMom ft(0, true, 3);
  ASSERT_EQ(ft.numMomenta(), 1);
  const auto h = ft.sft(r);
  std::vector<double> s(8, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) s[coordOf(i)[3]] += r.elem(i).elem().elem().elem();
  EXPECT_EQ(Sorv_sum_double_array(s.data(), 8), SORV_SUCCESS);
  for (int t = 0; t < 8; ++t) {
    EXPECT_NEAR(value(h(0, t)).real(), s[t], 1e-12);
    EXPECT_EQ(value(h(0, t)).imag(), 0.0);
  }
}

} // namespace
