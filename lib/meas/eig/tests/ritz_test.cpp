// The Ritz minimiser and the drivers against diagonal test operators whose
// spectrum is known exactly: the lowest eigenvalues one by one and with the
// Kalkreuter-Simma acceleration, on all sites and on one checkerboard; the
// fix from eigenpairs of M^2 to signed eigenpairs of M; the five-dimensional
// forms against the four-dimensional ones; the edge cases of the start.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "eig_oracle.h"
#include "fenn/xml.h"
#include "meas/eig/eig_spec.h"
#include "meas/eig/eig_spec_array.h"
#include "meas/eig/ritz.h"
#include "meas/eig/ritz_array.h"

using namespace eig_test;
using Fenn::Real;

namespace {

// Runs the Ritz minimiser and its drivers on operators whose low eigenvalues are placed by hand,
// so that results can be held against an exact spectrum. A typical test builds the operator, fills
// seeded start vectors on its subset and calls a driver, which overwrites vectors, eigenvalues and
// counters in place; eigenvalues, residuals and orthonormality are checked afterwards. Outputs
// that a driver must leave alone are preset to recognisable values. XML is inspected on the
// primary node only, while the solver calls run on every node.
class EigSolvers : public ::testing::Test {
protected:
  static void SetUpTestSuite() { useLattice({4, 4, 4, 4}); }
};

// Chosen low modes on odd sites, so that they lie in both subsets tested.
std::vector<Special> positiveLow() {
  // Each entry gives a site, a component and an eigenvalue; a field that is non-zero only there is
  // an exact eigenvector. The coordinate sums 1, 1, 3, 9, 7 and 1 are all odd, and a new entry
  // must keep to that or the odd-subset runs lose it.
  return {{{1, 0, 0, 0}, 0, 0.10}, {{0, 1, 0, 0}, 5, 0.15}, {{2, 1, 0, 0}, 11, 0.22},
          {{3, 3, 3, 0}, 3, 0.30}, {{1, 2, 3, 1}, 7, 0.37}, {{0, 0, 0, 1}, 1, 0.45}};
}
std::vector<Special> signedLow() {
  // The pair +0.20 and -0.20 shares the square 0.04, so a solver for the squared operator may
  // return any mixture of the two vectors. The other squares differ from each other.
  return {{{1, 0, 0, 0}, 0, 0.20},  {{0, 1, 0, 0}, 5, -0.20}, {{2, 1, 0, 0}, 11, 0.30},
          {{3, 3, 3, 0}, 3, -0.35}, {{1, 2, 3, 1}, 7, 0.50},  {{0, 0, 0, 1}, 1, -0.60}};
}

// parity has to describe the same sites as s, because it selects the exact spectrum that a solve
// on s is compared with.
struct SubsetCase {
  const char* name;
  const Fenn::OrderedSubset* s;
  int parity; // -1 for all sites
};
std::vector<SubsetCase> subsets() {
  return {{"all", &Fenn::all, -1}, {"odd", &Fenn::rb[1], 1}};
}

C dot(const LF& a, const LF& b, const Fenn::OrderedSubset& s) {
  return cplxOf(Fenn::innerProduct(a, b, s));
}

// The norm is absolute and grows with the length of v, so callers pass unit vectors and scale
// their bound by the eigenvalue. r is cleared first because only the operator's subset is
// assigned.
double residual(const Tamrik::LinearOperator<LF>& M, const LF& v, double l) {
  LF t = Fenn::zero;
  M(t, v, PLUS);
  LF r = Fenn::zero;
  r[M.subset()] = t - Real(l) * v;
  return std::sqrt(dbl(Fenn::norm2(r, M.subset())));
}

// The vectors are neither orthogonal nor normalised; the drivers have to cope with that. Vector i
// depends on seed + i only, so a longer set begins with the same vectors as a shorter one.
Fenn::multi1d<LF> startVectors(int n, const Fenn::OrderedSubset& s, std::uint64_t seed = 70) {
  Fenn::multi1d<LF> psi(n);
  for (int i = 0; i < n; ++i)
    randomOn(psi[i], seed + i, s);
  return psi;
}

// The written XML without the layout between tags.
std::string text(Fenn::XMLBufferWriter& w) {
  const std::string in = w.printCurrentContext();
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '>') {
      out += '>';
      // Blanks after a tag are dropped only when another tag follows, so a line break between two
      // tags goes while a blank in front of a value stays. i is set to j - 1 because the loop then
      // steps onto the '<'.
      std::size_t j = i + 1;
      while (j < in.size() && std::isspace(static_cast<unsigned char>(in[j])))
        ++j;
      if (j < in.size() && in[j] == '<')
        i = j - 1;
      continue;
    }
    out += in[i];
  }
  return out;
}

// The relative bound sets the scale of the checks: for the eigenvalue 0.10, lambda must agree
// within 1e-8 and the residual stay below 2e-8.
const double rsd_r = 1e-7;
const double rsd_a = 1e-12;

TEST_F(EigSolvers, RitzCGFindsTheLowestEigenpairsOneByOne) {
  for (const SubsetCase& sc : subsets()) {
    SCOPED_TRACE(sc.name);
    const DiagOp M(positiveLow(), false, *sc.s);
    const std::vector<double> exact = M.spectrum(sc.parity);
    const int n = 4;
    Fenn::multi1d<LF> psi = startVectors(n, *sc.s);
    Fenn::multi1d<Real> lambda(n);
    int n_cg = 0;
    Fenn::XMLBufferWriter xml;
    Tamrik::EigSpecRitzCG(M, lambda, psi, n, 5, 1, 2000, Real(rsd_r), Real(rsd_a), Real(1e-12),
                          false, n_cg, xml);
    EXPECT_GT(n_cg, 0);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(dbl(lambda[i]), exact[i], rsd_r * exact[i]) << i;
      EXPECT_LT(residual(M, psi[i], dbl(lambda[i])), 2 * rsd_r * exact[i]) << i;
      // The start vectors are zero outside the subset, so any non-zero value there was written by
      // the solver.
      EXPECT_EQ(largestOutside(psi[i], *sc.s), 0.0);
    }
    EXPECT_LT(orthonormalityError(n, [&](int i, int j) { return dot(psi[i], psi[j], *sc.s); }),
              1e-12);
    const std::string out = text(xml);
    if (!Fenn::Layout::primaryNode())
      continue; // the XML lives on the primary node
    EXPECT_NE(out.find("<EigSpecRitzCG><eval1><n_count>"), std::string::npos) << out;
    EXPECT_NE(out.find("<eval4>"), std::string::npos);
    // The total in the XML must equal the count returned to the caller, and it must be the last
    // element before the closing tag.
    EXPECT_NE(out.find("<n_cg_tot>" + std::to_string(n_cg) + "</n_cg_tot></EigSpecRitzCG>"),
              std::string::npos);
  }
}

TEST_F(EigSolvers, KalkreuterSimmaFindsTheSameAndKeepsTheExtraEstimates) {
  for (const SubsetCase& sc : subsets()) {
    SCOPED_TRACE(sc.name);
    const DiagOp M(positiveLow(), false, *sc.s);
    const std::vector<double> exact = M.spectrum(sc.parity);
    const int n = 4, dummy = 2;
    Fenn::multi1d<LF> psi = startVectors(n + dummy, *sc.s);
    // lambda is longer than the n eigenvalues asked for. Entries 4, 5 and 6 are preset to 5, 6 and
    // 7 and must still hold these values after the solve, although the extra vectors themselves
    // are updated.
    Fenn::multi1d<Real> lambda(n + dummy + 1);
    for (int i = 0; i < lambda.size(); ++i)
      lambda[i] = 1.0 + i;
    int n_cg = -1, n_ks = -1, n_jacob = -1;
    Fenn::XMLBufferWriter xml;
    Tamrik::EigSpecRitzKS(M, lambda, psi, n, dummy, 5, 1, 30, 100, Real(0.1), 5000, Real(rsd_r),
                          Real(rsd_a), Real(1e-12), false, n_cg, n_ks, n_jacob, xml);
    EXPECT_GE(n_ks, 1);
    // Each outer step diagonalises once, and a Jacobi call counts at least one sweep even on a
    // diagonal matrix.
    EXPECT_GE(n_jacob, n_ks);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(dbl(lambda[i]), exact[i], rsd_r * exact[i]) << i;
      EXPECT_LT(residual(M, psi[i], dbl(lambda[i])), 2 * rsd_r * exact[i]) << i;
    }
    for (int i = n; i < lambda.size(); ++i)
      EXPECT_EQ(dbl(lambda[i]), 1.0 + i);
    EXPECT_LT(
        orthonormalityError(n + dummy, [&](int i, int j) { return dot(psi[i], psi[j], *sc.s); }),
        1e-12);
    const std::string out = text(xml);
    if (!Fenn::Layout::primaryNode())
      continue;
    EXPECT_NE(out.find("<EigSpecRitzKS><KS_iter><ev><n_count>"), std::string::npos) << out;
    EXPECT_NE(out.find("<n_KS>" + std::to_string(n_ks) + "</n_KS><lambda_H>"), std::string::npos);
  }
}

TEST_F(EigSolvers, KalkreuterSimmaWithOneVectorIsThePlainSolve) {
  const DiagOp M(positiveLow(), false, Fenn::all);
  Fenn::multi1d<LF> psi = startVectors(3, Fenn::all);
  Fenn::multi1d<Real> lambda(3);
  // 17 and 23 are markers: with a single vector there is nothing to diagonalise, so both counters
  // must come back untouched.
  int n_cg = 0, n_ks = 17, n_jacob = 23;
  Fenn::XMLBufferWriter xml;
  Tamrik::EigSpecRitzKS(M, lambda, psi, 1, 2, 5, 1, 30, 0, Real(0.1), 2000, Real(rsd_r),
                        Real(rsd_a), Real(1e-12), false, n_cg, n_ks, n_jacob, xml);
  EXPECT_NEAR(dbl(lambda[0]), 0.10, rsd_r);
  EXPECT_EQ(n_ks, 17);
  EXPECT_EQ(n_jacob, 23);
  if (Fenn::Layout::primaryNode()) {
    EXPECT_NE(text(xml).find("<EigSpecRitzCG><eval1>"), std::string::npos);
    EXPECT_EQ(text(xml).find("EigSpecRitzKS"), std::string::npos);
  }
}

TEST_F(EigSolvers, SquaredEigenpairsBecomeSignedEigenpairs) {
  const DiagOp H(signedLow(), true, Fenn::all);
  const SquareOp MM(H);
  const int n = 4, dummy = 2;
  Fenn::multi1d<LF> psi = startVectors(n + dummy, Fenn::all, 90);
  Fenn::multi1d<Real> lambda(n + dummy);
  // The value 1.0 marks the entries beyond n, which neither the solver nor the fix may change.
  for (int i = 0; i < n + dummy; ++i)
    lambda[i] = 1.0;
  int n_cg = 0, n_ks = 0, n_jacob = 0;
  Fenn::XMLBufferWriter xml;
  Tamrik::EigSpecRitzKS(MM, lambda, psi, n, dummy, 5, 1, 30, 100, Real(0.1), 5000, Real(1e-8),
                        Real(1e-12), Real(1e-12), false, n_cg, n_ks, n_jacob, xml);
  Fenn::multi1d<bool> valid;
  int n_valid = -1, n_fix = -1;
  Tamrik::fixMMev2Mev(H, lambda, psi, n, Real(1e-6), Real(1e-12), Real(1e-12), valid, n_valid,
                      n_fix);
  EXPECT_EQ(n_valid, n);
  ASSERT_EQ(valid.size(), n);
  const std::vector<double> exact = H.spectrum(-1);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(valid[i]);
    // Magnitudes are compared because the order of the two signs within the degenerate pair is not
    // determined.
    EXPECT_NEAR(std::fabs(dbl(lambda[i])), std::fabs(exact[i]), 1e-7) << i;
    EXPECT_LT(residual(H, psi[i], dbl(lambda[i])), 1e-6) << i;
  }
  // The pair +-0.2 comes out with both signs.
  EXPECT_NEAR(dbl(lambda[0]) + dbl(lambda[1]), 0.0, 1e-7);
  EXPECT_NEAR(dbl(lambda[3]), -0.35, 1e-7);
  for (int i = n; i < n + dummy; ++i)
    EXPECT_EQ(dbl(lambda[i]), 1.0);
}

TEST_F(EigSolvers, ASquaredEigenvalueGivenOnceValidatesOneOfThePair) {
  const DiagOp H(signedLow(), true, Fenn::all);
  // Exact point eigenvectors of +0.2 and -0.2, mixed.
  LF a = Fenn::zero, b = Fenn::zero;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    if (x == Coord{1, 0, 0, 0})
      setWord(a.elem(i), 0, 1.0);
    if (x == Coord{0, 1, 0, 0})
      setWord(b.elem(i), 5, 1.0);
  }
  Fenn::multi1d<LF> psi(2);
  // Both mixtures have a zero expectation value of H, and the element between them is 0.5 * (0.2 +
  // 0.2) = 0.2. The fix must diagonalise this two by two block to get +0.2 and -0.2 back.
  psi[0] = Real(std::sqrt(0.5)) * (a + b);
  psi[1] = Real(std::sqrt(0.5)) * (a - b);
  Fenn::multi1d<Real> lambda(2);
  // 0.04 is the square of either eigenvalue and can validate just one of them; 0.5 matches
  // neither. The second vector is still rotated and gets its signed eigenvalue, but stays invalid.
  lambda[0] = 0.04;
  lambda[1] = 0.5;
  Fenn::multi1d<bool> valid;
  int n_valid = -1, n_fix = -1;
  Tamrik::fixMMev2Mev(H, lambda, psi, 2, Real(1e-8), Real(1e-12), Real(1e-12), valid, n_valid,
                      n_fix);
  EXPECT_EQ(n_valid, 1);
  EXPECT_TRUE(valid[0]);
  EXPECT_FALSE(valid[1]);
  EXPECT_NEAR(std::fabs(dbl(lambda[0])), 0.2, 1e-14);
  EXPECT_NEAR(dbl(lambda[0]) + dbl(lambda[1]), 0.0, 1e-14);

  // One vector with a zero Rayleigh quotient against a non-zero square.
  Fenn::multi1d<LF> one(1);
  one[0] = psi[0];
  Fenn::multi1d<Real> l1(1);
  l1[0] = 0.5;
  // Both modes that make up the vector have eigenvalue zero here, so its quotient is 0 and cannot
  // match the given 0.5. The marker 41 must survive because no valid pair is found.
  const DiagOp Z({{{1, 0, 0, 0}, 0, 0.0}, {{0, 1, 0, 0}, 5, 0.0}}, true, Fenn::all);
  int keep = 41;
  Tamrik::fixMMev2Mev(Z, l1, one, 1, Real(1e-8), Real(1e-12), Real(1e-10), valid, n_valid, keep);
  EXPECT_FALSE(valid[0]);
  EXPECT_EQ(n_valid, 0);
  EXPECT_EQ(keep, 41);
}

TEST_F(EigSolvers, AStartingEigenvectorReturnsAtOnceWhenNoMinimumIsAsked) {
  const DiagOp M(positiveLow(), false, Fenn::all);
  LF v = Fenn::zero;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    if (coordOf(i) == Coord{0, 1, 0, 0})
      setWord(v.elem(i), 5, 3.0);
  Fenn::multi1d<LF> psi(1);
  psi[0] = v;
  Real lambda = 0, grad = -1;
  int count = -1;
  Tamrik::Ritz(M, lambda, psi, 1, Real(rsd_r), Real(rsd_a), Real(1e-12), 5, 0, 100, 100, false,
               count, grad, false, Real(1), Real(1));
  EXPECT_EQ(count, 0);
  EXPECT_NEAR(dbl(lambda), 0.15, 1e-15);
  EXPECT_EQ(relDiff(psi[0], v), 0.0); // left unnormalised
  EXPECT_EQ(dbl(grad), 0.0);          // the start gradient

  // With n_min = 1 the first iteration runs.
  Tamrik::Ritz(M, lambda, psi, 1, Real(rsd_r), Real(rsd_a), Real(1e-12), 5, 1, 100, 100, false,
               count, grad, false, Real(1), Real(1));
  EXPECT_EQ(count, 1);
  EXPECT_NEAR(dbl(Fenn::norm2(psi[0])), 1.0, 1e-14);
}

TEST_F(EigSolvers, FiveDimensionalFormsAgreeWithTheFourDimensionalOnes) {
  const DiagOp M4(positiveLow(), false, Fenn::rb[1]);
  const int n = 3;
  for (int n5 : {1, 2}) {
    SCOPED_TRACE(n5);
    const SlicedOp M5(M4, n5);
    Fenn::multi1d<LF> psi4 = startVectors(n, Fenn::rb[1]);
    Fenn::multi2d<LF> psi5(n, n5);
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < n5; ++k)
        psi5(i, k) = k == 0 ? psi4[i] : LF(Fenn::zero);
    Fenn::multi1d<Real> l4(n), l5(n);
    int c4 = 0, c5 = 0;
    Fenn::XMLBufferWriter x4, x5;
    Tamrik::EigSpecRitzCG(M4, l4, psi4, n, 5, 1, 2000, Real(rsd_r), Real(rsd_a), Real(1e-12), true,
                          c4, x4);
    Tamrik::EigSpecRitzCG(M5, l5, psi5, n, 5, 1, 2000, Real(rsd_r), Real(rsd_a), Real(1e-12), true,
                          c5, x5);
    // Zero extra slices stay zero: the same iteration exactly.
    EXPECT_EQ(c4, c5);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(dbl(l5[i]), dbl(l4[i]), 1e-12);
      EXPECT_LT(relDiff(psi5(i, 0), psi4[i]), 1e-10);
    }

    // The Kalkreuter-Simma and fix forms on the doubled spectrum.
    Fenn::multi2d<LF> start(n + 1, n5);
    for (int i = 0; i < n + 1; ++i)
      for (int k = 0; k < n5; ++k)
        randomOn(start(i, k), 300 + 10 * i + k, Fenn::rb[1]);
    Fenn::multi1d<Real> lks(n + 1);
    for (int i = 0; i < n + 1; ++i)
      lks[i] = 1.0;
    int cg = 0, ks = 0, jac = 0;
    Fenn::XMLBufferWriter xks;
    Tamrik::EigSpecRitzKS(M5, lks, start, n, 1, 5, 1, 30, 100, Real(0.1), 5000, Real(rsd_r),
                          Real(rsd_a), Real(1e-12), false, cg, ks, jac, xks);
    const std::vector<double> exact = M4.spectrum(1);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(dbl(lks[i]), exact[i / n5], rsd_r) << i;
  }
}

} // namespace
