// The derivative meson and photon sequential sources against constructions
// written here: the two-point value of every derivative key built from the
// fields' values at global coordinates, with the covariant shifts done as
// explicit link paths and the sink structures as products of the
// hand-written Dirac matrices; gauge covariance of the sources and
// invariance of the two-point values under a random gauge transform; the
// photon sources from their formula, site by site.

#include "hadron_oracle.h"
#include "seqsource_common.h"

#include "init/handle.h"
#include "meas/hadron/hadron_seqsource.h"
#include "meas/hadron/hadron_seqsource_aggregate_w.h"

#include <cmath>
#include <map>
#include <sstream>

using namespace hadron_test;
using seqsrc_test::forwardHeader;

namespace {

using Source = Tamrik::HadronSeqSource<Fenn::LatticePropagator>;
using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

constexpr std::uint64_t prop_seed = 41;
constexpr std::uint64_t gauge_seed = 43;
constexpr std::uint64_t transform_seed = 47;
constexpr int Ls = 6;
constexpr int t_sink = 3;
const Coord x0{1, 2, 3, 1};
const std::array<int, 3> mom{1, 0, -1};

Tamrik::Handle<Source> make(const std::string& key, const std::string& params) {
  std::istringstream is(params);
  Fenn::XMLReader xml(is);
  return Tamrik::Handle<Source>(
      Tamrik::TheHadronSeqSourceFactory::Instance().createObject(key, xml, std::string("/SeqSource")));
}

std::string derivParams(bool direction, int dir, int length) {
  std::string s = "<SeqSource><version>1</version>";
  if (direction) s += "<deriv_dir>" + std::to_string(dir) + "</deriv_dir>";
  return s + "<deriv_length>" + std::to_string(length) + "</deriv_length><j_decay>3</j_decay><t_sink>" +
         std::to_string(t_sink) + "</t_sink><sink_mom>1 0 -1</sink_mom></SeqSource>";
}

// Field values at any global coordinate, memoised: the forward propagator
// and the links, from the fixture's seeds.
struct Fields {
  std::map<long long, M12> F;
  M12 prop(const Coord& x) {
    const long long g = physics_test::indexOf(x);
    auto it = F.find(g);
    if (it != F.end()) return it->second;
    return F[g] = randomPropAt(prop_seed, x);
  }
};

using Fn = std::function<M12(const Coord&)>;

// f displaced by l links along mu: the path U(x) U(x + mu) ... times
// f(x + l mu), or for l < 0 the adjoint links back to x - |l| mu.
M12 displaced(const Fn& f, const Coord& x, int mu, int l) {
  Mat3 path = Mat3::unit();
  Coord y = x;
  for (int s = 0; s < std::abs(l); ++s) {
    if (l > 0) {
      path = path * linkAt(gauge_seed, y, mu);
      y = physics_test::step(y, mu, +1);
    } else {
      y = physics_test::step(y, mu, -1);
      path = path * linkAt(gauge_seed, y, mu).dag();
    }
  }
  return colour(path) * f(y);
}

Fn nablaOf(const Fn& f, int mu, int l) {
  return [f, mu, l](const Coord& x) { return displaced(f, x, mu, l) - displaced(f, x, mu, -l); };
}

int sym(int a, int b, int c) { return std::abs(eps(a, b, c)); }
int eTensor(int a, int j, int k) {
  if (j != k) return 0;
  if (a == 0) return j == 0 ? 1 : (j == 1 ? -1 : 0);
  return j == 1 ? 1 : (j == 2 ? -1 : 0);
}

M12 g5H(const M12& m) { return spin(G(15)) * m.dag() * spin(G(15)); }

enum Kind { nabla, dsym, bantisym };

// The two-point density at x of derivative kind `kind` along mu with the
// sink spin matrix S and the insertion Gamma(b), from the second-order
// derivatives spelled out as sums of nested shifts.
C density(Kind kind, const Fn& F, const Coord& x, int mu, int l, const M4& S, int b) {
  const M12 s = spin(S), gb = spin(G(b));
  auto tr = [&](const M12& left, const M12& right) { return (g5H(left) * s * right * gb).trace(); };
  const M12 f = F(x);
  if (kind == nabla) {
    const M12 n = nablaOf(F, mu, l)(x);
    return tr(n, f) - tr(f, n);
  }
  M12 second;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int w = kind == dsym ? sym(mu, i, j) : eps(mu, i, j);
      if (w != 0) second = second + nablaOf(nablaOf(F, i, l), j, l)(x) * C(w);
    }
  if (kind == bantisym) return tr(f, second);
  C r = tr(second, f) + tr(f, second);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (sym(mu, i, j) != 0) r -= 2.0 * tr(nablaOf(F, i, l)(x), nablaOf(F, j, l)(x));
  return r;
}

// A key of the family with the sink matrix of each component and the
// weights of its irrep, written from the physics: meson structures as
// Dirac-matrix products, T1 the antisymmetric and T2 the symmetric tensor
// for NABLA and B, the other way round for D.
struct Key {
  std::string key;
  Kind kind;
  bool vector;
  std::string irrep;
  std::vector<int> structure; // Gamma numbers multiplied left to right
};

std::vector<Key> allKeys() {
  struct Meson {
    const char* word;
    std::vector<int> gammas;
    bool vector;
  };
  const Meson mesons[] = {{"a0", {}, false},     {"a0_2", {8}, false},   {"pion", {15}, false},
                          {"pion_2", {8, 15}, false}, {"a1", {15}, true}, {"b1", {8, 15}, true},
                          {"rho", {}, true},      {"rho_2", {8}, true}};
  std::vector<Key> r;
  for (const auto& [dword, kind] : {std::pair<const char*, Kind>{"NABLA", nabla}, {"D", dsym}, {"B", bantisym}})
    for (const Meson& m : mesons) {
      std::vector<std::string> irreps;
      if (!m.vector)
        irreps = {kind == dsym ? "T2" : "T1"};
      else
        irreps = {kind == dsym ? "A2" : "A1", "T1", "T2", "E"};
      for (const std::string& ir : irreps)
        r.push_back({std::string("a0-") + m.word + "x" + dword + "_" + ir, kind, m.vector, ir, m.gammas});
    }
  return r;
}

int irrepWeight(const Key& k, int d, int i, int j) {
  if (k.irrep == "A1" || k.irrep == "A2") return i == j;
  if (k.irrep == "E") return eTensor(d, i, j);
  const bool antisym = (k.irrep == "T1") != (k.kind == dsym);
  return antisym ? eps(d, i, j) : sym(d, i, j);
}

M4 structure(const Key& k, int component) {
  M4 m = M4::unit();
  for (int g : k.structure) m = m * G(g);
  if (component >= 0) m = m * G(1 << component);
  return m;
}

double angle(const Coord& x) {
  double a = 0;
  for (int k = 0; k < 3; ++k) a += two_pi * mom[k] * (x[k] - x0[k]) / Fenn::Layout::lattSize()[k];
  return a;
}

// The two-point value: the sum over the local sites of the sink slice,
// then over the nodes.
C oracleTwoPoint(const Key& k, int d, int l, int b, Fields& fields) {
  const Fn F = [&](const Coord& x) { return fields.prop(x); };
  C r = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    if (x[3] != t_sink) continue;
    C c = 0;
    if (!k.vector) {
      c = density(k.kind, F, x, d, l, structure(k, -1), b);
    } else {
      for (int a = 0; a < 3; ++a)
        for (int j = 0; j < 3; ++j) {
          const int w = irrepWeight(k, d, a, j);
          if (w != 0) c += double(w) * density(k.kind, F, x, j, l, structure(k, a), b);
        }
    }
    r += std::exp(I * angle(x)) * c;
  }
  return C(physics_test::sumOverNodes(r.real()), physics_test::sumOverNodes(r.imag()));
}

// max |got - want| over max |want|, over all nodes.
double relDiffTo(const Fenn::LatticePropagator& got, const std::function<M12(const Coord&)>& want) {
  double d = 0, n = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const M12 w = want(coordOf(i));
    const M12 e = get(got.elem(i)) - w;
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 12; ++c) {
        d = std::max(d, std::abs(e.e[r][c]));
        n = std::max(n, std::abs(w.e[r][c]));
      }
  }
  return physics_test::maxOverNodes(d) / physics_test::maxOverNodes(n);
}

class DerivSeqSource : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    useLattice({Ls, Ls, Ls, 4});
    Tamrik::HadronSeqSourceEnv::registerAll();
  }
};

TEST_F(DerivSeqSource, TwoPointValuesMatchExplicitShifts) {
  Gauge u;
  randomGauge(u, gauge_seed);
  Fenn::multi1d<Fenn::LatticePropagator> q(1);
  randomField(q[0], prop_seed);
  Fenn::multi1d<Tamrik::ForwardProp_t> h(1);
  h[0] = forwardHeader("1 2 3 1");
  Fields fields;
  int n = 0;
  const std::vector<Key> keys = allKeys();
  ASSERT_EQ(keys.size(), 60u);
  for (const Key& k : keys)
    for (int l = 1; l <= 2; ++l) {
      const bool dir = !(k.irrep == "A1" || k.irrep == "A2");
      const int d = dir ? n % (k.irrep == "E" ? 2 : 3) : 0;
      const int b = (7 * n++) % 16;
      SCOPED_TRACE(k.key + " d " + std::to_string(d) + " l " + std::to_string(l) + " b " + std::to_string(b));
      Tamrik::Handle<Source> s = make(k.key, derivParams(dir, d, l));
      const C got = value(s->twoPtSink(u, h, q, b));
      const C want = oracleTwoPoint(k, d, l, b, fields);
      EXPECT_GT(std::abs(want), 1e-3);
      EXPECT_LT(std::abs(got - want), 1e-11 * std::abs(want));
    }
}

TEST_F(DerivSeqSource, SourcesAreCovariantAndTwoPointValuesInvariant) {
  Gauge u, ug;
  randomGauge(u, gauge_seed);
  physics_test::transformLinks(ug, u, transform_seed);
  Fenn::multi1d<Fenn::LatticePropagator> q(1), qg(1);
  randomField(q[0], prop_seed);
  gaugeProp(qg[0], q[0], transform_seed, x0);
  Fenn::multi1d<Tamrik::ForwardProp_t> h(1);
  h[0] = forwardHeader("1 2 3 1");
  int n = 0;
  for (const Key& k : allKeys()) {
    const bool dir = !(k.irrep == "A1" || k.irrep == "A2");
    const int d = dir ? n++ % (k.irrep == "E" ? 2 : 3) : 0;
    SCOPED_TRACE(k.key + " d " + std::to_string(d));
    Tamrik::Handle<Source> s = make(k.key, derivParams(dir, d, 1 + n % 2));
    const Fenn::LatticePropagator src = (*s)(u, h, q);
    const Fenn::LatticePropagator srcg = (*s)(ug, h, qg);
    Fenn::LatticePropagator want;
    gaugeProp(want, src, transform_seed, x0);
    EXPECT_LT(physics_test::relDiff(srcg, want), 1e-12);
    const C ca = value(s->twoPtSink(u, h, q, 3)), cb = value(s->twoPtSink(ug, h, qg, 3));
    EXPECT_LT(std::abs(ca - cb), 1e-10 * std::abs(ca));
  }
}


// Photon sources: pol_dir, j_decay, sink momentum and window of each case.
struct PhotonCase {
  int pol;
  int j_decay;
  std::array<int, 3> p;
  int start, end;
};

std::string photonParams(const PhotonCase& c, double Q_sq, double c_sq, double xi) {
  std::ostringstream s;
  s.precision(17);
  s << "<SeqSource><version>1</version><Q_sq>" << Q_sq << "</Q_sq><c_sq>" << c_sq << "</c_sq><xi>" << xi
    << "</xi><pol_dir>" << c.pol << "</pol_dir><j_decay>" << c.j_decay << "</j_decay><sink_mom>" << c.p[0] << " "
    << c.p[1] << " " << c.p[2] << "</sink_mom><t_sink_start>" << c.start << "</t_sink_start><t_sink_end>" << c.end
    << "</t_sink_end></SeqSource>";
  return s.str();
}

TEST_F(DerivSeqSource, PhotonSourcesFollowTheirFormula) {
  Gauge u;
  randomGauge(u, gauge_seed);
  Fenn::multi1d<Fenn::LatticePropagator> q(1);
  randomField(q[0], prop_seed);
  Fenn::multi1d<Tamrik::ForwardProp_t> h(1);
  h[0] = forwardHeader("1 2 3 1");
  const double Q_sq = 0.1, c_sq = 1.2, xi = 2.0;
  // pol_dir across and along j_decay, a one-slice window, and j_decay = 0,
  // where the momentum along pol_dir is entry pol_dir - 1 of sink_mom.
  const PhotonCase cases[] = {{0, 3, {1, 0, -1}, 1, 2}, {3, 3, {1, 0, -1}, 0, 3}, {2, 3, {0, 1, 1}, 2, 2},
                              {1, 0, {1, 0, 1}, 0, 5}, {0, 0, {0, 1, 0}, 1, 4}};
  for (const PhotonCase& c : cases) {
    SCOPED_TRACE("pol " + std::to_string(c.pol) + " j_decay " + std::to_string(c.j_decay));
    // The momentum components by direction, and the energy.
    std::array<double, 4> k{};
    double p2 = 0;
    for (int mu = 0, n = 0; mu < 4; ++mu) {
      if (mu == c.j_decay) continue;
      k[mu] = two_pi * c.p[n++] / Fenn::Layout::lattSize()[mu];
      p2 += k[mu] * k[mu];
    }
    const double omega = std::sqrt(c_sq * p2 / (xi * xi) - Q_sq);
    auto phase = [&](const Coord& x) {
      if (x[c.j_decay] < c.start || x[c.j_decay] > c.end) return C(0);
      double a = 0;
      for (int mu = 0; mu < 4; ++mu) a += k[mu] * (x[mu] - x0[mu]);
      return std::exp(I * a) * std::exp(omega * x[c.j_decay]);
    };
    const M12 g5 = spin(G(15)), gp = spin(G(1 << c.pol));

    Tamrik::Handle<Source> local = make("PION-PHOTON", photonParams(c, Q_sq, c_sq, xi));
    const Fenn::LatticePropagator a = (*local)(u, h, q);
    // g5 (q^dag g5 G)^dag g5 = g5 G^dag g5 q g5.
    EXPECT_LT(relDiffTo(a, [&](const Coord& x) { return g5 * gp.dag() * g5 * randomPropAt(prop_seed, x) * g5 * phase(x); }),
              1e-12);

    Tamrik::Handle<Source> split = make("PION-POINT_SPLIT_PHOTON", photonParams(c, Q_sq, c_sq, xi));
    const Fenn::LatticePropagator b = (*split)(u, h, q);
    const M12 one = M12::unit();
    EXPECT_LT(relDiffTo(b,
                        [&](const Coord& x) {
                          const Coord xp = physics_test::step(x, c.pol, +1), xm = physics_test::step(x, c.pol, -1);
                          const M12 fwd =
                              (one - gp) * colour(linkAt(gauge_seed, x, c.pol)) * randomPropAt(prop_seed, xp) * C(0.5);
                          const M12 bwd = (one + gp) * colour(linkAt(gauge_seed, xm, c.pol).dag()) *
                                          randomPropAt(prop_seed, xm) * C(0.5);
                          // The backward hop sits one step further back along
                          // pol_dir: its phase carries exp(-omega) along time,
                          // exp(-i k) across.
                          const C back = c.pol == c.j_decay ? C(std::exp(-omega)) : std::exp(-I * k[c.pol]);
                          return (fwd * phase(x) - bwd * (phase(x) * back)) * g5;
                        }),
              1e-12);
    EXPECT_EQ(split->getTSink(), -1);
  }
}

} // namespace
