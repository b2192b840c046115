// The fused hopping kernel against a literal build of the hopping term from
// the library's own expressions (project, shift, multiply by the link,
// reconstruct, the eight terms summed in order), site by site, for both
// signs, every target, the scale and accumulate forms, double and float
// words, on lattices whose node grids put one or two faces, or a whole
// sub-lattice of extent 1, between neighbouring nodes.

#include <gtest/gtest.h>

#include "actions/ferm/linop/hopping_kernel.h"
#include "fenn/lattice.h"
#include "fenn/map.h"
#include "fenn/spin_project.h"
#include "physics_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

using namespace Fenn;
using namespace physics_test;
using Tamrik::HoppingLinks;
using Tamrik::HopScale;
using Tamrik::HopSites;

namespace {

LatticeHalfFermion project(const LatticeFermion& p, int mu, bool plus) {
  switch (2 * mu + (plus ? 1 : 0)) {
  case 0:
    return spinProjectDir0Minus(p);
  case 1:
    return spinProjectDir0Plus(p);
  case 2:
    return spinProjectDir1Minus(p);
  case 3:
    return spinProjectDir1Plus(p);
  case 4:
    return spinProjectDir2Minus(p);
  case 5:
    return spinProjectDir2Plus(p);
  case 6:
    return spinProjectDir3Minus(p);
  default:
    return spinProjectDir3Plus(p);
  }
}

LatticeFermion reconstruct(const LatticeHalfFermion& h, int mu, bool plus) {
  switch (2 * mu + (plus ? 1 : 0)) {
  case 0:
    return spinReconstructDir0Minus(h);
  case 1:
    return spinReconstructDir0Plus(h);
  case 2:
    return spinReconstructDir1Minus(h);
  case 3:
    return spinReconstructDir1Plus(h);
  case 4:
    return spinReconstructDir2Minus(h);
  case 5:
    return spinReconstructDir2Plus(h);
  case 6:
    return spinReconstructDir3Minus(h);
  default:
    return spinReconstructDir3Plus(h);
  }
}

// sum over mu of (1 - s g_mu) U psi(x + mu) + (1 + s g_mu) U^dag psi(x - mu),
// as the hopping term's steps say: the half spinor projected on all sites,
// shifted (the backward one after the adjoint link), multiplied, rebuilt;
// the eight terms added left to right.
LatticeFermion literalHop(const multi1d<LatticeColorMatrix>& u, const LatticeFermion& psi,
                          int sign) {
  const bool forwardPlus = sign < 0;
  LatticeFermion sum;
  for (int mu = 0; mu < 4; ++mu) {
    LatticeHalfFermion a = shift(project(psi, mu, forwardPlus), +1, mu);
    LatticeHalfFermion b = shift(adj(u[mu]) * project(psi, mu, !forwardPlus), -1, mu);
    LatticeFermion forward = reconstruct(u[mu] * a, mu, forwardPlus);
    LatticeFermion backward = reconstruct(b, mu, !forwardPlus);
    if (mu == 0) {
      sum = forward + backward;
    } else {
      sum = sum + forward + backward;
    }
  }
  return sum;
}

bool inTarget(int site, HopSites s) {
  if (s == Tamrik::hopAll) {
    return true;
  }
  return site >= rb[s].start() && site <= rb[s].end();
}

template <class Site> std::vector<double> wordsOf(const OLattice<Site>& f, int site) {
  using W = typename WordType<Site>::Type_t;
  constexpr int n = sizeof(Site) / sizeof(W);
  W w[n];
  std::memcpy(w, static_cast<const void*>(&f.elem(site)), sizeof(Site));
  return std::vector<double>(w, w + n);
}

// Over the sites of the target: the largest |got - want| / |want| of a site
// (2-norms of its 24 words); elsewhere got must keep the bits of before.
template <class Site>
void expectSites(const OLattice<Site>& got, const LatticeFermion& want,
                 const OLattice<Site>& before, HopSites s, double tol, const char* what) {
  double worst = 0;
  int kept = 0;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    if (!inTarget(i, s)) {
      kept += fill_test::sameBits(got.elem(i), before.elem(i)) ? 0 : 1;
      continue;
    }
    const std::vector<double> g = wordsOf(got, i), w = wordsOf(want, i);
    double d = 0, n = 0;
    for (std::size_t k = 0; k < g.size(); ++k) {
      d += (g[k] - w[k]) * (g[k] - w[k]);
      n += w[k] * w[k];
    }
    worst = std::fmax(worst, std::sqrt(d / n));
  }
  EXPECT_LT(maxOverNodes(worst), tol) << what;
  EXPECT_TRUE(allNodes(kept == 0)) << what << ": sites outside the target were written";
}

const HopSites targets[] = {Tamrik::hopEven, Tamrik::hopOdd, Tamrik::hopAll};

class HoppingKernel : public ::testing::TestWithParam<std::vector<int>> {
protected:
  void SetUp() override {
    const std::vector<int>& L = GetParam();
    useLattice({L[0], L[1], L[2], L[3]});
  }
};

TEST_P(HoppingKernel, DoubleEqualsLiteralBuildOnEveryTarget) {
  multi1d<LatticeColorMatrix> u;
  randomGauge(u, 11);
  LatticeFermion psi, y, garbage;
  randomField(psi, 12);
  randomField(y, 13);
  randomField(garbage, 14);
  const HoppingLinks<double> links(u);
  for (int sign : {+1, -1}) {
    const LatticeFermion lit = literalHop(u, psi, sign);
    const LatticeFermion accumulated = 1.75 * y + (-0.5) * lit;
    for (HopSites s : targets) {
      LatticeFermion chi = garbage;
      links.apply(chi, psi, sign, s);
      expectSites(chi, lit, garbage, s, 1e-14, "plain");
      // A second application reuses the same buffers and messages.
      LatticeFermion again = garbage;
      links.apply(again, psi, sign, s);
      EXPECT_TRUE(allNodes(fill_test::sameBits(again, chi))) << "repeat";

      LatticeFermion acc = garbage;
      links.apply(acc, psi, sign, s, HopScale<double>{-0.5, 1.75, &y});
      expectSites(acc, accumulated, garbage, s, 1e-14, "scaled and accumulated");

      LatticeFermion inPlace = y;
      links.apply(inPlace, psi, sign, s, HopScale<double>{-0.5, 1.75, &inPlace});
      expectSites(inPlace, accumulated, y, s, 1e-14, "accumulated into the result");
    }
  }
}

TEST_P(HoppingKernel, FloatEqualsLiteralBuildOfRoundedInputs) {
  multi1d<LatticeColorMatrix> u;
  randomGauge(u, 21);
  // The double reference sees exactly the float words.
  multi1d<LatticeColorMatrix> uf(4);
  for (int mu = 0; mu < 4; ++mu) {
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      double* w = reinterpret_cast<double*>(&u[mu].elem(i));
      for (int k = 0; k < 18; ++k) {
        w[k] = static_cast<float>(w[k]);
      }
    }
    uf[mu] = u[mu];
  }
  LatticeFermionF psi, garbage;
  randomField(psi, 22);
  randomField(garbage, 23);
  LatticeFermion psid;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const float* f = reinterpret_cast<const float*>(&psi.elem(i));
    double* d = reinterpret_cast<double*>(&psid.elem(i));
    for (int k = 0; k < 24; ++k) {
      d[k] = f[k];
    }
  }
  const HoppingLinks<float> links(uf);
  for (int sign : {+1, -1}) {
    const LatticeFermion lit = literalHop(uf, psid, sign);
    for (HopSites s : targets) {
      LatticeFermionF chi = garbage;
      links.apply(chi, psi, sign, s);
      expectSites(chi, lit, garbage, s, 2e-6, "float");
    }
  }
}

// The five-dimensional form: its plain hopping form gives every slice the
// bits of the four-dimensional kernel (the same arithmetic), on every
// target and with faces of all slices in one exchange; the fifth-dimension
// forms in float agree with the double kernel on the same rounded inputs.
template <class W> using Fields5 = multi1d<typename Tamrik::HopFields<W>::Fermion>;

template <class W> void random5(Fields5<W>& f, int n5, std::uint64_t seed) {
  f.resize(n5);
  for (int s = 0; s < n5; ++s) {
    randomField(f[s], seed + static_cast<std::uint64_t>(s));
  }
}

template <class W> void fifthForms(int n5, std::vector<W>& walls, std::vector<W>& corr) {
  walls.clear();
  corr.clear();
  for (int s = 0; s + 1 < n5; ++s) {
    walls.push_back(static_cast<W>(0.07 / (s + 1)));
    corr.push_back(static_cast<W>(0.05 / (s + 2)));
  }
}

template <class W>
Tamrik::HopSite::Fifth<W> form(int n5, int kind, const W* const* y, const std::vector<W>& walls,
                               const std::vector<W>& corr) {
  Tamrik::HopSite::Fifth<W> f;
  f.n5 = n5;
  f.kind = static_cast<typename Tamrik::HopSite::Fifth<W>::Kind>(kind);
  f.alpha = static_cast<W>(-0.5);
  f.d = static_cast<W>(3.2);
  f.mq = static_cast<W>(0.1);
  f.y = y;
  f.k = static_cast<W>(0.3125);
  f.wall = static_cast<W>(0.31);
  f.walls = walls.data();
  f.corr = corr.data();
  return f;
}

template <class W> void expectSlicewiseBits() {
  multi1d<LatticeColorMatrix> u;
  randomGauge(u, 41);
  const HoppingLinks<W> links(u);
  const int n5 = 3;
  Fields5<W> psi, garbage;
  random5<W>(psi, n5, 42);
  random5<W>(garbage, n5, 52);
  const std::vector<W> none;
  for (int sign : {+1, -1}) {
    for (HopSites t : targets) {
      Fields5<W> chi = garbage;
      links.apply5(chi, psi, sign, t, form<W>(n5, 0, nullptr, none, none));
      bool same = true;
      for (int s = 0; s < n5; ++s) {
        typename Tamrik::HopFields<W>::Fermion one = garbage[s];
        links.apply(one, psi[s], sign, t, HopScale<W>{static_cast<W>(-0.5), 0, nullptr});
        same = same && fill_test::sameBits(one, chi[s]);
      }
      EXPECT_TRUE(allNodes(same)) << "sign " << sign << " target " << t;
    }
  }
}

TEST_P(HoppingKernel, FiveDimensionalHopIsTheFourDimensionalKernelPerSlice) {
  expectSlicewiseBits<double>();
  expectSlicewiseBits<float>();
}

TEST_P(HoppingKernel, FiveDimensionalFloatFormsEqualDoubleOfRoundedInputs) {
  multi1d<LatticeColorMatrix> u;
  randomGauge(u, 61);
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      double* w = reinterpret_cast<double*>(&u[mu].elem(i));
      for (int k = 0; k < 18; ++k)
        w[k] = static_cast<float>(w[k]);
    }
  for (int n5 : {2, 4}) {
    Fields5<float> psi, garbage;
    random5<float>(psi, n5, 62);
    random5<float>(garbage, n5, 72);
    Fields5<double> psid(n5);
    for (int s = 0; s < n5; ++s)
      for (int i = 0; i < Layout::sitesOnNode(); ++i) {
        const float* f = reinterpret_cast<const float*>(&psi[s].elem(i));
        double* d = reinterpret_cast<double*>(&psid[s].elem(i));
        for (int k = 0; k < 24; ++k)
          d[k] = f[k];
      }
    std::vector<const float*> yf;
    std::vector<const double*> yd;
    for (int s = 0; s < n5; ++s) {
      yf.push_back(reinterpret_cast<const float*>(psi[s].getF()));
      yd.push_back(reinterpret_cast<const double*>(psid[s].getF()));
    }
    std::vector<float> wf, cf;
    std::vector<double> wd, cd;
    fifthForms(n5, wf, cf);
    fifthForms(n5, wd, cd);
    for (double& x : wd)
      x = static_cast<float>(x);
    for (double& x : cd)
      x = static_cast<float>(x);
    const HoppingLinks<float> lf(u);
    const HoppingLinks<double> ld(u);
    for (int kind : {1, 2}) {
      for (int sign : {+1, -1}) {
        for (HopSites t : targets) {
          Fields5<float> chi = garbage;
          Fields5<double> ref(n5);
          Fields5<float> in = psi;
          lf.apply5(chi, in, sign, t, form<float>(n5, kind, yf.data(), wf, cf));
          Fields5<double> ind = psid;
          ld.apply5(ref, ind, sign, t, form<double>(n5, kind, yd.data(), wd, cd));
          for (int s = 0; s < n5; ++s)
            expectSites(chi[s], ref[s], garbage[s], t, 1e-5, kind == 1 ? "diagonal" : "inverse");
        }
      }
    }
  }
}

// The kernel's one rule on signs: anything but +1 and -1 writes nothing.
TEST_P(HoppingKernel, OtherSignWritesNothing) {
  multi1d<LatticeColorMatrix> u;
  randomGauge(u, 31);
  LatticeFermion psi, chi;
  randomField(psi, 32);
  randomField(chi, 33);
  const LatticeFermion before = chi;
  HoppingLinks<double>(u).apply(chi, psi, 0, Tamrik::hopAll);
  EXPECT_TRUE(allNodes(fill_test::sameBits(chi, before)));
}

// 4^4: faces in y, z, t on 8 ranks; 8x2^3: x split four ways; 4x2^3: every
// split direction has sub-lattice extent 1 (each site on both faces).
INSTANTIATE_TEST_SUITE_P(Lattices, HoppingKernel,
                         ::testing::Values(std::vector<int>{4, 4, 4, 4},
                                           std::vector<int>{8, 2, 2, 2},
                                           std::vector<int>{4, 2, 2, 2},
                                           std::vector<int>{4, 4, 2, 6}));

} // namespace
