// Site-level identities of the SU(3) kernels, each against a reference that
// the test computes on its own (long double series with scaling and
// squaring, finite differences, explicit group properties).

#include "gauge_testing.h"

#include "util/gauge/su3_site.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace gauge_test;

// V diag(q) V^dag: hermitian with the given eigenvalues.
Mat hermitianWithEigenvalues(long double q0, long double q1, long double q2, std::uint64_t seed) {
  // The product is formed in long double and rounded to double once at the end, so the eigenvalues
  // are off only by rounding. The fixed second argument 7 leaves the seed alone to choose V.
  const LMat v = toL(randomSU3(seed, 7));
  LMat d{};
  d.elem(0, 0) = q0;
  d.elem(1, 1) = q1;
  d.elem(2, 2) = q2;
  LMat vd;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      vd.elem(i, j) = std::conj(v.elem(j, i));
    }
  }
  return fromL(lmul(lmul(v, d), vd));
}

// Eigenvalues (2u, -u + w, -u - w): c1 = 3u^2 + w^2, c0 = 2u(u^2 - w^2).
Mat hermitianFromUW(long double u, long double w, std::uint64_t seed) {
  // The trace is zero for any u and w, and changing the sign of w only swaps the last two
  // eigenvalues. For u = w = 0.4 they are 0.8, 0 and -0.8, giving c1 = 0.64 and c0 = 0.
  return hermitianWithEigenvalues(2 * u, -u + w, -u - w, seed);
}

// A hermitian traceless Q with invariants c0 = det Q and c1 = tr(Q^2)/2.
Mat hermitianFromInvariants(long double c0, long double c1, std::uint64_t seed) {
  // The eigenvalues solve x^3 - c1 x - c0 = 0, and the trigonometric solution is r cos((theta + 2
  // pi k)/3) with cos(theta) = c0/c0max. For c1 = 3 and c0 = 2, r = 2, c0max = 2 and theta = 0, so
  // the eigenvalues are 2, -1, -1, with determinant 2.
  const long double r = 2 * std::sqrt(c1 / 3);
  const long double c0max = 2 * std::pow(c1 / 3, 1.5L);
  long double ratio = c0 / c0max;
  // A caller may pass |c0| a rounding step beyond c0max, as the "eps at 0" pairs do. Without the
  // clamp acos would return NaN; with it, Q gets the nearest reachable determinant.
  ratio = std::fmax(-1.0L, std::fmin(1.0L, ratio));
  const long double theta = std::acos(ratio);
  const long double pi = 3.141592653589793238462643383279503L;
  return hermitianWithEigenvalues(r * std::cos(theta / 3), r * std::cos((theta - 2 * pi) / 3),
                                  r * std::cos((theta + 2 * pi) / 3), seed);
}

// Evaluates f0 + f1 Q + f2 Q^2. By Cayley-Hamilton every power of a 3x3 matrix reduces to these
// three terms, so three coefficients are enough for exp(iQ).
Mat fromCoefficients(const Cx f[3], const Mat& q) {
  return S::plusDiagonal(S::scale(f[1], q), f[0]) + S::scale(f[2], q * q);
}

// Looks at both parts of every element, so that a NaN or infinity is reported as such before a
// distance is taken.
bool finite(const Mat& m) {
  for (const Cx& z : m.F) {
    if (!std::isfinite(z.re) || !std::isfinite(z.im)) {
      return false;
    }
  }
  return true;
}

// ---- reunitarisation ---------------------------------------------------------

TEST(GaugeReunitSite, ResultIsSU3ForNearAndFarInputs) {
  struct Case {
    const char* name;
    double noise;
  };
  const Case cases[] = {{"in SU(3)", 0.0}, {"near, 1e-8", 1e-8}, {"near, 1e-3", 1e-3}, {"far, 0.5", 0.5}, {"far, 5", 5.0}};
  for (const Case& c : cases) {
    for (long long site = 0; site < 200; ++site) {
      const Mat v = randomSU3(11, site);
      // With noise 0 the added term is zero and a equals v, so that row checks that a group
      // element passes through unchanged apart from rounding.
      Mat a = v + S::scale(c.noise, randomMatrix(12, site));
      double dev = -1.0;
      ASSERT_TRUE(S::reunitSite(a, true, dev)) << c.name;
      // The bound is the same for every noise level: the result has to be in the group however far
      // away the input was.
      EXPECT_LT(su3Defect(a), 4e-15) << c.name << " site " << site;
      // Only without noise is v the expected answer. A perturbed matrix goes to some other group
      // element, so just its group property is checked.
      if (c.noise == 0.0) {
        EXPECT_LT(distance(a, v), 4e-15) << c.name;
        EXPECT_LT(dev, 1e-14) << c.name;
      }
    }
  }
}

TEST(GaugeReunitSite, DeviationMeasuresTheChange) {
  // Determinant -1: the third column flips, deviation 2, result the unit matrix.
  Mat m = S::unitMat();
  m.elem(2, 2) = Cx(-1.0, 0.0);
  double dev = 0.0;
  ASSERT_TRUE(S::reunitSite(m, true, dev));
  EXPECT_DOUBLE_EQ(dev, 2.0);
  // Exact equality is possible because every entry is 0, 1 or -1, so neither the column norms nor
  // the rebuilt third column are rounded.
  EXPECT_EQ(distance(m, S::unitMat()), 0.0);

  // Orthonormal first two columns, arbitrary third: only that column counts.
  const Mat v = randomSU3(3, 1);
  Mat w = v;
  w.elem(0, 2) = Cx(0.25, -0.5);
  w.elem(1, 2) = Cx(1.0, 2.0);
  w.elem(2, 2) = Cx(-0.75, 0.0);
  // The first two columns of an SU(3) matrix fix the third, so the rebuilt column is v's own. The
  // deviation is then the root of the summed squared differences in that column.
  const double expected =
      std::sqrt(S::norm2(w.elem(0, 2) - v.elem(0, 2)) + S::norm2(w.elem(1, 2) - v.elem(1, 2)) +
                S::norm2(w.elem(2, 2) - v.elem(2, 2)));
  ASSERT_TRUE(S::reunitSite(w, true, dev));
  EXPECT_NEAR(dev, expected, 1e-14);
  EXPECT_LT(distance(w, v), 4e-15);
}

TEST(GaugeReunitSite, ZeroOrNonFiniteColumnsAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The row, col and value fields are used only by the cases that overwrite one real part; the
  // flagged cases and the subnormal one ignore them.
  struct Case {
    const char* name;
    int row, col;
    double value;
    bool zeroColumn0;
    bool dependent;
  };
  const Case cases[] = {
      {"zero column 0", 0, 0, 0.0, true, false},     {"column 1 parallel to column 0", 0, 0, 0.0, false, true},
      {"NaN in column 0", 1, 0, nan, false, false},  {"inf in column 1", 2, 1, inf, false, false},
      {"NaN in column 1", 0, 1, nan, false, false},  {"subnormal column 0", 0, 0, 0.0, false, false},
  };
  for (const Case& c : cases) {
    Mat a = randomSU3(5, 2);
    if (c.zeroColumn0) {
      for (int r = 0; r < 3; ++r) {
        a.elem(r, 0) = Cx(0.0, 0.0);
      }
    } else if (c.dependent) {
      for (int r = 0; r < 3; ++r) {
        // Doubling is exact in binary floating point, so column 1 is a multiple of column 0 to the
        // last bit and has no independent direction to normalise.
        a.elem(r, 1) = S::Real(2.0) * a.elem(r, 0);
      }
    } else if (std::string(c.name) == "subnormal column 0") {
      // This branch is chosen by comparing the case's name, so the string in the table and the one
      // in the condition have to be changed together.
      for (int r = 0; r < 3; ++r) {
        // 1e-310 lies below the smallest normal double, about 2.2e-308, and its square underflows
        // to zero. The column is not zero, yet its squared norm is.
        a.elem(r, 0) = Cx(r == 0 ? 1e-310 : 0.0, 0.0);
      }
    } else {
      a.elem(c.row, c.col).re = c.value;
    }
    // The copy is compared byte by byte, because NaN is unequal to itself and a comparison by
    // value would fail for an untouched matrix that holds one.
    const Mat before = a;
    double dev = 0.0;
    EXPECT_FALSE(S::reunitSite(a, true, dev)) << c.name;
    EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0) << c.name << ": the matrix must be left alone";
  }

  // A NaN in the third column alone reunitarises, with a deviation that is
  // not a number (and so counts as deviating).
  Mat a = randomSU3(5, 3);
  a.elem(1, 2).im = nan;
  double dev = 0.0;
  ASSERT_TRUE(S::reunitSite(a, true, dev));
  EXPECT_TRUE(std::isnan(dev));
  // NaN makes both dev <= 1e-5 and dev > 1e-5 false. A caller has to test for "not within
  // tolerance", as here, to count such a matrix as deviating.
  EXPECT_FALSE(dev <= 1e-5);
}

// ---- SU(2) subgroups ----------------------------------------------------------

TEST(GaugeSU2Site, PairsAndRoundTrip) {
  // The order of the pairs is part of the contract: k = 0, 1, 2 stands for these index pairs, each
  // with the smaller index first.
  const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  for (int k = 0; k < 3; ++k) {
    // Starting from -1, which is no valid index, exposes a call that returns true without setting
    // its outputs.
    int i1 = -1;
    int i2 = -1;
    ASSERT_TRUE(S::su2Pair(k, i1, i2));
    EXPECT_EQ(i1, pairs[k][0]);
    EXPECT_EQ(i2, pairs[k][1]);
  }
  int i1 = 0;
  int i2 = 0;
  EXPECT_FALSE(S::su2Pair(3, i1, i2));
  EXPECT_FALSE(S::su2Pair(-1, i1, i2));

  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(S::su2Pair(k, i1, i2));
    double r[4];
    S::su2ExtractSite(S::unitMat(), i1, i2, r);
    // The unit block has c0 = 1 and no sigma part, and the extraction returns twice the
    // components, hence 2 and not 1.
    EXPECT_EQ(r[0], 2.0);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(r[2], 0.0);
    EXPECT_EQ(r[3], 0.0);
    const double one[4] = {1.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(distance(S::sunFillSite(one, i1, i2), S::unitMat()), 0.0);

    for (long long site = 0; site < 50; ++site) {
      double a[4];
      double n = 0.0;
      for (int c = 0; c < 4; ++c) {
        a[c] = mixed(21, site, c);
        n += a[c] * a[c];
      }
      // Dividing by the norm makes a a unit 4-vector, which the determinant needs: the block's
      // determinant is a0^2 + a1^2 + a2^2 + a3^2.
      for (double& x : a) {
        x /= std::sqrt(n);
      }
      const Mat f = S::sunFillSite(a, i1, i2);
      // A unit vector gives an SU(3) matrix whose block is a0 + i a.sigma.
      EXPECT_LT(su3Defect(f), 1e-15);
      // The three indices add up to 3, so this is the one outside the pair; for (0, 2) it is 1.
      // That diagonal element has to stay exactly 1.
      const int left = 3 - i1 - i2;
      EXPECT_EQ(f.elem(left, left).re, 1.0);
      EXPECT_EQ(f.elem(left, left).im, 0.0);
      double back[4];
      S::su2ExtractSite(f, i1, i2, back);
      for (int c = 0; c < 4; ++c) {
        // Filling and then extracting is not the identity but a doubling, so code that chains the
        // two has to normalise again.
        EXPECT_NEAR(back[c], 2.0 * a[c], 1e-15);
      }
    }
  }
}

TEST(GaugeSU2Site, ExtractIsTwiceTheRealSU2PartOfTheBlock) {
  // Block = c0 + c.sigma with complex c: the result is 2(Re c0, Im c1, Im c2, Im c3).
  for (int k = 0; k < 3; ++k) {
    int i1 = 0;
    int i2 = 0;
    ASSERT_TRUE(S::su2Pair(k, i1, i2));
    Mat m = randomMatrix(31, k);
    // For a block a0 + i a.sigma the elements are a = a0 + i a3, b = a2 + i a1, c = -a2 + i a1 and
    // d = a0 - i a3. Hence a.re + d.re = 2 a0, b.im + c.im = 2 a1, b.re - c.re = 2 a2 and a.im -
    // d.im = 2 a3. In a general matrix the other combinations are nonzero and have to drop out.
    const Cx a = m.elem(i1, i1), b = m.elem(i1, i2), c = m.elem(i2, i1), d = m.elem(i2, i2);
    // c0 = (a + d)/2, c3 = (a - d)/2, c1 = (b + c)/2, c2 = (b - c)/(2i).
    const double expected[4] = {(a.re + d.re), (b.im + c.im), (b.re - c.re), (a.im - d.im)};
    double r[4];
    S::su2ExtractSite(m, i1, i2, r);
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(r[j], expected[j], 1e-15);
    }
  }
}

// ---- anti-hermitian projection and the twelfth-order series --------------------

TEST(GaugeTaprojSite, ProjectsOntoTheAlgebra) {
  for (long long site = 0; site < 100; ++site) {
    Mat x = randomMatrix(41, site);
    S::taprojSite(x);
    EXPECT_LT(distance(Fenn::adj(x), -x), 1e-16);
    const Cx t = S::trace(x);
    EXPECT_LT(std::hypot(t.re, t.im), 1e-15);
    // Idempotent: an algebra element comes back unchanged.
    Mat y = x;
    S::taprojSite(y);
    EXPECT_LT(distance(x, y), 4e-16);
  }
  // Hermitian, the unit matrix, and i times the unit matrix go to zero.
  Mat h = randomMatrix(42, 0);
  h = h + Fenn::adj(h);
  Mat i1 = S::zeroMat();
  for (int i = 0; i < 3; ++i) {
    i1.elem(i, i) = Cx(0.0, 1.0);
  }
  // The first two vanish because they have no anti-hermitian part. i times the unit matrix is
  // anti-hermitian but pure trace, so it vanishes only if the trace is removed as well.
  for (Mat m : {h, S::unitMat(), i1}) {
    S::taprojSite(m);
    EXPECT_LT(frobenius(m), 1e-16);
  }
}

TEST(GaugeSeriesSite, Expm12IsTheTruncatedSeries) {
  Mat z = S::zeroMat();
  S::expm12Site(z);
  EXPECT_EQ(distance(z, S::unitMat()), 0.0);

  // A diagonal matrix: the truncated series of each entry.
  Mat d = S::zeroMat();
  // The entry 2i makes the order visible: the first omitted term has size 2^13/13!, about 1.3e-6,
  // far above the tolerance of 1e-15. A series one order longer or shorter would fail.
  const Cx zs[3] = {{0.3, -0.2}, {-1.1, 0.4}, {0.0, 2.0}};
  for (int i = 0; i < 3; ++i) {
    d.elem(i, i) = zs[i];
  }
  Mat e = d;
  S::expm12Site(e);
  for (int i = 0; i < 3; ++i) {
    std::complex<long double> s = 0, t = 1;
    const std::complex<long double> zz(zs[i].re, zs[i].im);
    for (int k = 0; k <= 12; ++k) {
      s += t;
      // Turns z^k/k! into the next term. The term made in the last pass, k = 12, is never added,
      // so the sum ends with z^12/12!.
      t = t * zz / static_cast<long double>(k + 1);
    }
    EXPECT_NEAR(e.elem(i, i).re, static_cast<double>(s.real()), 1e-15);
    EXPECT_NEAR(e.elem(i, i).im, static_cast<double>(s.imag()), 1e-15);
  }

  for (double size : {0.1, 1.0, 3.0}) {
    for (long long site = 0; site < 30; ++site) {
      const Mat a = randomMatrix(43, site);
      const Mat as = S::scale(size / frobenius(a), a);
      Mat e12 = as;
      S::expm12Site(e12);
      // The terms of the series add up to at most exp(|A|) in norm, so the allowed rounding error
      // grows with that factor, to about 8e-14 at size 3.
      EXPECT_LT(distance(e12, truncatedSeries(as, 12)), 4e-15 * std::exp(size)) << size;
    }
  }
}

TEST(GaugeSeriesSite, ExponentialOfTheProjectionReunitarises) {
  // The random start: noise, projection, series, reunitarisation.
  for (long long site = 0; site < 100; ++site) {
    Mat a = randomMatrix(44, site);
    S::taprojSite(a);
    const Mat exact = referenceExp(a);
    Mat e = a;
    S::expm12Site(e);
    // Truncation: the first omitted term bounds it (|a| < 2 here).
    const double n = frobenius(a);
    // 6227020800 is 13!. With n < 2 each further term is less than a seventh of the one before, so
    // the factor 2 covers the whole tail; the bound stays below about 2.7e-6.
    EXPECT_LT(distance(e, exact), 2.0 * std::pow(n, 13) / 6227020800.0 + 1e-15);
    double dev = 0.0;
    ASSERT_TRUE(S::reunitSite(e, true, dev));
    EXPECT_LT(su3Defect(e), 4e-15);
    // The exact exponential is in the group already, so reunitarising the truncated series may not
    // carry it beyond the truncation error; only the rounding allowance is larger.
    EXPECT_LT(distance(e, exact), 2.0 * std::pow(n, 13) / 6227020800.0 + 1e-14);
  }
}

TEST(GaugeSeriesSite, Expsu3IsTheReducedTwelfthOrderSeries) {
  EXPECT_LT(distance(S::expsu3Site(S::zeroMat()), S::unitMat()), 1e-16);
  for (double size : {1e-3, 0.1, 1.0, 2.0, 4.0}) {
    for (long long site = 0; site < 30; ++site) {
      const Mat a = randomAlgebra(45, site, size);
      const Mat series = truncatedSeries(a, 12);
      // The comparison with the series gets 1e-14 up to size 2. At size 4 the factor is 4^12/1e6,
      // about 16.8, because the high powers are large there and carry their rounding along.
      const Mat e = S::expsu3Site(a);
      // Cayley-Hamilton reduction changes only the rounding.
      EXPECT_LT(distance(e, series), 1e-14 * std::fmax(1.0, std::pow(size, 12) / 1e6)) << size;
      // Against the exponential: the order's truncation error.
      const double bound = 2.0 * std::pow(size, 13) / 6227020800.0 * std::exp(size) + 1e-14;
      // The factor exp(size) bounds the remainder of the series. At size 1 the bound is about
      // 9e-10, while at size 4 it is about 1.2, so there the check against the series is the one
      // that bites.
      EXPECT_LT(distance(e, referenceExp(a)), bound) << size;
    }
  }
}

// ---- the exact exponential --------------------------------------------------------

TEST(GaugeExactExpSite, MatchesTheReferenceUpToNormTen) {
  EXPECT_LT(distance(S::eesu3Site(S::zeroMat()), S::unitMat()), 1e-16);
  double worst = 0.0;
  for (double size : {1e-6, 1e-3, 0.01, 0.1, 0.5, 1.0, 2.0, 5.0, 10.0}) {
    for (long long site = 0; site < 100; ++site) {
      const Mat a = randomAlgebra(46, site, size);
      const Mat e = S::eesu3Site(a);
      const double err = distance(e, referenceExp(a));
      worst = std::fmax(worst, err);
      // The exponential of an algebra element is unitary, so no entry exceeds 1 in size, and one
      // absolute tolerance serves all norms up to 10.
      EXPECT_LT(err, 1e-14) << "norm " << size << " site " << site;
      EXPECT_LT(su3Defect(e), 1e-14);

      // exp(a) exp(-a) = 1 and exp(-a) = exp(a)^dag.
      const Mat em = S::eesu3Site(-a);
      EXPECT_LT(distance(e * em, S::unitMat()), 1e-14);
      EXPECT_LT(distance(em, Fenn::adj(e)), 1e-14);
    }
  }
  RecordProperty("worst_error", std::to_string(worst));
}

TEST(GaugeExactExpSite, ContinuousAcrossEveryThreshold) {
  struct Side {
    const char* name;
    Mat q;
  };
  std::vector<std::pair<Side, Side>> pairs;
  // Each pair straddles a branch point by a relative 1e-9. The exponentials may then differ by
  // about that much, and a difference above 1e-8 points to branches that do not meet.
  const double up = 1.0 + 1e-9;
  const double down = 1.0 - 1e-9;
  // c1 = tr(Q^2)/2 = 1e-4: the closed form above, the series at and below.
  {
    const Mat a = randomAlgebra(47, 0, 1.0);
    // Since a = iQ with Q hermitian, Q = -i a. The loop below multiplies by i again before calling
    // the kernel.
    const Mat q = -timesIMat(a);
    const double c1 = 0.5 * S::trace(q * q).re;
    // c1 is quadratic in Q, so scaling Q by s brings c1 to 1e-4, and the extra factor up or down
    // moves it to about 1e-4 (1 +- 2e-9).
    const double s = std::sqrt(1e-4 / c1);
    pairs.push_back(
        {{"c1 above 1e-4", S::scale(s * up, q)}, {"c1 below 1e-4", S::scale(s * down, q)}});
  }
  // |w| = 0.05: sin(w)/w above, its series at and below.
  pairs.push_back({{"w above 0.05", hermitianFromUW(0.3L, 0.05L * up, 48)},
                   {"w below 0.05", hermitianFromUW(0.3L, 0.05L * down, 48)}});
  // c0 = 0: the conjugation for negative c0.
  pairs.push_back({{"c0 above 0", hermitianFromUW(1e-12L, 0.7L, 49)}, {"c0 below 0", hermitianFromUW(-1e-12L, 0.7L, 49)}});
  // c0 = 2u(u^2 - w^2) also changes sign at u = w, where the middle eigenvalue is 0. Unlike the
  // pair with u near 0, this one reaches c0 = 0 with a sizeable u.
  pairs.push_back({{"c0 above 0 (u = w)", hermitianFromUW(0.4L * up, 0.4L, 50)},
                   {"c0 below 0 (u = w)", hermitianFromUW(0.4L * down, 0.4L, 50)}});

  // Each side is checked against the reference first, since two branches could agree with each
  // other and both be wrong.
  for (const auto& [a, b] : pairs) {
    const Mat ea = S::eesu3Site(timesIMat(a.q));
    const Mat eb = S::eesu3Site(timesIMat(b.q));
    EXPECT_LT(distance(ea, referenceExp(timesIMat(a.q))), 1e-11) << a.name;
    EXPECT_LT(distance(eb, referenceExp(timesIMat(b.q))), 1e-11) << b.name;
    EXPECT_LT(distance(ea, eb), 1e-8) << a.name << " / " << b.name;
  }
}

// With two equal eigenvalues, formulas that divide by eigenvalue differences become 0/0. In the
// (u, w) form diag(0.5, 0.5, -1) is u = -0.5, w = 0, or equally u = 0.25, w = 0.75 = 3u, so the
// degeneracy can show up in either place.
TEST(GaugeExactExpSite, DegenerateEigenvaluesGiveFiniteCorrectResults) {
  struct Case {
    const char* name;
    long double q0, q1, q2;
  };
  const Case cases[] = {
      {"diag(0.5, 0.5, -1)", 0.5L, 0.5L, -1.0L},  {"diag(-0.5, -0.5, 1)", -0.5L, -0.5L, 1.0L},
      {"diag(1, 1, -2)", 1.0L, 1.0L, -2.0L},      {"diag(2.5, 2.5, -5)", 2.5L, 2.5L, -5.0L},
      {"nearly, 1e-9 apart", 0.5L + 1e-9L, 0.5L - 1e-9L, -1.0L},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
      // Exactly diagonal for seed 0, rotated (and rounded) otherwise.
      Mat q = S::zeroMat();
      if (seed == 0) {
        q.elem(0, 0) = Cx(static_cast<double>(c.q0), 0.0);
        q.elem(1, 1) = Cx(static_cast<double>(c.q1), 0.0);
        q.elem(2, 2) = Cx(static_cast<double>(c.q2), 0.0);
      } else {
        q = hermitianWithEigenvalues(c.q0, c.q1, c.q2, 100 + seed);
      }
      const Mat a = timesIMat(q);
      const Mat e = S::eesu3Site(a);
      ASSERT_TRUE(finite(e)) << c.name << " seed " << seed;
      EXPECT_LT(distance(e, referenceExp(a)), 1e-13) << c.name << " seed " << seed;
    }
  }
}

// ---- stout coefficients -------------------------------------------------------------

struct Invariants {
  // Here c0 = det Q and c1 = tr(Q^2)/2. A hermitian traceless Q exists only for c1 >= 0 and |c0|
  // <= 2 (c1/3)^1.5.
  double c0, c1;
};

// Passes true, as do the tests that read b1 and b2; the calls with false read only f.
void coefficients(double c0, double c1, S::StoutCoefficients& k) { S::stoutCoefficients(c0, c1, true, k); }

// The largest |c0| for a given c1, reached when two eigenvalues coincide: c1 = 3 gives 2, from
// eigenvalues 2, -1, -1.
double c0maxOf(double c1) { return 2.0 * std::pow(c1 / 3.0, 1.5); }

TEST(GaugeStoutCoefficients, ExponentialFromTheCoefficients) {
  S::StoutCoefficients k;
  S::stoutCoefficients(0.0, 0.0, true, k);
  // For Q going to 0, exp(iQ) = 1 + iQ - Q^2/2, so the limits are f0 = 1, f1 = i and f2 = -1/2.
  // They have to come out exactly, without a division by c1 = 0.
  EXPECT_EQ(k.f[0].re, 1.0);
  EXPECT_EQ(k.f[0].im, 0.0);
  EXPECT_EQ(k.f[1].re, 0.0);
  EXPECT_EQ(k.f[1].im, 1.0);
  EXPECT_EQ(k.f[2].re, -0.5);
  EXPECT_EQ(k.f[2].im, 0.0);

  for (double size : {1e-3, 0.05, 0.2, 1.0, 2.0, 4.0}) {
    for (long long site = 0; site < 60; ++site) {
      const Mat a = randomAlgebra(51, site, size);
      const Mat q = -timesIMat(a);
      double c0 = 0.0;
      double c1 = 0.0;
      S::stoutInvariants(q, q * q, c0, c1);
      S::StoutCoefficients kk;
      S::stoutCoefficients(c0, c1, false, kk);
      EXPECT_LT(distance(fromCoefficients(kk.f, q), referenceExp(a)), 2e-14) << size;

      // -Q: f0, f2 conjugated, f1 negated after conjugation.
      S::StoutCoefficients km;
      // Negating Q flips the sign of the determinant and keeps c1. As exp(-iQ) is the adjoint of
      // exp(iQ), comparing the terms in 1, Q and Q^2 gives the relations checked here.
      S::stoutCoefficients(-c0, c1, false, km);
      EXPECT_NEAR(km.f[0].re, kk.f[0].re, 1e-15);
      EXPECT_NEAR(km.f[0].im, -kk.f[0].im, 1e-15);
      EXPECT_NEAR(km.f[1].re, -kk.f[1].re, 1e-15);
      EXPECT_NEAR(km.f[1].im, kk.f[1].im, 1e-15);
      EXPECT_NEAR(km.f[2].re, kk.f[2].re, 1e-15);
      EXPECT_NEAR(km.f[2].im, -kk.f[2].im, 1e-15);
    }
  }
}

// The comparisons below fix the meaning of the arrays: b1 is the derivative of f with respect to
// c1, b2 the one with respect to c0.
TEST(GaugeStoutCoefficients, DerivativesAreFiniteDifferences) {
  std::vector<Invariants> points;
  // The closed form from c1 = 0.1 up; below, its own rounding (which grows
  // like 1/c1) exceeds what a difference quotient can resolve, and the
  // threshold test covers it.
  for (double c1 : {0.001, 0.0035, 0.1, 0.3, 1.0, 3.0, 8.0}) {
    for (double t : {-0.95, -0.4, 0.0, 0.3, 0.8, 0.95}) {
      // Stopping at 0.95 of the limit leaves room for the difference steps: in the closed form the
      // outermost c0 sample is at 0.95 + 2 * 0.01 = 0.97 of c0max, still a reachable value.
      points.push_back({t * c0maxOf(c1), c1});
    }
  }
  for (const Invariants& p : points) {
    S::StoutCoefficients k;
    coefficients(p.c0, p.c1, k);
    // Fourth-order central differences. The series is a polynomial of low
    // degree (exact differences with any step); in the closed form the steps
    // keep every point within the branch of the centre.
    const bool series = p.c1 < 0.004;
    // The series points stay below the switch at 0.004: the largest sample is 0.0035 + 2e-4 =
    // 0.0037. In the closed form a step relative to c1 takes 0.1 down to 0.0998 at the lowest.
    const double h1 = series ? 1e-4 : 1e-3 * p.c1;
    const double h0 = series ? 1e-4 : 0.01 * c0maxOf(p.c1);
    // Combines differences over h and 2h so that the h^2 error cancels. For f(x) = x it gives (8 *
    // 2h - 4h)/(12h) = 1.
    auto fd = [](auto f, double x, double h, int j) {
      S::StoutCoefficients a, b, c, d;
      f(x + h, a);
      f(x - h, b);
      f(x + 2 * h, c);
      f(x - 2 * h, d);
      const double re = (8.0 * (a.f[j].re - b.f[j].re) - (c.f[j].re - d.f[j].re)) / (12.0 * h);
      const double im = (8.0 * (a.f[j].im - b.f[j].im) - (c.f[j].im - d.f[j].im)) / (12.0 * h);
      return Cx{re, im};
    };
    for (int j = 0; j < 3; ++j) {
      const Cx d1 = fd([&](double x, S::StoutCoefficients& o) { coefficients(p.c0, x, o); }, p.c1, h1, j);
      const Cx d0 = fd([&](double x, S::StoutCoefficients& o) { coefficients(x, p.c1, o); }, p.c0, h0, j);
      // Relative for derivatives larger than 1 and absolute below, so that a derivative near zero
      // is not held to an impossible relative accuracy.
      const double tol1 = 1e-10 * std::fmax(1.0, std::hypot(d1.re, d1.im));
      const double tol0 = 1e-10 * std::fmax(1.0, std::hypot(d0.re, d0.im));
      EXPECT_NEAR(k.b1[j].re, d1.re, tol1) << "b1[" << j << "] at c0 " << p.c0 << " c1 " << p.c1;
      EXPECT_NEAR(k.b1[j].im, d1.im, tol1) << "b1[" << j << "] at c0 " << p.c0 << " c1 " << p.c1;
      EXPECT_NEAR(k.b2[j].re, d0.re, tol0) << "b2[" << j << "] at c0 " << p.c0 << " c1 " << p.c1;
      EXPECT_NEAR(k.b2[j].im, d0.im, tol0) << "b2[" << j << "] at c0 " << p.c0 << " c1 " << p.c1;
    }
  }
}

TEST(GaugeStoutCoefficients, SeriesAndClosedFormAgreeAtTheThreshold) {
  for (double t : {-0.9, -0.2, 0.0, 0.5, 0.99}) {
    const double c1 = 0.004;
    const double c0 = t * c0maxOf(c1);
    S::StoutCoefficients closed, series;
    coefficients(c0, c1, closed);
    // One representable step below 0.004 selects the series, while c0 stays the same. The step is
    // under 1e-18, so whatever difference shows up comes from the two formulas and not from the
    // input.
    coefficients(c0, std::nextafter(c1, 0.0), series);
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(closed.f[j].re, series.f[j].re, 1e-13) << t;
      EXPECT_NEAR(closed.f[j].im, series.f[j].im, 1e-13) << t;
      EXPECT_NEAR(closed.b1[j].re, series.b1[j].re, 1e-10) << t;
      EXPECT_NEAR(closed.b1[j].im, series.b1[j].im, 1e-10) << t;
      EXPECT_NEAR(closed.b2[j].re, series.b2[j].re, 1e-10) << t;
      EXPECT_NEAR(closed.b2[j].im, series.b2[j].im, 1e-10) << t;
    }
  }
}

TEST(GaugeStoutCoefficients, ContinuousAcrossTheAngleAndXiThresholds) {
  const double up = 1.0 + 1e-9;
  const double down = 1.0 - 1e-9;
  struct Pair {
    const char* name;
    Invariants a, b;
  };
  std::vector<Pair> pairs;
  for (double c1 : {0.01, 1.0}) {
    // In the pairs below eps is 1 - |c0|/c0max, the relative distance from the degenerate edge, so
    // each c0 is written as a fraction of this limit.
    const double m = c0maxOf(c1);
    // eps = 0.001: the arccos above, its series below.
    pairs.push_back({"eps at 0.001", {(1.0 - 0.001 * up) * m, c1}, {(1.0 - 0.001 * down) * m, c1}});
    pairs.push_back({"eps at 0.001, c0 < 0", {-(1.0 - 0.001 * up) * m, c1}, {-(1.0 - 0.001 * down) * m, c1}});
    // eps at 0: theta = 0 on both sides (rounding makes eps negative).
    pairs.push_back({"eps at 0", {m * (1.0 - 1e-15), c1}, {m * (1.0 + 1e-15), c1}});
  }
  // |w| = 0.05 at c1 = 3u^2 + w^2 with u = 0.3.
  const long double u = 0.3L;
  // Works in long double and rounds only the finished invariants, so the offset of 1e-9 in w
  // survives. For u = 0.3 and w = 0.05 it gives c0 = 0.0525 and c1 = 0.2725.
  auto uw = [&](long double w) {
    return Invariants{static_cast<double>(2 * u * (u * u - w * w)), static_cast<double>(3 * u * u + w * w)};
  };
  pairs.push_back({"w at 0.05", uw(0.05L * up), uw(0.05L * down)});

  for (const Pair& p : pairs) {
    S::StoutCoefficients ka, kb;
    coefficients(p.a.c0, p.a.c1, ka);
    coefficients(p.b.c0, p.b.c1, kb);
    for (const auto* k : {&ka, &kb}) {
      const Invariants& inv = k == &ka ? p.a : p.b;
      // Both sides use the same seed and so the same V; the two matrices differ only through their
      // invariants.
      const Mat q = hermitianFromInvariants(inv.c0, inv.c1, 52);
      EXPECT_LT(distance(fromCoefficients(k->f, q), referenceExp(timesIMat(q))), 1e-12) << p.name;
    }
    for (int j = 0; j < 3; ++j) {
      // Agreement across the threshold is asked of the derivatives too, with a wider margin than
      // for f, because the reference exponential above checks only f.
      EXPECT_NEAR(ka.f[j].re, kb.f[j].re, 1e-8) << p.name;
      EXPECT_NEAR(ka.f[j].im, kb.f[j].im, 1e-8) << p.name;
      EXPECT_NEAR(ka.b1[j].re, kb.b1[j].re, 1e-7) << p.name;
      EXPECT_NEAR(ka.b1[j].im, kb.b1[j].im, 1e-7) << p.name;
      EXPECT_NEAR(ka.b2[j].re, kb.b2[j].re, 1e-7) << p.name;
      EXPECT_NEAR(ka.b2[j].im, kb.b2[j].im, 1e-7) << p.name;
    }
  }
}

TEST(GaugeStoutCoefficients, DegenerateEigenvaluesAreFinite) {
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    Mat q = S::zeroMat();
    if (seed == 0) {
      // This Q sits on the edge of the allowed range: c1 = 0.75, c0 = -0.25 and c0max = 2 *
      // 0.25^1.5 = 0.25. After rotation, rounding can put |c0| on either side of that limit.
      q.elem(0, 0) = Cx(0.5, 0.0);
      q.elem(1, 1) = Cx(0.5, 0.0);
      q.elem(2, 2) = Cx(-1.0, 0.0);
    } else {
      q = hermitianWithEigenvalues(0.5L, 0.5L, -1.0L, 200 + seed);
    }
    double c0 = 0.0;
    double c1 = 0.0;
    S::stoutInvariants(q, q * q, c0, c1);
    S::StoutCoefficients k;
    S::stoutCoefficients(c0, c1, true, k);
    const Mat e = fromCoefficients(k.f, q);
    ASSERT_TRUE(finite(e));
    for (int j = 0; j < 3; ++j) {
      // The derivatives are checked only for being finite. A central difference in c0 would have
      // to step beyond c0max, where no hermitian Q exists.
      EXPECT_TRUE(std::isfinite(k.b1[j].re) && std::isfinite(k.b1[j].im) && std::isfinite(k.b2[j].re) &&
                  std::isfinite(k.b2[j].im));
    }
    EXPECT_LT(distance(e, referenceExp(timesIMat(q))), 1e-13) << seed;
  }
}

} // namespace
