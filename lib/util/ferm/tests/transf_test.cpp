// Column slicing between propagators, fermions and colour vectors, in both
// precisions, against fields whose every entry is known: a round trip keeps
// a fermion, a column write leaves the other eleven columns alone, twelve
// unit columns make the unit spin-colour matrix, and a colour vector fills
// only its own spin component.

#include <gtest/gtest.h>

#include "fenn/layout.h"
#include "fenn/named_types.h"
#include "physics_fixture.h"
#include "util/ferm/transf.h"

namespace {

// A fixture is used because the field types take their size from the layout, so the 4x4x4x8
// lattice has to be in place before a test body declares its first field.
class Transf : public ::testing::Test {
protected:
  void SetUp() override { physics_test::useLattice({4, 4, 4, 8}); }
};

// Writes fermion a into column (c, s) of a random propagator, reads it back, then compares the
// whole propagator entry by entry. The comparisons are exact because both directions only copy
// numbers, with no arithmetic to round.
template <class P, class F> void roundTripAndColumns() {
  P b;
  physics_test::randomField(b, 5);
  const P orig = b;
  F a, back;
  physics_test::randomField(a, 7);
  const int n = Fenn::Layout::sitesOnNode();
  for (int c = 0; c < 3; ++c)
    for (int s = 0; s < 4; ++s) {
      // Each pass starts again from orig; otherwise the columns written by earlier passes would
      // fail the comparison with orig below.
      b = orig;
      Tamrik::FermToProp(a, b, c, s);
      Tamrik::PropToFerm(b, back, c, s);
      EXPECT_EQ(physics_test::relDiff(back, a), 0.0);
      for (int i = 0; i < n; ++i)
        for (int s1 = 0; s1 < 4; ++s1)
          for (int s2 = 0; s2 < 4; ++s2)
            for (int c1 = 0; c1 < 3; ++c1)
              for (int c2 = 0; c2 < 3; ++c2) {
                const auto& got = b.elem(i).elem(s1, s2).elem(c1, c2);
                // The second spin and colour indices name the column. With c = 1 and s = 2,
                // entries (s1, 2) and (c1, 1) must come from a, and all others from orig.
                const auto& want = s2 == s && c2 == c ? a.elem(i).elem(s1).elem(c1)
                                                      : orig.elem(i).elem(s1, s2).elem(c1, c2);
                ASSERT_EQ(got.real(), want.real());
                ASSERT_EQ(got.imag(), want.imag());
              }
    }
}

TEST_F(Transf, RoundTripKeepsTheFermionAndOnlyItsColumnChanges) {
  roundTripAndColumns<Fenn::LatticePropagator, Fenn::LatticeFermion>();
  roundTripAndColumns<Fenn::LatticePropagatorF, Fenn::LatticeFermionF>();
}

TEST_F(Transf, TwelveUnitColumnsMakeTheUnitMatrix) {
  Fenn::LatticePropagator b = Fenn::zero;
  for (int c = 0; c < 3; ++c)
    for (int s = 0; s < 4; ++s) {
      Fenn::LatticeFermion a = Fenn::zero;
      const int n = Fenn::Layout::sitesOnNode();
      // The one sits at sink spin s and colour c and is written to source column (c, s), so it
      // lands on the diagonal.
      for (int i = 0; i < n; ++i) a.elem(i).elem(s).elem(c) = Fenn::RComplex<double>(1.0, 0.0);
      Tamrik::FermToProp(a, b, c, s);
    }
  Fenn::LatticePropagator unit = 1.0;
  EXPECT_EQ(physics_test::relDiff(b, unit), 0.0);
}

TEST_F(Transf, ColourVectorFillsOnlyItsSpinComponent) {
  Fenn::LatticeColorVector v;
  physics_test::randomField(v, 9);
  Fenn::LatticeFermion a;
  // The target starts with random numbers rather than zero, so a stray write to spin 0, 1 or 3
  // shows up.
  physics_test::randomField(a, 11);
  const Fenn::LatticeFermion orig = a;
  Tamrik::CvToFerm(v, a, 2);
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i)
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 3; ++c) {
        const auto& got = a.elem(i).elem(s).elem(c);
        const auto& want = s == 2 ? v.elem(i).elem().elem(c) : orig.elem(i).elem(s).elem(c);
        ASSERT_EQ(got.real(), want.real());
        ASSERT_EQ(got.imag(), want.imag());
      }
}

} // namespace
