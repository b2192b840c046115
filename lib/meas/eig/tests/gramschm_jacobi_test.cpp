// Gram-Schmidt against orthonormal and non-orthonormal sets, four- and
// five-dimensional, on all sites and on one checkerboard; Jacobi on a table
// of small Hermitian matrices, checked against the dense matrix itself: the
// rotated vectors must satisfy H U = U diag(lambda) in the original basis,
// stay orthonormal and come ordered by |lambda|.

#include <gtest/gtest.h>

#include <vector>

#include "eig_oracle.h"
#include "meas/eig/gramschm.h"
#include "meas/eig/gramschm_array.h"
#include "meas/eig/sn_jacob.h"
#include "meas/eig/sn_jacob_array.h"

using namespace eig_test;

namespace {

// Exercises Gram-Schmidt and Jacobi on lattice fields and judges the results with inner products
// and dense complex arithmetic done in the test itself. orthonormalSet supplies the basis for each
// test; random fields are then projected against it, or a copy of it is rotated by Jacobi, which
// takes the matrix as a real diagonal plus a packed triangle. The routines work in place, so a
// test keeps a copy of the input wherever it compares before and after. The lattice is set up once
// per suite, before the first field is built.
class EigBasics : public ::testing::Test {
protected:
  static void SetUpTestSuite() { useLattice({4, 4, 4, 4}); }
};

C dot(const LF& a, const LF& b, const Fenn::OrderedSubset& s) {
  return cplxOf(Fenn::innerProduct(a, b, s));
}

// n orthonormal vectors on s from random fields, orthonormalised here by a
// twice-repeated classical projection in plain complex arithmetic.
Fenn::multi1d<LF> orthonormalSet(int n, std::uint64_t seed, const Fenn::OrderedSubset& s) {
  Fenn::multi1d<LF> v(n);
  for (int i = 0; i < n; ++i) {
    randomOn(v[i], seed + i, s);
    // One pass leaves an overlap from rounding that grows when v[i] loses much of its length; the
    // second pass removes it, which the 1e-13 bounds in the tests need.
    for (int pass = 0; pass < 2; ++pass)
      for (int j = 0; j < i; ++j) {
        // The coefficient is taken from v[i] as already reduced by the smaller j. v[j] must stand
        // on the left, the conjugated side, or c comes out conjugated and the overlap survives.
        const C c = dot(v[j], v[i], s);
        v[i][s] = v[i] - toComplex(c) * v[j];
      }
    // The length is counted on s only. A vector inside the span of the earlier ones would give n2
    // near zero and a useless scale, so n must stay below the number of components on s.
    const double n2 = dbl(Fenn::norm2(v[i], s));
    v[i][s] = Fenn::Real(1.0 / std::sqrt(n2)) * v[i];
  }
  return v;
}

struct SubsetCase {
  const char* name;
  const Fenn::OrderedSubset* s;
};

std::vector<SubsetCase> subsets() {
  return {{"all", &Fenn::all}, {"odd", &Fenn::rb[1]}};
}

TEST_F(EigBasics, GramSchmidtProjectsOutAnOrthonormalSetOnItsSubsetOnly) {
  for (const SubsetCase& sc : subsets()) {
    SCOPED_TRACE(sc.name);
    const Fenn::OrderedSubset& s = *sc.s;
    const Fenn::multi1d<LF> v = orthonormalSet(4, 100, s);
    EXPECT_LT(orthonormalityError(4, [&](int i, int j) { return dot(v[i], v[j], s); }), 1e-13);

    LF psi, before;
    // psi is filled on all sites, not just on s, so that a stray write outside s shows up in diff.
    randomField(psi, 7);
    before = psi;
    Tamrik::GramSchm(psi, v, s);
    for (int i = 0; i < 4; ++i)
      EXPECT_LT(std::abs(dot(v[i], psi, s)), 1e-13);
    // Outside s nothing moves.
    LF diff = psi - before;
    EXPECT_EQ(largestOutside(diff, s), 0.0);
    // A second pass changes psi only by rounding.
    LF again = psi;
    Tamrik::GramSchm(again, v, s);
    EXPECT_LT(relDiff(again, psi), 1e-13);

    // Nvec = 0 and Npsi = 0 leave psi alone.
    LF same = before;
    Tamrik::GramSchm(same, v, 0, s);
    EXPECT_EQ(relDiff(same, before), 0.0);
    Fenn::multi1d<LF> set(2);
    set[0] = before;
    set[1] = before;
    Tamrik::GramSchm(set, 0, v, 4, s);
    EXPECT_EQ(relDiff(set[0], before), 0.0);
    // Npsi = 1 treats only the first; the set form treats all.
    Tamrik::GramSchm(set, 1, v, 4, s);
    EXPECT_LT(relDiff(set[0], psi), 1e-14);
    EXPECT_EQ(relDiff(set[1], before), 0.0);
    // set[0] was projected by the call before, so set[1], still equal to the starting field, is
    // the one that shows whether the set form reaches every entry.
    Tamrik::GramSchm(set, v, s);
    EXPECT_LT(relDiff(set[1], psi), 1e-14);

    // psi equal to a unit vector vanishes on s.
    LF unit = v[2];
    Tamrik::GramSchm(unit, v[2], s);
    EXPECT_LT(std::sqrt(dbl(Fenn::norm2(unit, s))), 1e-14);
  }
}

TEST_F(EigBasics, GramSchmidtWithANonOrthogonalPairIsOrthogonalToTheLastOnly) {
  const Fenn::OrderedSubset& s = Fenn::all;
  Fenn::multi1d<LF> v = orthonormalSet(2, 300, s);
  // Tilt the second towards the first, keep unit norm.
  v[1] = Fenn::Real(0.6) * v[0] + Fenn::Real(0.8) * v[1];
  LF psi;
  randomField(psi, 9);
  // The projections must run one after the other on the updated psi. With b the overlap of psi
  // with the untilted second vector, the first step removes v[0], the second subtracts 0.8 b v[1],
  // and v[0] is left with an overlap of -0.48 b. Taking both coefficients from the original psi
  // would instead leave an overlap with v[1].
  Tamrik::GramSchm(psi, v, 2, s);
  EXPECT_LT(std::abs(dot(v[1], psi, s)), 1e-13);
  EXPECT_GT(std::abs(dot(v[0], psi, s)), 1e-3);
}

TEST_F(EigBasics, FiveDimensionalGramSchmidtSumsTheSlicesOnce) {
  const Fenn::OrderedSubset& s = Fenn::rb[0];
  const int n5 = 3;
  // Rows of orthonormal five-dimensional vectors: slice k of row i from one
  // orthonormal set of 4D vectors scaled by 1/sqrt(n5).
  const Fenn::multi1d<LF> basis = orthonormalSet(2 * n5, 500, s);
  Fenn::multi2d<LF> vec(2, n5);
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < n5; ++k)
      vec(i, k) = Fenn::Real(1.0 / std::sqrt(double(n5))) * basis[i * n5 + k];
  Fenn::multi1d<LF> psi(n5);
  for (int k = 0; k < n5; ++k)
    randomOn(psi[k], 40 + k, s);
  Tamrik::GramSchmArray(psi, vec, s);
  for (int i = 0; i < 2; ++i) {
    // Only the sum over the slices has to vanish. Projecting each slice by itself would fail here:
    // with a squared norm of 1/3 per slice, two thirds of each overlap would remain.
    C overlap = 0;
    for (int k = 0; k < n5; ++k)
      overlap += dot(vec(i, k), psi[k], s);
    EXPECT_LT(std::abs(overlap), 1e-13);
  }

  // Only slice 0 non-zero, vectors of the same shape: the 4D reduction.
  const Fenn::multi1d<LF> v4 = orthonormalSet(2, 600, s);
  Fenn::multi2d<LF> vec0(2, n5);
  Fenn::multi2d<LF> psi0(1, n5);
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < n5; ++k)
      vec0(i, k) = k == 0 ? v4[i] : LF(Fenn::zero);
  LF p4;
  randomOn(p4, 77, s);
  for (int k = 0; k < n5; ++k)
    psi0(0, k) = k == 0 ? p4 : LF(Fenn::zero);
  Tamrik::GramSchmArray(psi0, vec0, 2, s);
  Tamrik::GramSchm(p4, v4, 2, s);
  EXPECT_LT(relDiff(psi0(0, 0), p4), 1e-14);
  EXPECT_EQ(dbl(Fenn::norm2(psi0(0, 1))), 0.0);
}

// ---- Jacobi ------------------------------------------------------------------

using Dense = std::vector<std::vector<C>>;

// Both sweep bounds are inclusive. Cases with nothing to rotate expect exactly 1, since the sweep
// that finds this out is counted too.
struct JacobiCase {
  const char* name;
  Dense H;
  int min_sweeps;
  int max_sweeps;
};

// lower holds n(n-1)/2 entries row by row, with (p, q) at p(p-1)/2 + q; its length is not checked.
// In the five-dimensional case entry 4 belongs to p = 3, q = 1, so H[1][3] = -0.6i and H[3][1] =
// +0.6i.
Dense hermitian(std::vector<double> diag, std::vector<C> lower) {
  const int n = static_cast<int>(diag.size());
  Dense H(n, std::vector<C>(n));
  int idx = 0;
  for (int p = 0; p < n; ++p) {
    H[p][p] = diag[p];
    for (int q = 0; q < p; ++q) {
      H[q][p] = lower[idx]; // <psi_q, M psi_p>
      H[p][q] = std::conj(lower[idx]);
      ++idx;
    }
  }
  return H;
}

// The general matrix must stay last, because the five-dimensional test picks it with back(). The
// 1e-20 entry lies far below the 1e-15 handed to SN_Jacob, and the plus-minus pair has eigenvalues
// +1 and -1, a tie in the ordering by magnitude.
std::vector<JacobiCase> jacobiCases() {
  return {
      {"one", hermitian({2.5}, {}), 1, 1},
      {"already diagonal", hermitian({3, -1, 2}, {0, 0, 0}), 1, 1},
      {"below threshold", hermitian({3, 1, 2}, {1e-20, 0, 0}), 1, 1},
      {"two by two", hermitian({1, 2}, {C(0.5, 0.25)}), 2, 10},
      {"eigenvalues -3, 1, 2", hermitian({-3, 1, 2}, {0, 0, 0}), 1, 1},
      {"zero diagonal", hermitian({0, 0.5}, {C(0, 0.3)}), 2, 10},
      {"plus minus pair", hermitian({0, 0}, {C(0.6, 0.8)}), 2, 10},
      {"general five",
       hermitian({1.5, -0.7, 2.2, 0.3, -1.9},
                 {C(0.3, 0.1), C(-0.2, 0.4), C(0.5, -0.1), C(0.1, 0.1), C(0, -0.6), C(0.2, 0.2),
                  C(-0.4, 0), C(0.3, -0.3), C(0.05, 0.5), C(0.7, 0.1)}),
       2, 20},
  };
}

TEST_F(EigBasics, JacobiDiagonalisesTheProjectedMatrix) {
  for (const SubsetCase& sc : subsets()) {
    for (const JacobiCase& jc : jacobiCases()) {
      SCOPED_TRACE(std::string(sc.name) + ": " + jc.name);
      const Fenn::OrderedSubset& s = *sc.s;
      const int n = static_cast<int>(jc.H.size());
      const Fenn::multi1d<LF> e = orthonormalSet(n, 900, s);
      Fenn::multi1d<LF> psi = e;
      Fenn::multi1d<Fenn::Real> lambda(n);
      Fenn::multi1d<Fenn::Complex> off(n * (n - 1) / 2);
      int idx = 0;
      for (int p = 0; p < n; ++p) {
        lambda[p] = jc.H[p][p].real();
        for (int q = 0; q < p; ++q)
          off[idx++] = toComplex(jc.H[q][p]);
      }
      const int sweeps = Tamrik::SN_Jacob(psi, n, lambda, off, Fenn::Real(1e-15), 50, s);
      EXPECT_GE(sweeps, jc.min_sweeps);
      EXPECT_LE(sweeps, jc.max_sweeps);

      // U_mn = <e_m, psi_n>: H U = U Lambda, U unitary, |lambda| ascending.
      Dense U(n, std::vector<C>(n));
      for (int m = 0; m < n; ++m)
        for (int k = 0; k < n; ++k)
          U[m][k] = dot(e[m], psi[k], s);
      // The largest matrix element makes the bounds follow the size of H: 2.2 in the general case
      // gives 3.2e-13.
      double scale = 0;
      for (const auto& row : jc.H)
        for (C z : row)
          scale = std::fmax(scale, std::abs(z));
      for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l) {
          C hu = 0;
          for (int m = 0; m < n; ++m)
            hu += jc.H[l][m] * U[m][k];
          EXPECT_LT(std::abs(hu - dbl(lambda[k]) * U[l][k]), 1e-13 * (1 + scale)) << "vector " << k;
        }
        if (k > 0) {
          EXPECT_LE(std::fabs(dbl(lambda[k - 1])), std::fabs(dbl(lambda[k])));
        }
      }
      EXPECT_LT(orthonormalityError(n, [&](int i, int j) { return dot(psi[i], psi[j], s); }),
                1e-13);
      // The trace is kept.
      double tr = 0, tr0 = 0;
      for (int k = 0; k < n; ++k) {
        tr += dbl(lambda[k]);
        tr0 += jc.H[k][k].real();
      }
      EXPECT_NEAR(tr, tr0, 1e-13 * (1 + scale));
    }
  }
}

TEST_F(EigBasics, JacobiOrdersMinusThreeOneTwoAsOneTwoMinusThreeWithTheirVectors) {
  const Fenn::OrderedSubset& s = Fenn::all;
  const Fenn::multi1d<LF> e = orthonormalSet(3, 50, s);
  Fenn::multi1d<LF> psi = e;
  Fenn::multi1d<Fenn::Real> lambda(3);
  lambda[0] = -3.0;
  lambda[1] = 1.0;
  lambda[2] = 2.0;
  Fenn::multi1d<Fenn::Complex> off(3);
  for (int i = 0; i < 3; ++i)
    off[i] = toComplex(0);
  EXPECT_EQ(Tamrik::SN_Jacob(psi, 3, lambda, off, Fenn::Real(1e-12), 50, s), 1);
  EXPECT_EQ(dbl(lambda[0]), 1.0);
  EXPECT_EQ(dbl(lambda[1]), 2.0);
  EXPECT_EQ(dbl(lambda[2]), -3.0);
  // With no off-diagonal elements the result is a pure permutation, old indices 1, 2, 0, so the
  // vectors must match bit for bit.
  EXPECT_EQ(relDiff(psi[0], e[1]), 0.0);
  EXPECT_EQ(relDiff(psi[1], e[2]), 0.0);
  EXPECT_EQ(relDiff(psi[2], e[0]), 0.0);
}

TEST_F(EigBasics, FiveDimensionalJacobiMatchesTheFourDimensionalOneSliceBySlice) {
  const Fenn::OrderedSubset& s = Fenn::rb[1];
  const JacobiCase jc = jacobiCases().back();
  const int n = static_cast<int>(jc.H.size());
  const Fenn::multi1d<LF> e = orthonormalSet(n, 901, s);
  Fenn::multi1d<LF> psi4 = e;
  // Slice 1 is twice slice 0, so the rows are not normalised. The comparison still holds because
  // the rotations have to come from l5 and o5 alone and act alike on every slice; any use of the
  // vectors' norms would break it.
  Fenn::multi2d<LF> psi5(n, 2);
  for (int i = 0; i < n; ++i) {
    psi5(i, 0) = e[i];
    psi5(i, 1) = Fenn::Real(2.0) * e[i];
  }
  Fenn::multi1d<Fenn::Real> l4(n), l5(n);
  Fenn::multi1d<Fenn::Complex> o4(n * (n - 1) / 2), o5(n * (n - 1) / 2);
  int idx = 0;
  for (int p = 0; p < n; ++p) {
    l4[p] = l5[p] = jc.H[p][p].real();
    for (int q = 0; q < p; ++q) {
      o4[idx] = o5[idx] = toComplex(jc.H[q][p]);
      ++idx;
    }
  }
  EXPECT_EQ(Tamrik::SN_Jacob(psi4, n, l4, o4, Fenn::Real(1e-15), 50, s),
            Tamrik::SN_Jacob_Array(psi5, n, l5, o5, Fenn::Real(1e-15), 50, s));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(dbl(l4[i]), dbl(l5[i]));
    EXPECT_LT(relDiff(psi5(i, 0), psi4[i]), 1e-15);
    LF twice = Fenn::Real(2.0) * psi4[i];
    EXPECT_LT(relDiff(psi5(i, 1), twice), 1e-15);
  }
}

} // namespace
