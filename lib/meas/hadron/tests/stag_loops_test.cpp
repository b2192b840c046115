// The staggered loop estimators, connected correlators and loop drivers
// against independent derivations:
//  - each estimator's time-slice sums on unit links against the test's own
//    site-by-site formula (sign fields from their definition, the symmetric
//    hypercube shift as the average over the 2^n neighbours);
//  - gauge invariance of every estimator: (eta, psi, U) and (g eta, g psi, U^g)
//    give the same sums;
//  - mean and error written after fixed samples against a computation here;
//  - the Ward identity of the free field: sum_t of the local pion from a dense
//    inverse equals Re tr S(0,0) / 2m, and the loop driver's estimate of the
//    latter with undiluted Gaussian noise agrees within three standard errors;
//  - the same CFGNO twice gives the same seeds and values, and the job's
//    generator is left as it was;
//  - values written for the comparison of 1 and 4 ranks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "actions/ferm/fermacts/asqtad_fermact_s.h"
#include "actions/ferm/fermacts/fermacts_aggregate_s.h"
#include "fenn/broadcast.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/xml.h"
#include "meas/hadron/ks_local_loops.h"
#include "meas/hadron/pseudoscalar_loops_s.h"
#include "meas/hadron/pseudoscalar_stoch_conn_s.h"
#include "meas/hadron/scalar_loops_s.h"
#include "staggered_oracle.h"

namespace {

using namespace stag_oracle;
using Fenn::LatticeStaggeredFermion;
using Links = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Tamrik::SYM_GAUGE_INVAR;

constexpr int L = 4;

class StagLoops : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    useLattice({L, L, L, L});
    Tamrik::StaggeredTypeFermActsEnv::registerAll();
  }
};

// The test fields: uniform words of (seed, global site, word), known at any
// coordinate.
C val(std::uint64_t seed, const Coord& x, int c) {
  const long long g = indexOf(x);
  return C(fill_test::mixed(seed, g, 2 * c), fill_test::mixed(seed, g, 2 * c + 1));
}
LatticeStaggeredFermion field(std::uint64_t seed) {
  LatticeStaggeredFermion f;
  randomField(f, seed);
  return f;
}

Links unitLinks() {
  Links u(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  return u;
}

// The symmetric shift on unit links: the average over the 2^n points
// x + sum of +-mu over the n directions of delta.
C shifted(std::uint64_t seed, const Coord& x, const std::array<int, 4>& delta, int c) {
  std::vector<Coord> pts{x};
  for (int mu = 0; mu < 4; ++mu) {
    if (!delta[mu])
      continue;
    std::vector<Coord> next;
    for (const Coord& p : pts) {
      next.push_back(step(p, mu, +1));
      next.push_back(step(p, mu, -1));
    }
    pts = next;
  }
  C s = 0;
  for (const Coord& p : pts)
    s += val(seed, p, c);
  return s / double(pts.size());
}

// One estimator's expected slice sums: f(x) <a, b>(x) summed over x_3 = t.
using SiteTerm = std::function<C(const Coord&)>;
std::vector<C> sliceSums(const SiteTerm& term) {
  std::vector<double> re(L, 0.0), im(L, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    const C v = term(x);
    re[x[3]] += v.real();
    im[x[3]] += v.imag();
  }
  std::vector<C> out(L);
  for (int t = 0; t < L; ++t)
    out[t] = C(sumOverNodes(re[t]), sumOverNodes(im[t]));
  return out;
}

double rowDiff(const Tamrik::staggered_loops& e, int s, const std::vector<C>& want) {
  double d = 0, n = 0;
  for (int t = 0; t < L; ++t) {
    const auto& z = e.samples()(s, t).elem().elem().elem();
    d = std::fmax(d, std::abs(C(z.re, z.im) - want[t]));
    n = std::fmax(n, std::abs(want[t]));
  }
  return d / n;
}

TEST_F(StagLoops, EstimatorsEqualTheirSiteFormulaOnUnitLinks) {
  const std::uint64_t se = 11, sp = 12;
  LatticeStaggeredFermion eta = field(se), psi = field(sp);
  const Links u = unitLinks();
  const double m = 0.3;
  auto inner = [](std::function<C(int)> a, std::function<C(int)> b) {
    C s = 0;
    for (int c = 0; c < 3; ++c)
      s += std::conj(a(c)) * b(c);
    return s;
  };
  auto sign = [](const Coord& x, std::initializer_list<int> dirs) {
    int p = 1;
    for (int mu : dirs)
      p *= alphaAt(x, mu);
    return double(p);
  };
  const std::array<int, 4> d3{0, 0, 0, 1}, d012{1, 1, 1, 0}, d4{1, 1, 1, 1};
  auto etaAt = [&](const Coord& x) { return [&, x](int c) { return val(se, x, c); }; };
  auto psiAt = [&](const Coord& x) { return [&, x](int c) { return val(sp, x, c); }; };
  auto shiftAt = [&](const Coord& x, const std::array<int, 4>& d) {
    return [&, x, d](int c) { return shifted(sp, x, d, c); };
  };

  Tamrik::local_scalar_loop local(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::non_local_scalar_loop nonlocal(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::threelink_pseudoscalar_loop three(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::fourlink_pseudoscalar_loop four(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::fourlink_pseudoscalar_alt_loop alt(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::zerolink_pseudoscalar_loop zero(L, 2, u, SYM_GAUGE_INVAR);
  local.compute(eta, psi, 1);
  nonlocal.compute(eta, psi, 1);
  three.compute(eta, psi, 1);
  four.compute(eta, psi, 1);
  alt.compute(psi, 1, Fenn::Real(m));
  alt.compute(eta, psi, 0); // the source form computes nothing
  zero.compute(eta, psi, 1);

  EXPECT_LT(rowDiff(local, 1, sliceSums([&](const Coord& x) { return inner(etaAt(x), psiAt(x)); })),
            1e-13);
  EXPECT_LT(rowDiff(nonlocal, 1, sliceSums([&](const Coord& x) {
                      return sign(x, {3}) * inner(etaAt(x), shiftAt(x, d3));
                    })),
            1e-13);
  EXPECT_LT(rowDiff(three, 1, sliceSums([&](const Coord& x) {
                      return sign(x, {0, 1, 2}) * inner(etaAt(x), shiftAt(x, d012));
                    })),
            1e-13);
  EXPECT_LT(rowDiff(four, 1, sliceSums([&](const Coord& x) {
                      return -sign(x, {0, 1, 2, 3}) * inner(etaAt(x), shiftAt(x, d4));
                    })),
            1e-13);
  EXPECT_LT(rowDiff(alt, 1, sliceSums([&](const Coord& x) {
                      return -2 * m * sign(x, {0, 1, 2, 3}) * inner(shiftAt(x, d4), psiAt(x));
                    })),
            1e-13);
  EXPECT_LT(rowDiff(zero, 1, sliceSums([&](const Coord& x) {
                      // alpha_0 beta_1 = (-1)^(x_2 + x_3)
                      return double(alphaAt(x, 0) * betaAt(x, 1)) * inner(etaAt(x), psiAt(x));
                    })),
            1e-13);
  // Row 0 of the alternative estimator stays zero, and the running sums
  // hold the one computed row.
  for (int t = 0; t < L; ++t) {
    EXPECT_EQ(alt.samples()(0, t).elem().elem().elem().re, 0.0);
    EXPECT_EQ(alt.sum()[t].elem().elem().elem().re, alt.samples()(1, t).elem().elem().elem().re);
  }
}

// Sums of every estimator and of the connected correlator for (eta, psi, U).
std::vector<std::vector<C>> allSums(LatticeStaggeredFermion& e1, LatticeStaggeredFermion& p1,
                                    LatticeStaggeredFermion& e2, LatticeStaggeredFermion& p2,
                                    const Links& u) {
  Tamrik::local_scalar_loop a(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::non_local_scalar_loop b(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::threelink_pseudoscalar_loop c(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::fourlink_pseudoscalar_loop d(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::fourlink_pseudoscalar_alt_loop e(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::zerolink_pseudoscalar_loop f(L, 2, u, SYM_GAUGE_INVAR);
  Tamrik::fourlink_pseudoscalar_stoch_conn g(L, 2, u, SYM_GAUGE_INVAR);
  a.compute(e1, p1, 0);
  b.compute(e1, p1, 0);
  c.compute(e1, p1, 0);
  d.compute(e1, p1, 0);
  e.compute(p1, 0, Fenn::Real(0.2));
  f.compute(e1, p1, 0);
  g.compute(e1, e2, p1, p2, 0);
  std::vector<std::vector<C>> out;
  auto row = [&](const Fenn::multi2d<Fenn::Complex>& tab) {
    std::vector<C> r;
    for (int t = 0; t < L; ++t) {
      const auto& z = tab(0, t).elem().elem().elem();
      r.emplace_back(z.re, z.im);
    }
    out.push_back(r);
  };
  for (const Tamrik::staggered_loops* x :
       std::initializer_list<const Tamrik::staggered_loops*>{&a, &b, &c, &d, &e, &f})
    row(x->samples());
  row(g.corr_fn1);
  row(g.corr_fn2);
  return out;
}

TEST_F(StagLoops, EstimatorsAreGaugeInvariant) {
  Links u, ug;
  randomGauge(u, 41);
  transformLinks(ug, u, 42);
  LatticeStaggeredFermion e1 = field(1), p1 = field(2), e2 = field(3), p2 = field(4);
  LatticeStaggeredFermion ge1, gp1, ge2, gp2;
  transformColour(ge1, e1, 42);
  transformColour(gp1, p1, 42);
  transformColour(ge2, e2, 42);
  transformColour(gp2, p2, 42);
  const auto plain = allSums(e1, p1, e2, p2, u);
  const auto gauged = allSums(ge1, gp1, ge2, gp2, ug);
  for (std::size_t k = 0; k < plain.size(); ++k) {
    double d = 0, n = 0;
    for (int t = 0; t < L; ++t) {
      d = std::fmax(d, std::abs(plain[k][t] - gauged[k][t]));
      n = std::fmax(n, std::abs(plain[k][t]));
    }
    EXPECT_GT(n, 0.1) << k;
    EXPECT_LT(d / n, 1e-12) << k;
  }
}

TEST_F(StagLoops, ConnectedCorrelatorSwapsWithItsSources) {
  Links u;
  randomGauge(u, 51);
  LatticeStaggeredFermion e1 = field(5), p1 = field(6), e2 = field(7), p2 = field(8);
  const auto ab = allSums(e1, p1, e2, p2, u);
  const auto ba = allSums(e2, p2, e1, p1, u);
  const auto aa = allSums(e1, p1, e1, p1, u);
  for (int t = 0; t < L; ++t) {
    EXPECT_EQ(ab[6][t], ba[7][t]);
    EXPECT_EQ(ab[7][t], ba[6][t]);
    EXPECT_EQ(aa[6][t], aa[7][t]);
    // The first correlator with eta1 = eta2, psi1 = psi2 is the four-link loop.
    EXPECT_LT(std::abs(aa[6][t] - ab[3][t]), 1e-12 * std::abs(ab[3][t]));
  }
}

std::string textOf(const Fenn::XMLBufferWriter& w) {
  std::string s = w.str();
  Fenn::Internal::broadcast_str(s);
  return s;
}

double readDouble(const std::string& doc, const std::string& path) {
  std::istringstream is(doc);
  Fenn::XMLReader xml(is);
  double v = 0;
  Fenn::read(xml, path, v);
  return v;
}

std::vector<double> readList(const std::string& doc, const std::string& path) {
  std::istringstream is(doc);
  Fenn::XMLReader xml(is);
  std::string text;
  Fenn::read(xml, path, text);
  std::istringstream ts(text);
  std::vector<double> v;
  double x;
  while (ts >> x)
    v.push_back(x);
  return v;
}

TEST_F(StagLoops, StatisticsOfFixedSamples) {
  // psi_s = a_s eta: row s is a_s n_t with n_t = sum over slice t of |eta|^2.
  const Links u = unitLinks();
  LatticeStaggeredFermion eta = field(21);
  const std::vector<C> a = {C(1.0, 0.5), C(-0.25, 2.0), C(3.0, -1.0), C(0.5, 0.0), C(-2.0, 1.5)};
  const int N = int(a.size());
  Tamrik::local_scalar_loop loop(L, N, u, Tamrik::NON_GAUGE_INVAR);
  Fenn::XMLBufferWriter out;
  Fenn::push(out, "out");
  for (int s = 0; s < N; ++s) {
    LatticeStaggeredFermion psi;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      for (int c = 0; c < 3; ++c)
        putC(psi.elem(i), c, a[s] * getC(eta.elem(i), c));
    loop.compute(eta, psi, s);
  }
  int seven = 3;
  loop.dump(out, seven);
  loop.dump(out);
  Fenn::pop(out);
  const std::string doc = textOf(out);
  const std::vector<C> n = sliceSums([&](const Coord& x) {
    C s = 0;
    for (int c = 0; c < 3; ++c)
      s += std::norm(val(21, x, c));
    return s;
  });
  double mre = 0, mim = 0, qre = 0;
  for (const C& z : a) {
    mre += z.real() / N;
    mim += z.imag() / N;
    qre += z.real() * z.real() / N;
  }
  const double sdRe = std::sqrt(qre - mre * mre) / std::sqrt(N - 1.0);
  const std::vector<double> err = readList(doc, "/out/loop_one_cross_one[2]/MeanError/loop");
  ASSERT_EQ(int(err.size()), L);
  for (int t = 0; t < L; ++t) {
    const std::string e =
        "/out/loop_one_cross_one[2]/Mean/loop/elem[" + std::to_string(t + 1) + "]";
    EXPECT_NEAR(readDouble(doc, e + "/re"), mre * n[t].real(), 1e-12 * n[t].real());
    EXPECT_NEAR(readDouble(doc, e + "/im"), mim * n[t].real(), 1e-12 * n[t].real());
    EXPECT_NEAR(err[t], sdRe * n[t].real(), 1e-12 * n[t].real());
    const std::string r =
        "/out/loop_one_cross_one[1]/Meas000003/loop/elem[" + std::to_string(t + 1) + "]";
    EXPECT_NEAR(readDouble(doc, r + "/re"), a[3].real() * n[t].real(), 1e-12 * n[t].real());
  }
  EXPECT_NE(doc.find("<SHIFT>NON_GAUGE_INVAR</SHIFT>"), std::string::npos);
}

Tamrik::StagSolverHandle freeSolver(double m, const Links& u) {
  std::ostringstream s;
  s << "<FermionAction><FermAct>ASQTAD</FermAct><Mass>" << m
    << "</Mass><u0>1</u0><FermState><Name>SIMPLE_FERM_STATE</"
       "Name><FermionBC><FermBC>SIMPLE_FERMBC</FermBC>"
       "<boundary>1 1 1 1</boundary></FermionBC></FermState></FermionAction>";
  std::istringstream is(s.str());
  Fenn::XMLReader xml(is);
  Tamrik::Handle<Tamrik::StaggeredTypeFermActS> act(
      Tamrik::TheStaggeredTypeFermActFactory::Instance().createObject("ASQTAD", xml,
                                                                      "/FermionAction"));
  Tamrik::Handle<Tamrik::FermStateS> state(act->createState(u));
  Tamrik::GroupXML_t g;
  g.xml = "<InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-12</RsdCG><MaxCG>3000</MaxCG></"
          "InvertParam>";
  g.id = "CG_INVERTER";
  g.path = "/InvertParam";
  return Tamrik::StagSolverHandle(act->qprop(state, g));
}

struct LoopRun {
  std::string doc;
  Fenn::Seed after; // the generator state after the driver
};

LoopRun runLocal(const Links& u, double m, int nsamp, int cfgno, Tamrik::VolSrc kind,
                 bool checkpoint) {
  Tamrik::StagSolverHandle q = freeSolver(m, u);
  LatticeStaggeredFermion eta, psi;
  Fenn::XMLBufferWriter out;
  Fenn::push(out, "out");
  Tamrik::ks_local_loops(q, eta, psi, u, out, true, true, checkpoint, L, Fenn::Real(m), nsamp,
                         Fenn::Real(1e-12), cfgno, kind, 2, 3);
  Fenn::pop(out);
  LoopRun r;
  r.doc = textOf(out);
  Fenn::RNG::savern(r.after);
  return r;
}

TEST_F(StagLoops, WardIdentityOfTheFreeField) {
  const double m = 0.2;
  // Dense inverse of the free improved operator: S(x, 0) = g(x) per colour.
  std::vector<double> b(volume(), 0.0);
  b[0] = 1.0;
  const std::vector<double> g = solve(freeAsqtad(m, 9.0 / 8, -1.0 / 24, 1.0), b);
  double pion = 0;
  for (double v : g)
    pion += 3 * v * v; // sum over x and both colour indices of |S(x, 0)|^2
  const double trace = 3 * g[0];
  EXPECT_NEAR(pion, trace / (2 * m), 1e-12 * pion);

  // The loop with undiluted Gaussian noise: E <eta, M^-1 eta> = 2 Tr M^-1
  // (variance 1 per real and imaginary part), and Tr M^-1 = V tr S(0, 0) on
  // the free field.
  const int N = 12;
  const LoopRun r = runLocal(unitLinks(), m, N, 7, Tamrik::GAUSSIAN, true);
  std::vector<double> est(N);
  double mean = 0;
  for (int s = 0; s < N; ++s) {
    char meas[16];
    std::snprintf(meas, sizeof meas, "Meas%06d", s);
    double total = 0;
    for (int t = 0; t < L; ++t)
      total += readDouble(r.doc, "/out/local_loops_s/loop_one_cross_one[" + std::to_string(s + 1) +
                                     "]/" + meas + "/loop/elem[" + std::to_string(t + 1) + "]/re");
    est[s] = total / (2.0 * volume() * 2 * m);
    mean += est[s] / N;
  }
  double var = 0;
  for (double e : est)
    var += (e - mean) * (e - mean) / (N - 1);
  const double err = std::sqrt(var / N);
  // The test has power: the error is a few percent of the value.
  EXPECT_GT(err, 0.0);
  EXPECT_LT(err, 0.05 * pion) << err;
  EXPECT_LT(std::fabs(mean - pion), 3 * err)
      << "mean " << mean << " pion " << pion << " err " << err;
}

TEST_F(StagLoops, SameConfigurationNumberSameNoiseAndTheJobGeneratorKept) {
  Links u;
  randomGauge(u, 61, 0.3);
  Fenn::Seed job;
  job = 4242;
  Fenn::RNG::setrn(job);
  const LoopRun a = runLocal(u, 0.3, 3, 19, Tamrik::T_DILUTE_GAUSS, true);
  Fenn::RNG::setrn(job);
  const LoopRun b = runLocal(u, 0.3, 3, 19, Tamrik::T_DILUTE_GAUSS, true);
  EXPECT_EQ(a.doc, b.doc);
  const LoopRun c = runLocal(u, 0.3, 3, 20, Tamrik::T_DILUTE_GAUSS, true);
  EXPECT_NE(a.doc, c.doc);
  // The seed of sample 0 is the one made from CFGNO: 19 in the lowest limb.
  EXPECT_EQ(readDouble(a.doc, "/out/local_loops_s/Qprop_noise[1]/Seed/Seed/elem[1]"), 19.0);
  // The generator after every driver is the job's, whatever CFGNO was.
  for (const LoopRun* r : {&a, &b, &c}) {
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(r->after.elem().elem().elem(k).elem(), job.elem().elem().elem(k).elem());
  }
  // So a later draw is the one the job would have made without the loops.
  Fenn::LatticeComplex later, direct;
  Fenn::gaussian(later);
  Fenn::RNG::setrn(job);
  Fenn::gaussian(direct);
  EXPECT_EQ(relDiff(later, direct), 0.0);
}

TEST_F(StagLoops, FuzzDriverSmearsOnlyTheFirstFourEstimators) {
  Links u;
  randomGauge(u, 81, 0.3);
  const LoopRun plain = runLocal(u, 0.3, 2, 9, Tamrik::GAUSSIAN, false);
  Tamrik::StagSolverHandle q = freeSolver(0.3, u);
  LatticeStaggeredFermion eta, psi, psi_fuzz;
  Fenn::XMLBufferWriter out;
  Fenn::push(out, "out");
  Tamrik::ks_fuzz_loops(q, eta, psi, psi_fuzz, u, u, out, true, true, true, L, Fenn::Real(0.3), 2,
                        Fenn::Real(1e-12), 9, Tamrik::GAUSSIAN, 1, 2, 3);
  Fenn::pop(out);
  const std::string doc = textOf(out);
  EXPECT_EQ(readDouble(doc, "/out/fuzz_loops_s/fuzz_width"), 1.0);
  // The estimators of the unsmeared solution give the local driver's values.
  for (const char* tag : {"loop_gamma5_cross_one_alt", "loop_gamma5_cross_gamma5"}) {
    for (int t = 1; t <= L; ++t) {
      for (const char* part : {"re", "im"}) {
        const std::string e = std::string("/Mean/loop/elem[") + std::to_string(t) + "]/" + part;
        EXPECT_EQ(readDouble(doc, "/out/fuzz_loops_s/" + std::string(tag) + "[3]" + e),
                  readDouble(plain.doc, "/out/local_loops_s/" + std::string(tag) + e))
            << tag;
      }
    }
  }
  // The local estimator of the last sample is <eta, psi_fuzz>.
  std::vector<double> re(L, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    for (int c = 0; c < 3; ++c)
      re[coordOf(i)[3]] += (std::conj(getC(eta.elem(i), c)) * getC(psi_fuzz.elem(i), c)).real();
  std::vector<C> want(L);
  for (int t = 0; t < L; ++t)
    want[t] = sumOverNodes(re[t]);
  for (int t = 0; t < L; ++t) {
    const std::string e = "/out/fuzz_loops_s/loop_one_cross_one[2]/Meas000001/loop/elem[" +
                          std::to_string(t + 1) + "]";
    EXPECT_NEAR(readDouble(doc, e + "/re"), want[t].real(), 1e-10 * std::abs(want[t]));
  }
}

TEST_F(StagLoops, TwoSourceDriverDilutesBothSourcesAlike) {
  Links u;
  randomGauge(u, 91, 0.3);
  Tamrik::StagSolverHandle q = freeSolver(0.3, u);
  LatticeStaggeredFermion eta, psi;
  Fenn::XMLBufferWriter out;
  Fenn::push(out, "out");
  const int N = 3;
  Tamrik::ks_local_loops_and_stoch_conn(q, eta, psi, u, out, true, true, false, L, Fenn::Real(0.3),
                                        N, Fenn::Real(1e-12), 13, Tamrik::T_DILUTE_GAUSS, 1, 3);
  Fenn::pop(out);
  const std::string doc = textOf(out);
  for (int s = 0; s < N; ++s) {
    const std::string qn = "/out/local_loops_s/Qprop_noise[" + std::to_string(s + 1) + "]";
    EXPECT_GT(readDouble(doc, qn + "/n_count1"), 0.0);
    EXPECT_GT(readDouble(doc, qn + "/n_count2"), 0.0);
    char meas[16];
    std::snprintf(meas, sizeof meas, "Meas%06d", s);
    // Both sources of sample s live on slice s: so do both correlators.
    for (int t = 0; t < L; ++t) {
      for (const char* corr : {"stoch_conn_corr1", "stoch_conn_corr2"}) {
        const double v = readDouble(doc, "/out/local_loops_s/stoch_conn_g5_cross_1[" +
                                             std::to_string(s + 1) + "]/" + meas + "/" + corr +
                                             "/elem[" + std::to_string(t + 1) + "]/re");
        if (t == s)
          EXPECT_NE(v, 0.0);
        else
          EXPECT_EQ(v, 0.0);
      }
    }
  }
  // The last source returned is on slice N - 1 only.
  bool ok = true;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    for (int c = 0; c < 3; ++c)
      ok = ok && ((coordOf(i)[3] == N - 1) == (getC(eta.elem(i), c) != 0.0));
  EXPECT_TRUE(allNodes(ok));
  EXPECT_NE(doc.find("<Mean1>"), std::string::npos);
  EXPECT_NE(doc.find("<MeanError2>"), std::string::npos);
}

TEST_F(StagLoops, ReaderFormTakesItsFlagsFromTheInput) {
  const Links u = unitLinks();
  Tamrik::StagSolverHandle q = freeSolver(0.3, u);
  LatticeStaggeredFermion eta, psi;
  Links uu = u;
  const std::string name =
      (std::filesystem::temp_directory_path() /
       ("stag_loops_reader_" + std::to_string(Fenn::Layout::numNodes()) + ".xml"))
          .string();
  {
    std::istringstream is(
        "<propagator><param><use_gauge_invar_oper>true</use_gauge_invar_oper>"
        "<use_sym_shift_oper>true</use_sym_shift_oper><loop_checkpoint>false</loop_checkpoint>"
        "</param></propagator>");
    Fenn::XMLReader in(is);
    Fenn::XMLFileWriter out(name);
    Tamrik::ks_local_loops(q, eta, psi, uu, out, in, L, Fenn::Real(0.3), 2, Fenn::Real(1e-12), 3,
                           Tamrik::GAUSSIAN, 1, 3);
  }
  std::string doc;
  if (Fenn::Layout::primaryNode()) {
    std::ifstream f(name);
    std::stringstream ss;
    ss << f.rdbuf();
    doc = ss.str();
  }
  Fenn::Internal::broadcast_str(doc);
  EXPECT_EQ(readDouble(doc, "/ks_local_loops/Number_of_samples"), 2.0);
  EXPECT_EQ(doc.find("Meas000000"), std::string::npos);
  EXPECT_NE(doc.find("<SHIFT>SYM_GAUGE_INVAR</SHIFT>"), std::string::npos);
  // A missing flag is reported and thrown on.
  std::istringstream bad(
      "<propagator><param><use_gauge_invar_oper>true</use_gauge_invar_oper></param></propagator>");
  Fenn::XMLReader in(bad);
  Fenn::XMLFileWriter out(name);
  EXPECT_THROW(Tamrik::ks_local_loops(q, eta, psi, uu, out, in, L, Fenn::Real(0.3), 2,
                                      Fenn::Real(1e-12), 3, Tamrik::GAUSSIAN, 1, 3),
               std::string);
}

// The loop values of a random field, for the comparison of rank counts: the
// file named by STAG_LOOPS_FILE gets every number of the driver's output.
TEST_F(StagLoops, RankFileOfTheLoops) {
  const char* file = std::getenv("STAG_LOOPS_FILE");
  if (file == nullptr)
    GTEST_SKIP() << "no STAG_LOOPS_FILE";
  Links u;
  randomGauge(u, 71, 0.3);
  const LoopRun r = runLocal(u, 0.3, 2, 5, Tamrik::CT_DILUTE_GAUSS, true);
  if (Fenn::Layout::primaryNode()) {
    std::ofstream f(file);
    f << r.doc;
  }
}

// Compares the files of STAG_LOOPS_FILES ("a:b"): the same text apart from
// the numbers, which agree to 1e-10 relative to the largest of their kind.
TEST(StagLoopRanks, CompareRankFiles) {
  const char* files = std::getenv("STAG_LOOPS_FILES");
  if (files == nullptr)
    GTEST_SKIP() << "no STAG_LOOPS_FILES";
  const std::string s(files);
  const std::size_t colon = s.find(':');
  ASSERT_NE(colon, std::string::npos);
  auto tokens = [](const std::string& name) {
    std::ifstream f(name);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    for (char& ch : text)
      if (ch == '<' || ch == '>')
        ch = ' ';
    std::istringstream ts(text);
    std::vector<std::string> v;
    std::string w;
    while (ts >> w)
      v.push_back(w);
    return v;
  };
  const auto a = tokens(s.substr(0, colon));
  const auto b = tokens(s.substr(colon + 1));
  ASSERT_GT(a.size(), 100u);
  ASSERT_EQ(a.size(), b.size());
  double worst = 0, scale = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    char* ea = nullptr;
    char* eb = nullptr;
    const double x = std::strtod(a[k].c_str(), &ea);
    const double y = std::strtod(b[k].c_str(), &eb);
    if (*ea == '\0' && *eb == '\0' && ea != a[k].c_str()) {
      worst = std::fmax(worst, std::fabs(x - y));
      scale = std::fmax(scale, std::fabs(x));
    } else {
      EXPECT_EQ(a[k], b[k]);
    }
  }
  EXPECT_LT(worst, 1e-10 * scale);
}

} // namespace
