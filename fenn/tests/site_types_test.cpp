// Site types: sizes, result types, storage order, construction, conversion.

#include "fill_fixture.h"

#include <type_traits>

using namespace Fenn;

namespace {

template <class A, class B, class Op>
using Bin = typename BinaryReturn<A, B, Op>::Type_t;
template <class A, class Op>
using Un = typename UnaryReturn<A, Op>::Type_t;

// Bytes per site of every named type.
static_assert(sizeof(LatticeColorMatrix::Subtype_t) == 144);
static_assert(sizeof(LatticeColorVector::Subtype_t) == 48);
static_assert(sizeof(LatticeFermion::Subtype_t) == 192);
static_assert(sizeof(LatticeHalfFermion::Subtype_t) == 96);
static_assert(sizeof(LatticeStaggeredFermion::Subtype_t) == 48);
static_assert(sizeof(LatticePropagator::Subtype_t) == 2304);
static_assert(sizeof(LatticeStaggeredPropagator::Subtype_t) == 144);
static_assert(sizeof(LatticeSpinMatrix::Subtype_t) == 256);
static_assert(sizeof(LatticeComplex::Subtype_t) == 16);
static_assert(sizeof(LatticeReal::Subtype_t) == 8);
static_assert(sizeof(LatticeInteger::Subtype_t) == 4);
static_assert(sizeof(LatticeBoolean::Subtype_t) == 1);
static_assert(sizeof(LatticeSeed::Subtype_t) == 16);
static_assert(sizeof(LatticeColorMatrixF::Subtype_t) == 72);
static_assert(sizeof(LatticeColorVectorF::Subtype_t) == 24);
static_assert(sizeof(LatticeFermionF::Subtype_t) == 96);
static_assert(sizeof(LatticeStaggeredFermionF::Subtype_t) == 24);
static_assert(sizeof(LatticePropagatorF::Subtype_t) == 1152);
static_assert(sizeof(LatticeStaggeredPropagatorF::Subtype_t) == 72);
static_assert(sizeof(LatticeComplexF::Subtype_t) == 8);
static_assert(sizeof(Real) == 8 && sizeof(RealF) == 4 && sizeof(Complex) == 16 && sizeof(Integer) == 4);
static_assert(sizeof(Boolean) == 1 && sizeof(Seed) == 16 && sizeof(SpinMatrix) == 256 && sizeof(ColorMatrix) == 144);
static_assert(sizeof(ColorVector) == 48 && sizeof(Fermion) == 192 && sizeof(StaggeredFermion) == 48);
static_assert(sizeof(Propagator) == 2304);
static_assert(std::is_trivially_copyable_v<Propagator> && std::is_trivially_copyable_v<FermionSite>);

// Result types, derived level by level.
static_assert(std::is_same_v<Bin<LatticeColorMatrix, LatticeFermion, OpMultiply>, LatticeFermion>);
static_assert(std::is_same_v<Bin<LatticeColorMatrix, LatticeHalfFermion, OpAdjMultiply>, LatticeHalfFermion>);
static_assert(std::is_same_v<Bin<LatticeColorMatrix, LatticeStaggeredFermion, OpMultiply>, LatticeStaggeredFermion>);
static_assert(std::is_same_v<Bin<SpinMatrix, LatticeColorMatrix, OpMultiply>, LatticePropagator>);
static_assert(std::is_same_v<Bin<LatticeColorMatrix, SpinMatrix, OpMultiply>, LatticePropagator>);
static_assert(std::is_same_v<Bin<LatticeInteger, Real, OpMultiply>, LatticeReal>);
static_assert(std::is_same_v<Bin<Real, LatticeInteger, OpMultiply>, LatticeReal>);
static_assert(std::is_same_v<Bin<Integer, Integer, OpMultiply>, Integer>);
static_assert(std::is_same_v<Bin<LatticeInteger, Integer, OpLT>, LatticeBoolean>);
static_assert(std::is_same_v<Bin<LatticeReal, Real, OpGE>, LatticeBoolean>);
static_assert(std::is_same_v<Bin<Seed, Seed, OpEQ>, Boolean>);
static_assert(std::is_same_v<Bin<Seed, Seed, OpMultiply>, Seed>);
static_assert(std::is_same_v<Bin<LatticeComplex, LatticeColorMatrix, OpAdd>, LatticeColorMatrix>);
static_assert(std::is_same_v<Bin<LatticePropagator, LatticePropagator, OpMultiplyAdj>, LatticePropagator>);
static_assert(std::is_same_v<Bin<LatticeReal, LatticeComplex, OpMultiply>, LatticeComplex>);
static_assert(std::is_same_v<Bin<LatticeColorMatrix, LatticeColorMatrix, FnTraceMultiply>, LatticeComplex>);
static_assert(std::is_same_v<Bin<LatticeFermion, LatticeFermion, FnLocalInnerProduct>, LatticeComplex>);
static_assert(std::is_same_v<Bin<LatticePropagator, LatticePropagator, FnLocalInnerProductReal>, LatticeReal>);
static_assert(std::is_same_v<Bin<LatticeReal, LatticeReal, FnCmplx>, LatticeComplex>);
static_assert(std::is_same_v<Un<LatticePropagator, FnTrace>, LatticeComplex>);
static_assert(std::is_same_v<Un<LatticeColorMatrix, FnRealTrace>, LatticeReal>);
static_assert(std::is_same_v<Un<LatticeFermion, FnLocalNorm2>, LatticeReal>);
static_assert(std::is_same_v<Un<LatticePropagator, FnReal>, OLattice<PSpinMatrix<PColorMatrix<RScalar<double>, 3>, 4>>>);
static_assert(std::is_same_v<Un<Complex, FnConjugate>, Complex>);
static_assert(std::is_same_v<Un<LatticeInteger, OpUnaryMinus>, LatticeInteger>);
// Combinations without a rule have no result type.
template <class A, class B, class Op>
concept HasBinary = requires { typename BinaryReturn<A, B, Op>::Type_t; };
static_assert(!HasBinary<LatticeFermion, LatticeFermion, OpMultiply>);
static_assert(!HasBinary<LatticeColorVector, LatticeFermion, OpMultiply>);
static_assert(!HasBinary<LatticeFermion, LatticeColorMatrix, OpMultiply>);
static_assert(!HasBinary<LatticeComplex, LatticeComplex, OpMod>);
static_assert(!HasBinary<LatticeFermion, LatticeFermion, FnTraceMultiply>);

// Word types decide how a plain number enters.
static_assert(std::is_same_v<WordType<LatticeFermion>::Type_t, double>);
static_assert(std::is_same_v<WordType<LatticeInteger>::Type_t, int>);
static_assert(std::is_same_v<WordType<LatticeBoolean>::Type_t, bool>);
static_assert(std::is_same_v<WordType<LatticePropagatorF>::Type_t, float>);

TEST(SiteTypes, ComponentsSitAtTheirFlatPositions) {
  FermionSite f;
  for (int s = 0; s < 4; ++s) {
    for (int c = 0; c < 3; ++c) {
      f.elem(s).elem(c) = RComplex<double>(100 * s + c, -1.0 - (100 * s + c));
    }
  }
  double w[24];
  std::memcpy(w, &f, sizeof w);
  for (int s = 0; s < 4; ++s) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(w[2 * (s * 3 + c)], 100 * s + c);
      EXPECT_EQ(w[2 * (s * 3 + c) + 1], -1.0 - (100 * s + c));
    }
  }
  PropagatorSite p;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
          p.elem(i, j).elem(a, b) = RComplex<double>(1000 * i + 100 * j + 10 * a + b, 0.5);
        }
      }
    }
  }
  double q[288];
  std::memcpy(q, &p, sizeof q);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
          EXPECT_EQ(q[2 * ((i * 4 + j) * 9 + a * 3 + b)], 1000 * i + 100 * j + 10 * a + b);
        }
      }
    }
  }
}

TEST(SiteTypes, ZeroAndConversionsFollowTheAssignmentRules) {
  PropagatorSite p(zero);
  const char none[sizeof p] = {};
  EXPECT_EQ(std::memcmp(&p, none, sizeof p), 0);
  BooleanSite b(zero);
  EXPECT_FALSE(b.elem().elem().elem());

  ColorMatrixSite u;
  u = RealSite(RScalar<double>(2.5));
  for (int a = 0; a < 3; ++a) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(u.elem().elem(a, c).real(), a == c ? 2.5 : 0.0);
      EXPECT_EQ(u.elem().elem(a, c).imag(), 0.0);
    }
  }
  SpinMatrix s(2.0);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(s.elem().elem(i, j).elem().real(), i == j ? 2.0 : 0.0);
    }
  }
  ComplexSite c;
  c = IntegerSite(RScalar<int>(-7));
  EXPECT_EQ(c.elem().elem().real(), -7.0);
  EXPECT_EQ(c.elem().elem().imag(), 0.0);

  // Double to single rounds each word; back again is exact.
  ColorMatrixSite d;
  for (int k = 0; k < 9; ++k) {
    d.elem().F[k] = RComplex<double>(1.0 / 3.0 + k, -0.1 * k);
  }
  ColorMatrixFSite f;
  f = d;
  ColorMatrixSite back;
  back = f;
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(f.elem().F[k].real(), static_cast<float>(1.0 / 3.0 + k));
    EXPECT_EQ(back.elem().F[k].real(), static_cast<double>(static_cast<float>(1.0 / 3.0 + k)));
    EXPECT_EQ(back.elem().F[k].imag(), static_cast<double>(static_cast<float>(-0.1 * k)));
  }
}

TEST(SiteTypes, SeedArithmetic) {
  SeedSite one;
  one = IntegerSite(RScalar<int>(1));
  SeedSite a;
  const int limbs[4] = {4095, 17, 2048, 2047};
  for (int k = 0; k < 4; ++k) {
    a.elem().elem(k) = limbs[k];
  }
  EXPECT_TRUE(fill_test::sameBits(a * one, a));
  EXPECT_TRUE(fill_test::sameBits(a * a, OpMultiply()(a, a)));
  // 2^46 * 2 wraps to 0 modulo 2^47.
  SeedSite top(zero);
  top.elem().elem(3) = 1024;
  SeedSite two;
  two = IntegerSite(RScalar<int>(2));
  const SeedSite wrapped = top * two;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(wrapped.elem().elem(k).elem(), 0);
  }
  // Differing only in the top limb: unequal.
  SeedSite b = a;
  b.elem().elem(3) = 5;
  EXPECT_FALSE((a == b).elem().elem().elem());
  EXPECT_TRUE((a == a).elem().elem().elem());
  // (seed << 12) | v
  SeedSite s(zero);
  s.elem().elem(0) = 3;
  const SeedSite shifted = s << IntegerSite(RScalar<int>(12));
  EXPECT_EQ(shifted.elem().elem(0).elem(), 0);
  EXPECT_EQ(shifted.elem().elem(1).elem(), 3);
  const SeedSite ored = shifted | IntegerSite(RScalar<int>(5));
  EXPECT_EQ(ored.elem().elem(0).elem(), 5);
}

} // namespace
