// The staggered hypercube shifts, meson and baryon correlators against
// constructions written here: shifted values followed by global coordinate
// (links and propagators known at every site without any map), every order
// of the covariant paths enumerated afresh, channel phases from the
// spin-taste coefficients (1/4) tr[G_A^dag gamma_S G_B gamma_T^dag] of the
// hypercube, and colour determinants by explicit epsilons. Gauge invariance
// under a random transform, with both shift flags on.

#include "hadron_oracle.h"

#include "meas/hadron/baryon_s.h"
#include "meas/hadron/pions_s.h"
#include "meas/hadron/stag_propShift_s.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace hadron_test;
using physics_test::step;

namespace {

constexpr std::uint64_t link_seed = 301;
constexpr std::uint64_t gauge_seed = 302;

using SP = Fenn::LatticeStaggeredPropagator;

Mat3 getS(const Fenn::StaggeredPropagatorSite& s) {
  const double* w = reinterpret_cast<const double*>(&s);
  Mat3 m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      m.e[r][c] = C(w[2 * (3 * r + c)], w[2 * (3 * r + c) + 1]);
  return m;
}
// The value randomField(prop, seed) gives the site at x.
Mat3 propAt(std::uint64_t seed, const Coord& x) {
  Fenn::StaggeredPropagatorSite s;
  fill_test::fillSite(s, seed, physics_test::indexOf(x));
  return getS(s);
}
Mat3 add(const Mat3& a, const Mat3& b, double f = 1.0) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i][j] = a.e[i][j] + f * b.e[i][j];
  return r;
}
Mat3 scale(const Mat3& a, double f) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i][j] = f * a.e[i][j];
  return r;
}
C trAdjMul(const Mat3& a, const Mat3& b) {
  C s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      s += std::conj(a.e[i][j]) * b.e[i][j];
  return s;
}

// Field after steps 0..l-1 of `order` at x: a forward step takes the value
// from x + d (times U_d(x) when covariant); a symmetric step averages it
// with the value from x - d (times U_d(x - d)^dag).
Mat3 stepped(const std::vector<int>& order, int l, const Coord& x, bool cov, bool sym,
             std::uint64_t src_seed) {
  if (l == 0)
    return propAt(src_seed, x);
  const int d = order[l - 1];
  const Coord xf = step(x, d, +1);
  Mat3 f = stepped(order, l - 1, xf, cov, sym, src_seed);
  if (cov)
    f = linkAt(link_seed, x, d) * f;
  if (!sym)
    return f;
  const Coord xb = step(x, d, -1);
  Mat3 b = stepped(order, l - 1, xb, cov, sym, src_seed);
  if (cov)
    b = linkAt(link_seed, xb, d).dag() * b;
  return scale(add(f, b), 0.5);
}

// The shift of the source at x: plain kinds step in ascending order, the
// covariant ones average every order of the set directions.
Mat3 shiftedAt(int kind, int delta, const Coord& x, std::uint64_t src_seed) {
  std::vector<int> dirs;
  for (int mu = 0; mu < 4; ++mu)
    if (delta >> mu & 1)
      dirs.push_back(mu);
  const bool cov = kind == Tamrik::GAUGE_INVAR || kind == Tamrik::SYM_GAUGE_INVAR;
  const bool sym = kind == Tamrik::SYM_NON_GAUGE_INVAR || kind == Tamrik::SYM_GAUGE_INVAR;
  if (!cov)
    return stepped(dirs, static_cast<int>(dirs.size()), x, false, sym, src_seed);
  Mat3 sum;
  int n = 0;
  do {
    sum = add(sum, stepped(dirs, static_cast<int>(dirs.size()), x, true, sym, src_seed));
    ++n;
  } while (std::next_permutation(dirs.begin(), dirs.end()));
  return scale(sum, 1.0 / n);
}

Fenn::multi1d<Fenn::LatticeColorMatrix> links() {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  physics_test::randomGauge(u, link_seed);
  return u;
}

Fenn::multi1d<int> deltaOf(int bits) {
  Fenn::multi1d<int> d(4);
  for (int mu = 0; mu < 4; ++mu)
    d[mu] = bits >> mu & 1;
  return d;
}

TEST(StaggeredShifts, CornerIndices) {
  lattice();
  for (int k = 0; k < 16; ++k) {
    Fenn::multi1d<int> d = deltaOf(k);
    EXPECT_EQ(Tamrik::deltaToPropIndex(d), k);
    Fenn::multi1d<int> back(4);
    Tamrik::PropIndexTodelta(k, back);
    for (int mu = 0; mu < 4; ++mu)
      EXPECT_EQ(back[mu], d[mu]);
  }
}

TEST(StaggeredShifts, EveryKindFollowsItsPaths) {
  lattice();
  const auto u = links();
  SP src;
  randomField(src, 311);
  for (int kind = 0; kind < 4; ++kind)
    for (int delta : {0, 1, 6, 11, 15}) {
      Fenn::multi1d<int> d = deltaOf(delta);
      const SP got = Tamrik::shiftDeltaPropKind(d, src, u, kind);
      double worst = 0;
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const Mat3 want = shiftedAt(kind, delta, coordOf(i), 311);
        const Mat3 have = getS(got.elem(i));
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(have.e[r][c] - want.e[r][c]));
      }
      EXPECT_LT(physics_test::maxOverNodes(worst), 1e-13) << "kind " << kind << " delta " << delta;
    }
}

TEST(StaggeredShifts, FermionShiftIsThePropagatorColumn) {
  lattice();
  const auto u = links();
  SP src;
  randomField(src, 312);
  Fenn::multi1d<int> d = deltaOf(13);
  const SP whole = Tamrik::shiftDeltaPropCov(d, src, u, true);
  for (int c = 0; c < 3; ++c) {
    Fenn::LatticeStaggeredFermion col;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Mat3 m = getS(src.elem(i));
      double* w = reinterpret_cast<double*>(&col.elem(i));
      for (int r = 0; r < 3; ++r) {
        w[2 * r] = m.e[r][c].real();
        w[2 * r + 1] = m.e[r][c].imag();
      }
    }
    const Fenn::LatticeStaggeredFermion got = Tamrik::shiftDeltaPropCov(d, col, u, true);
    double worst = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Mat3 m = getS(whole.elem(i));
      const double* w = reinterpret_cast<const double*>(&got.elem(i));
      for (int r = 0; r < 3; ++r)
        worst = std::max(worst, std::abs(C(w[2 * r], w[2 * r + 1]) - m.e[r][c]));
    }
    EXPECT_LT(physics_test::maxOverNodes(worst), 1e-13);
  }
}

// A channel: spin S and taste T as gamma bits (G(n) of hadron_oracle.h);
// the displacement is S xor T.
struct SpinTaste {
  int S, T;
};
constexpr int g5 = 15, g35 = 7; // gamma5; gamma_t gamma5 up to a sign (bits x, y, z)
// The pion tags: gamma5 x T or gamma_t gamma5 x T, T read off each tag.
const SpinTaste pion_st[16] = {{g5, 15}, {g5, 14}, {g5, 13}, {g5, 11}, {g35, 7}, {g5, 12},
                               {g5, 10}, {g5, 9},  {g35, 6}, {g35, 5}, {g35, 3}, {g5, 8},
                               {g35, 4}, {g35, 2}, {g35, 1}, {g35, 0}};
// The scalars: spin 1 or gamma_t with the displacement of each row.
const int scalar_delta[16] = {0, 1, 2, 4, 0, 3, 5, 6, 1, 2, 4, 7, 3, 5, 6, 7};
const int scalar_spin[16] = {0, 0, 0, 0, 8, 0, 0, 0, 8, 8, 8, 0, 8, 8, 8, 8};

C coefficient(int S, int T, int A, int B) {
  return (G(A).dag() * G(S) * G(B) * G(T).dag()).trace() * 0.25;
}

// The correlator of one spin-taste from the corner propagators seeds[k]:
// sum over x of c(x + delta, x) eps(x + delta) tr[S(x)^dag q_k(x)] per slice.
std::vector<C> channelOracle(const SpinTaste& st, int kind, const std::uint64_t* seeds) {
  const int delta = st.S ^ st.T;
  std::vector<C> out(8);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    int A = 0, B = 0, sumA = 0;
    for (int mu = 0; mu < 4; ++mu) {
      const int a = (x[mu] + (delta >> mu & 1)) % 2;
      A |= a << mu;
      B |= (x[mu] % 2) << mu;
      sumA += a;
    }
    const C c = coefficient(st.S, st.T, A, B) * double(sumA % 2 ? -1 : 1);
    const Mat3 s = shiftedAt(kind, delta, x, seeds[0]);
    out[x[3]] += c * trAdjMul(s, propAt(seeds[delta], x));
  }
  for (auto& z : out) {
    double re = physics_test::sumOverNodes(z.real()), im = physics_test::sumOverNodes(z.imag());
    z = C(re, im);
  }
  return out;
}

// |code - r oracle| / |oracle| for the unit-modulus r of the largest slice:
// the channel is that spin-taste up to its sign convention.
double agreeUpToPhase(const Tamrik::staggered_hadron_corr& corr, int c,
                      const std::vector<C>& want) {
  int big = 0;
  for (int t = 1; t < 8; ++t)
    if (std::abs(want[t]) > std::abs(want[big]))
      big = t;
  const C r = value(corr.values()[c][big]) / want[big];
  double d = std::abs(std::abs(r) - 1.0), n = 0;
  for (int t = 0; t < 8; ++t) {
    d = std::max(d, std::abs(value(corr.values()[c][t]) - r * want[t]));
    n = std::max(n, std::abs(want[t]));
  }
  return d / n;
}

struct Corners {
  std::uint64_t seeds[8];
  Fenn::multi1d<SP> q{8};
  Corners() {
    for (int k = 0; k < 8; ++k) {
      seeds[k] = 400 + k;
      randomField(q[k], seeds[k]);
    }
  }
};

TEST(StaggeredMesons, ChannelsAreTheirSpinTastes) {
  lattice();
  const auto u = links();
  Corners p;
  for (int kind : {Tamrik::NON_GAUGE_INVAR, Tamrik::SYM_GAUGE_INVAR}) {
    const auto k = static_cast<Tamrik::Stag_shift_option>(kind);
    Tamrik::staggered_pions pions(8, u, k);
    pions.compute(p.q, 3);
    for (int c = 0; c < 16; ++c)
      EXPECT_LT(agreeUpToPhase(pions, c, channelOracle(pion_st[c], kind, p.seeds)), 1e-12)
          << "pion " << c << " kind " << kind;
    Tamrik::staggered_scalars scalars(8, u, k);
    scalars.compute(p.q, 3);
    for (int c = 0; c < 16; ++c) {
      const SpinTaste st{scalar_spin[c], scalar_spin[c] ^ scalar_delta[c]};
      EXPECT_LT(agreeUpToPhase(scalars, c, channelOracle(st, kind, p.seeds)), 1e-12)
          << "scalar " << c << " kind " << kind;
      EXPECT_EQ(scalars.channelTags()[c], "re_sc" + std::to_string(c));
    }
    Tamrik::vector_meson vectors(8, u, k);
    vectors.compute(p.q, 3);
    ASSERT_EQ(vectors.channelCount(), 3);
    for (int c = 0; c < 3; ++c)
      EXPECT_LT(agreeUpToPhase(vectors, c, channelOracle({1 << c, 0}, kind, p.seeds)), 1e-12)
          << "vector " << c << " kind " << kind;
  }
}

// The pion tags in table order and channel 0 as a sum of squared moduli.
TEST(StaggeredMesons, PionTagsAndGoldstone) {
  lattice();
  const auto u = links();
  Corners p;
  Tamrik::staggered_pions pions(8, u, Tamrik::SYM_GAUGE_INVAR);
  pions.compute(p.q, 3);
  EXPECT_EQ(pions.channelTags()[0], "gamma5_CROSS_gamma5");
  EXPECT_EQ(pions.channelTags()[15], "gamma3_gamma5_CROSS_one");
  std::vector<double> want(8, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    want[coordOf(i)[3]] +=
        trAdjMul(propAt(p.seeds[0], coordOf(i)), propAt(p.seeds[0], coordOf(i))).real();
  for (int t = 0; t < 8; ++t) {
    const double w = physics_test::sumOverNodes(want[t]);
    EXPECT_NEAR(value(pions.values()[0][t]).real(), w, 1e-12 * w);
    EXPECT_NEAR(value(pions.values()[0][t]).imag(), 0.0, 1e-12 * w);
  }
}

// U -> g U g^dag, q_k(x) -> g(x) q_k(x): every channel, both shift flags on,
// and the singlet.
TEST(StaggeredMesons, GaugeInvariant) {
  lattice();
  const auto u = links();
  Fenn::multi1d<Fenn::LatticeColorMatrix> ug;
  physics_test::transformLinks(ug, u, gauge_seed);
  Corners p;
  Fenn::multi1d<SP> qg(8);
  for (int k = 0; k < 8; ++k)
    physics_test::transformColour(qg[k], p.q[k], gauge_seed);
  auto same = [](const Tamrik::staggered_hadron_corr& a, const Tamrik::staggered_hadron_corr& b) {
    double d = 0, n = 0;
    for (int c = 0; c < a.channelCount(); ++c)
      for (int t = 0; t < 8; ++t) {
        d = std::max(d, std::abs(value(a.values()[c][t]) - value(b.values()[c][t])));
        n = std::max(n, std::abs(value(b.values()[c][t])));
      }
    return d / n;
  };
  const auto kind = Tamrik::SYM_GAUGE_INVAR;
  Tamrik::staggered_pions p1(8, u, kind), p2(8, ug, kind);
  p1.compute(p.q, 3);
  p2.compute(qg, 3);
  EXPECT_LT(same(p2, p1), 1e-12);
  Tamrik::staggered_scalars s1(8, u, kind), s2(8, ug, kind);
  s1.compute(p.q, 3);
  s2.compute(qg, 3);
  EXPECT_LT(same(s2, s1), 1e-12);
  Tamrik::vector_meson v1(8, u, kind), v2(8, ug, kind);
  v1.compute(p.q, 3);
  v2.compute(qg, 3);
  EXPECT_LT(same(v2, v1), 1e-12);
  Tamrik::staggered_pion_singlet g1(8, u), g2(8, ug);
  g1.compute(p.q[0], p.q[1], 3);
  g2.compute(qg[0], qg[1], 3);
  EXPECT_LT(same(g2, g1), 1e-12);
  EXPECT_EQ(g1.channelTags()[0], "gamma5_CROSS_one");
}

TEST(StaggeredMesons, SingletIsItsSpinTaste) {
  lattice();
  const auto u = links();
  Corners p;
  Tamrik::staggered_pion_singlet s(8, u);
  s.compute(p.q[0], p.q[7], 3);
  // gamma5 x 1 with the (1,1,1,1) displacement of q_0 against q_7.
  std::uint64_t seeds[16];
  for (int k = 0; k < 16; ++k)
    seeds[k] = p.seeds[7];
  seeds[0] = p.seeds[0];
  EXPECT_LT(agreeUpToPhase(s, 0, channelOracle({g5, 0}, Tamrik::SYM_GAUGE_INVAR, seeds)), 1e-12);
}

TEST(StaggeredMesons, RotatedTable) {
  lattice();
  Fenn::multi2d<Fenn::Complex> v(2, 8);
  for (int c = 0; c < 2; ++c)
    for (int t = 0; t < 8; ++t) {
      v[c][t].elem().elem().elem().re = 10 * c + t;
      v[c][t].elem().elem().elem().im = -1;
    }
  const auto r = Tamrik::rotatedRealParts(v, 2, 8, 5);
  const int order[8] = {5, 6, 7, 0, 1, 2, 3, 4};
  for (int c = 0; c < 2; ++c)
    for (int j = 0; j < 8; ++j)
      EXPECT_EQ(r[c][j].elem().elem().elem().elem(), 10 * c + order[j]);
}

C det(const Mat3& m) {
  C s = 0;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int c = 0; c < 3; ++c)
        s += double(eps(a, b, c)) * m.e[a][0] * m.e[b][1] * m.e[c][2];
  return s;
}

bool evenSpatial(const Coord& x) {
  return x[0] % 2 == 0 && x[1] % 2 == 0 && x[2] % 2 == 0;
}

// Slice sums of f over the sites that `keep`, placed from t0 with the sign
// of a wrapped slice for a negative boundary.
std::vector<C> placed(const std::function<C(const Coord&)>& f, bool mask, int t0, int boundary) {
  std::vector<C> h(8);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    if (!mask || evenSpatial(x))
      h[x[3]] += f(x);
  }
  std::vector<C> out(8);
  for (int t = 0; t < 8; ++t) {
    const C z(physics_test::sumOverNodes(h[t].real()), physics_test::sumOverNodes(h[t].imag()));
    out[(t - t0 + 8) % 8] = (boundary < 0 && t < t0) ? -z : z;
  }
  return out;
}

double diff(const Fenn::multi1d<Fenn::Complex>& a, const std::vector<C>& b) {
  double d = 0, n = 0;
  for (int t = 0; t < 8; ++t) {
    d = std::max(d, std::abs(value(a[t]) - b[t]));
    n = std::max(n, std::abs(b[t]));
  }
  return d / n;
}

TEST(StaggeredBaryons, DeterminantsAndEpsilons) {
  lattice();
  SP q1, q2, q3;
  randomField(q1, 501);
  randomField(q2, 502);
  randomField(q3, 503);
  Fenn::multi1d<Fenn::Complex> b(8);
  for (int t0 : {0, 2})
    for (int bc : {0, -1}) {
      Fenn::multi1d<int> src(4);
      src = 0;
      src[3] = t0;
      Tamrik::baryon_s(q1, b, src, 3, bc);
      EXPECT_LT(diff(b, placed([](const Coord& x) { return det(propAt(501, x)); }, false, t0, bc)),
                1e-12);
      Tamrik::baryon_local_s(q1, b, src, 3, bc);
      const auto local = placed([](const Coord& x) { return det(propAt(501, x)); }, true, t0, bc);
      EXPECT_LT(diff(b, local), 1e-12);
      // Three equal propagators: 36 times the local one.
      Tamrik::baryon_s(q1, q1, q1, b, src, 3, bc);
      std::vector<C> l36(local);
      for (auto& z : l36)
        z *= 36.0;
      EXPECT_LT(diff(b, l36), 1e-12);
      // Three different ones: 6 eps eps Q1 Q2 Q3 over the even sites.
      Tamrik::baryon_s(q1, q2, q3, b, src, 3, bc);
      const auto three = placed(
          [](const Coord& x) {
            const Mat3 a1 = propAt(501, x), a2 = propAt(502, x), a3 = propAt(503, x);
            C s = 0;
            for (int a = 0; a < 3; ++a)
              for (int bb = 0; bb < 3; ++bb)
                for (int c = 0; c < 3; ++c)
                  for (int ap = 0; ap < 3; ++ap)
                    for (int bp = 0; bp < 3; ++bp)
                      for (int cp = 0; cp < 3; ++cp)
                        s += double(eps(a, bb, c) * eps(ap, bp, cp)) * a1.e[a][ap] * a2.e[bb][bp] *
                             a3.e[c][cp];
            return 6.0 * s;
          },
          true, t0, bc);
      EXPECT_LT(diff(b, three), 1e-12);
    }
}

} // namespace
