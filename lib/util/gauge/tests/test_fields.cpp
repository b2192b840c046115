// The field forms of the gauge kernels: subsets, modes and counts of the
// reunitarisation, SU(2) subgroups on checkerboards, the SU(3) projection,
// the algebra projection and the exponentials, and the unitarity check.
// Fields depend only on the global site, so every node count sees the same
// numbers.

#include "gauge_testing.h"

#include "util/gauge/gauge_utils.h"

#include "fenn/lattice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace gauge_test;

void lattice() { useLattice({4, 4, 4, 8}); }

int sites() { return Fenn::Layout::sitesOnNode(); }

// Parity of the global coordinates, the same rule that globalCount passes to its predicate, so
// local checks and expected counts agree on what is even.
bool isEven(int i) {
  const Fenn::multi1d<int> x = Fenn::Layout::siteCoords(Fenn::Layout::nodeNumber(), i);
  return ((x[0] + x[1] + x[2] + x[3]) % 2) == 0;
}

double& realAt(Fenn::LatticeReal& r, int i) { return r.elem(i).elem().elem().elem(); }
bool& boolAt(Fenn::LatticeBoolean& b, int i) { return b.elem(i).elem().elem().elem(); }

// The number of global sites with a property of the global index and parity,
// counted without communication.
template <class P>
int globalCount(P&& pred) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  int n = 0;
  // Each node walks the whole lattice, 4 * 4 * 4 * 8 = 512 sites, and so reaches the global count
  // on its own, ready to compare with a kernel's global sum.
  for (long long g = 0; g < Fenn::Layout::vol(); ++g) {
    const Fenn::multi1d<int> x = Fenn::crtesn(static_cast<int>(g), L);
    if (pred(g, ((x[0] + x[1] + x[2] + x[3]) % 2) == 0)) {
      ++n;
    }
  }
  return n;
}

// ---- reunitarisation -------------------------------------------------------------

TEST(GaugeReunitField, EverySiteBecomesSU3) {
  lattice();
  // The bound on the defect stays the same however far the input lies from SU(3), because the
  // result is built from orthonormalised columns and not corrected step by step.
  for (double noise : {1e-7, 0.5, 3.0}) {
    Fenn::LatticeColorMatrix u;
    fillField(u,
              [&](long long g) { return randomSU3(61, g) + S::scale(noise, randomMatrix(62, g)); });
    Tamrik::reunit(u);
    for (int i = 0; i < sites(); ++i) {
      ASSERT_LT(su3Defect(siteMat(u, i)), 4e-15) << "noise " << noise;
    }
  }
}

TEST(GaugeReunitField, ModesCountAndMark) {
  lattice();
  Fenn::LatticeColorMatrix v;
  fillField(v, [](long long g) { return randomSU3(63, g); });

  // In SU(3) already: unchanged, and no site counts in either checking mode.
  for (Tamrik::Reunitarize mode : {Tamrik::REUNIT_CHECK_STOP, Tamrik::REUNIT_CHECK_MARK}) {
    Fenn::LatticeColorMatrix u(v);
    int numbad = 42;
    Tamrik::reunit(u, numbad, mode);
    EXPECT_EQ(numbad, 0);
    for (int i = 0; i < sites(); ++i) {
      ASSERT_LT(distance(siteMat(u, i), siteMat(v, i)), 4e-15);
    }
  }

  // The plain mode resets the count.
  Fenn::LatticeColorMatrix far;
  // These matrices are far from SU(3), so a count of 0 means that nothing was counted, not that
  // nothing was wrong.
  fillField(far, [](long long g) { return randomMatrix(64, g); });
  int numbad = 17;
  Tamrik::reunit(far, numbad, Tamrik::REUNIT_PLAIN);
  EXPECT_EQ(numbad, 0);

  // Determinant -1 planted on every seventh site; marked on the even
  // checkerboard only, where the count covers even sites alone.
  auto planted = [](long long g) { return g % 7 == 0; };
  Fenn::LatticeColorMatrix u;
  fillField(u, [&](long long g) {
    Mat m = randomSU3(65, g);
    if (planted(g)) {
      // Negating column 2 keeps the matrix unitary but turns the determinant to -1. reunitSite
      // rebuilds that column from the first two, so the result differs from the input by the sign
      // of the column and the site counts as bad.
      for (int r = 0; r < 3; ++r) {
        m.elem(r, 2) = -m.elem(r, 2);
      }
    }
    return m;
  });
  const Fenn::LatticeColorMatrix before(u);
  Fenn::LatticeBoolean bad;
  for (int i = 0; i < sites(); ++i) {
    // With the whole mask true beforehand, a good even site must be cleared by the call, and an
    // odd site that stays true was not written.
    boolAt(bad, i) = true;
  }
  numbad = -5;
  Tamrik::reunit(u, bad, numbad, Tamrik::REUNIT_CHECK_MARK, Fenn::even);
  // The pattern covers 74 of the 512 sites, 0, 7, ..., 511; only those of even parity belong in
  // the count.
  EXPECT_EQ(numbad, globalCount([&](long long g, bool even) { return even && planted(g); }));
  for (int i = 0; i < sites(); ++i) {
    const long long g = globalIndex(i);
    if (isEven(i)) {
      EXPECT_EQ(boolAt(bad, i), planted(g)) << "site " << g;
      EXPECT_LT(su3Defect(siteMat(u, i)), 4e-15);
    } else {
      EXPECT_TRUE(boolAt(bad, i)) << "odd mask changed at " << g;
      EXPECT_TRUE(sameBits(u.elem(i), before.elem(i))) << "odd site changed at " << g;
    }
  }
}

TEST(GaugeReunitField, UnorderedSubsetTouchesOnlyItsSites) {
  lattice();
  Fenn::LatticeColorMatrix u;
  fillField(u, [](long long g) { return randomMatrix(66, g); });
  const Fenn::LatticeColorMatrix before(u);
  const Fenn::UnorderedSubset& sub = Fenn::mcb[5];
  Tamrik::reunit(u, sub);
  const Fenn::multi1d<int>& colour = Fenn::mcb.latticeColoring();
  for (int i = 0; i < sites(); ++i) {
    if (colour[i] == 5) {
      EXPECT_LT(su3Defect(siteMat(u, i)), 4e-15);
    } else {
      EXPECT_TRUE(sameBits(u.elem(i), before.elem(i)));
    }
  }
  int numbad = 0;
  // A fresh copy of the random matrices, since u is already in SU(3) on the subset. With no site
  // near SU(3), the bad count equals the number of sites of colour 5.
  Fenn::LatticeColorMatrix w(before);
  Tamrik::reunit(w, numbad, Tamrik::REUNIT_CHECK_MARK, sub);
  EXPECT_EQ(numbad, globalCount([&](long long g, bool) {
              const Fenn::multi1d<int> x = Fenn::crtesn(static_cast<int>(g), Fenn::Layout::lattSize());
              return Fenn::Set32CBFunc()(x) == 5;
            }));
}

// ---- SU(2) subgroups ------------------------------------------------------------

TEST(GaugeSU2Field, ExtractAndFillOnACheckerboard) {
  lattice();
  Fenn::LatticeColorMatrix src;
  fillField(src, [](long long g) { return randomMatrix(67, g); });
  for (int k = 0; k < 3; ++k) {
    int i1 = 0;
    int i2 = 0;
    ASSERT_TRUE(S::su2Pair(k, i1, i2));
    Fenn::multi1d<Fenn::LatticeReal> r(4);
    for (int c = 0; c < 4; ++c) {
      for (int i = 0; i < sites(); ++i) {
        // A marker value: it has to survive on the even sites, which the odd subset leaves out.
        realAt(r[c], i) = 7.0;
      }
    }
    Tamrik::su2Extract(r, src, k, Fenn::odd);
    Fenn::LatticeColorMatrix dest(src);
    Tamrik::sunFill(dest, r, k, Fenn::odd);
    for (int i = 0; i < sites(); ++i) {
      if (isEven(i)) {
        for (int c = 0; c < 4; ++c) {
          EXPECT_EQ(realAt(r[c], i), 7.0);
        }
        EXPECT_TRUE(sameBits(dest.elem(i), src.elem(i)));
      } else {
        double a[4];
        S::su2ExtractSite(siteMat(src, i), i1, i2, a);
        for (int c = 0; c < 4; ++c) {
          // Exact equality holds because the field form runs the same site routine with its fixed
          // operation order.
          EXPECT_EQ(realAt(r[c], i), a[c]);
        }
        EXPECT_EQ(distance(siteMat(dest, i), S::sunFillSite(a, i1, i2)), 0.0);
      }
    }
  }
}

// ---- SU(3) projection -------------------------------------------------------------

double reTr(const Mat& a, const Mat& b) { return S::trace(a * b).re; }

TEST(GaugeProjection, SubgroupStepNeverLowersTheTraceAndMaximisesIt) {
  lattice();
  Fenn::LatticeColorMatrix u;
  Fenn::LatticeColorMatrix w;
  fillField(u, [](long long g) { return randomSU3(68, g); });
  fillField(w, [](long long g) { return randomMatrix(69, g); });
  for (int k = 0; k < 3; ++k) {
    int i1 = 0;
    int i2 = 0;
    ASSERT_TRUE(S::su2Pair(k, i1, i2));
    // Taken anew for each subgroup, because u carries the result of the last step into the next.
    const Fenn::LatticeColorMatrix before(u);
    Tamrik::su3proj(u, w, k);
    for (int i = 0; i < sites(); ++i) {
      const Mat uo = siteMat(before, i);
      const Mat un = siteMat(u, i);
      const Mat wm = siteMat(w, i);
      const double t = reTr(un, wm);
      // The unit matrix belongs to the subgroup, so the best choice cannot fall below the old
      // trace except by rounding.
      EXPECT_GE(t, reTr(uo, wm) - 1e-14);
      // No other element of the subgroup does better.
      for (int trial = 0; trial < 8; ++trial) {
        double a[4];
        double n = 0.0;
        for (int c = 0; c < 4; ++c) {
          a[c] = mixed(70 + trial, globalIndex(i), c);
          n += a[c] * a[c];
        }
        for (double& x : a) {
          // sunFillSite does not normalise, so the four components are scaled to unit length here
          // to give a true SU(2) element.
          x /= std::sqrt(n);
        }
        EXPECT_LE(reTr(S::sunFillSite(a, i1, i2) * uo, wm), t + 1e-14);
      }
      EXPECT_LT(su3Defect(un), 1e-14);
    }
  }
}

TEST(GaugeProjection, SubgroupStepLeavesZeroBlocksAndOtherSitesAlone) {
  lattice();
  Fenn::LatticeColorMatrix u;
  fillField(u, [](long long g) { return randomSU3(71, g); });
  const Fenn::LatticeColorMatrix before(u);
  Fenn::LatticeColorMatrix zero;
  fillField(zero, [](long long) { return S::zeroMat(); });
  // With w zero, rl is 0 and a stays (1, 0, 0, 0). The site is still multiplied by the unit matrix
  // and stored, so the check compares values and not bits.
  Tamrik::su3proj(u, zero, 1);
  for (int i = 0; i < sites(); ++i) {
    EXPECT_EQ(distance(siteMat(u, i), siteMat(before, i)), 0.0);
  }

  Fenn::LatticeColorMatrix w;
  fillField(w, [](long long g) { return randomMatrix(72, g); });
  Tamrik::su3proj(u, w, 2, Fenn::even);
  for (int i = 0; i < sites(); ++i) {
    if (!isEven(i)) {
      EXPECT_TRUE(sameBits(u.elem(i), before.elem(i)));
    }
  }
}

TEST(GaugeProjection, SU3IsAFixedPointAndPerturbationsComeBack) {
  lattice();
  Fenn::LatticeColorMatrix V;
  fillField(V, [](long long g) { return randomSU3(73, g); });
  {
    Fenn::LatticeColorMatrix w;
    // With w = V^dag, v w starts as the unit matrix and the normalised trace at its maximum of 1,
    // so a sweep can move v only by rounding.
    fillField(w, [&](long long g) { return Fenn::adj(randomSU3(73, g)); });
    Fenn::LatticeColorMatrix v(V);
    Tamrik::sun_proj(w, v, Fenn::Real(1e-12), 10);
    for (int i = 0; i < sites(); ++i) {
      ASSERT_LT(distance(siteMat(v, i), siteMat(V, i)), 1e-13);
    }
  }
  // X = V + delta R: the projection lies within O(delta) of V and is no
  // worse a maximiser of Re tr(v X^dag) than V itself.
  double previous = 0.0;
  for (double delta : {1e-2, 1e-4, 1e-6}) {
    Fenn::LatticeColorMatrix x;
    fillField(x,
              [&](long long g) { return randomSU3(73, g) + S::scale(delta, randomMatrix(74, g)); });
    Fenn::LatticeColorMatrix w;
    for (int i = 0; i < sites(); ++i) {
      S::store(w.elem(i), Fenn::adj(siteMat(x, i)));
    }
    Fenn::LatticeColorMatrix v(x);
    Tamrik::sun_proj(w, v, Fenn::Real(1e-15), 200);
    double worst = 0.0;
    for (int i = 0; i < sites(); ++i) {
      const Mat vi = siteMat(v, i);
      EXPECT_LT(su3Defect(vi), 1e-14);
      worst = std::fmax(worst, distance(vi, siteMat(V, i)) / delta);
      EXPECT_GE(reTr(vi, siteMat(w, i)), reTr(siteMat(V, i), siteMat(w, i)) - 1e-12);
    }
    // The maximum over all nodes gives each of them the same ratio to test and to carry into the
    // next delta.
    worst = maxOverNodes(worst);
    EXPECT_LT(worst, 2.0) << "delta " << delta;
    // Nothing to compare with on the first delta. After that a ratio of 1.0 at 1e-2 allows about
    // 1.5 at 1e-4, while an error that did not shrink with delta would grow a hundredfold.
    if (previous > 0.0) {
      // Linear in delta: the ratio settles instead of growing.
      EXPECT_LT(worst, 1.5 * previous + 1e-6) << "delta " << delta;
    }
    previous = worst;
  }
}

TEST(GaugeProjection, NoSweepWithoutBudgetOrWithLooseAccuracy) {
  lattice();
  Fenn::LatticeColorMatrix x;
  fillField(x, [](long long g) { return randomMatrix(75, g); });
  Fenn::LatticeColorMatrix w;
  fillField(w, [](long long g) { return randomMatrix(76, g); });
  // sun_proj sweeps while conver > BlkAccu and sweeps < BlkMax. The first pair fails on 0 < 0, the
  // second on 1.0 > 1.0, so not even the reunitarisation runs and v keeps the bits of x.
  for (auto [accu, max] : {std::pair<double, int>{1e-10, 0}, std::pair<double, int>{1.0, 10}}) {
    Fenn::LatticeColorMatrix v(x);
    Tamrik::sun_proj(w, v, Fenn::Real(accu), max);
    for (int i = 0; i < sites(); ++i) {
      ASSERT_TRUE(sameBits(v.elem(i), x.elem(i)));
    }
  }
}

// Puts every site in colour 0 while declaring two subsets, so that split[1] exists and is empty.
class NoSitesOfColourOne : public Fenn::SetFunc {
public:
  int operator()(const Fenn::multi1d<int>&) const override { return 0; }
  int numSubsets() const override { return 2; }
};

TEST(GaugeProjection, EmptySubsetAndZeroTraceNeedNoDivisionByZero) {
  lattice();
  Fenn::UnorderedSet split;
  split.make(NoSitesOfColourOne());
  Fenn::LatticeColorMatrix x;
  fillField(x, [](long long g) { return randomMatrix(77, g); });
  Fenn::LatticeColorMatrix w;
  fillField(w, [](long long g) { return randomMatrix(78, g); });
  Fenn::LatticeColorMatrix v(x);
  // The site count is 0, so sun_proj returns before it divides by that count.
  Tamrik::sun_proj(w, v, Fenn::Real(1e-10), 5, split[1]);
  for (int i = 0; i < sites(); ++i) {
    ASSERT_TRUE(sameBits(v.elem(i), x.elem(i)));
  }

  // v = 1 and w = diag(1, z, z^2), z^3 = 1: the starting trace is 0; the
  // maximiser is w^dag, which lies in SU(3).
  const double c = -0.5;
  const double s = std::sqrt(3.0) / 2.0;
  Mat wm = S::zeroMat();
  wm.elem(0, 0) = Cx(1.0, 0.0);
  wm.elem(1, 1) = Cx(c, s);
  wm.elem(2, 2) = Cx(c, -s);
  fillField(w, [&](long long) { return wm; });
  fillField(v, [](long long) { return S::unitMat(); });
  // The real parts 1 - 0.5 - 0.5 cancel exactly, so old_tr is 0.0 and the first change is taken as
  // absolute; later sweeps use the relative one.
  Tamrik::sun_proj(w, v, Fenn::Real(1e-14), 100);
  for (int i = 0; i < sites(); ++i) {
    // Near the maximum the trace changes with the square of the matrix error, so settling to 1e-14
    // in the trace fixes the matrix to about 1e-7 only.
    EXPECT_LT(distance(siteMat(v, i), Fenn::adj(wm)), 1e-7);
  }
}

// ---- algebra projection and exponentials ---------------------------------------------

TEST(GaugeAlgebraFields, ProjectionAndExponentialsSiteBySite) {
  lattice();
  Fenn::LatticeColorMatrix g;
  fillField(g, [](long long x) { return S::scale(2.0, randomMatrix(79, x)); });

  const double t0 = Tamrik::TaprojEnv::getTime();
  Fenn::LatticeColorMatrix a(g);
  Tamrik::taproj(a);
  EXPECT_GE(Tamrik::TaprojEnv::getTime(), t0);
  for (int i = 0; i < sites(); ++i) {
    Mat m = siteMat(g, i);
    S::taprojSite(m);
    ASSERT_EQ(distance(siteMat(a, i), m), 0.0);
  }

  // The random start: projection, twelfth-order series, reunitarisation.
  Fenn::LatticeColorMatrix e(a);
  Tamrik::expm12(e);
  for (int i = 0; i < sites(); ++i) {
    // The reference stops at the same twelfth power, so the difference measures rounding and not
    // the dropped tail of the exponential.
    ASSERT_LT(distance(siteMat(e, i), truncatedSeries(siteMat(a, i), 12)), 1e-13);
  }
  Tamrik::reunit(e);
  for (int i = 0; i < sites(); ++i) {
    ASSERT_LT(su3Defect(siteMat(e, i)), 4e-15);
  }

  Fenn::LatticeColorMatrix small;
  fillField(small, [](long long x) { return randomAlgebra(80, x, 0.7); });
  const double m0 = Tamrik::ExpMatEnv::getTime();
  Fenn::LatticeColorMatrix exact(small);
  Tamrik::expmat(exact, Tamrik::EXPMAT_EXACT);
  Fenn::LatticeColorMatrix series(small);
  Tamrik::expmat(series, Tamrik::EXPMAT_SERIES);
  Fenn::LatticeColorMatrix plain(small);
  Tamrik::expsu3(plain, Tamrik::REUNIT_PLAIN);
  EXPECT_GE(Tamrik::ExpMatEnv::getTime(), m0);
  for (int i = 0; i < sites(); ++i) {
    const Mat ref = referenceExp(siteMat(small, i));
    EXPECT_LT(distance(siteMat(exact, i), ref), 1e-14);
    EXPECT_EQ(distance(siteMat(exact, i), S::eesu3Site(siteMat(small, i))), 0.0);
    EXPECT_LT(su3Defect(siteMat(series, i)), 4e-15);
    // Eigenvalues here stay within 0.7 * sqrt(2/3) = 0.57, so the first term after the twelfth
    // power is about 0.57^13 / 13! = 1e-13: inside this bound, but too large for the 1e-14 asked
    // of the closed form.
    EXPECT_LT(distance(siteMat(series, i), ref), 1e-12);
    // The plain mode returns the bare series, with no reunitarisation after it.
    EXPECT_EQ(distance(siteMat(plain, i), S::expsu3Site(siteMat(small, i))), 0.0);
  }
}

// ---- unitarity check ------------------------------------------------------------------

TEST(GaugeUnitarityCheck, SU3FieldsPassUnchanged) {
  lattice();
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu == 0) {
      fillField(u[mu], [](long long) { return S::unitMat(); });
    } else {
      fillField(u[mu], [&](long long g) { return randomMatrix(81 + mu, g); });
      Tamrik::reunit(u[mu]);
    }
  }
  Fenn::multi1d<Fenn::LatticeColorMatrix> before(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    before[mu] = u[mu];
  }
  const double t0 = Tamrik::ReunitEnv::getTime();
  // A violation ends the job, so coming back from this call is already part of the test; the loop
  // after it shows that the links were left as they were.
  Tamrik::unitarityCheck(u);
  EXPECT_GE(Tamrik::ReunitEnv::getTime(), t0);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int i = 0; i < sites(); ++i) {
      ASSERT_TRUE(sameBits(u[mu].elem(i), before[mu].elem(i)));
    }
  }
}

} // namespace
