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
