/*
 * Builds the program's site types by nesting levels, spin outside colour outside a real or complex
 * word, and wraps each in OLattice for a field or OScalar for a single lattice-wide value. The
 * aliases are then checked at compile time for exact size and plain layout, which code such as the
 * random fills needs because it copies sites as raw words. Last come the extern declarations,
 * which keep including files from instantiating the field classes themselves. A new site type
 * therefore needs an alias, a size check and an extern line with a matching instantiation in the
 * library.
 */
#pragma once
// The named field and lattice-wide scalar types of the program and the
// numbers of spins and colours. The class parts of the named fields are
// compiled once, in the library (extern templates below).

#include "fenn/field.h"

#include <type_traits>

namespace Fenn {

// Sets the extent of the colour levels. The byte counts checked below are literals for 3, so
// another value stops compilation until they are updated.
inline constexpr int Nc = 3;
// Sets the extent of the full spin levels only; the half and staggered types spell out 2 and 1 and
// do not follow it.
inline constexpr int Ns = 4;

// Site types, innermost last.
using RealSite = PScalar<PScalar<RScalar<double>>>;
using RealFSite = PScalar<PScalar<RScalar<float>>>;
using IntegerSite = PScalar<PScalar<RScalar<int>>>;
using BooleanSite = PScalar<PScalar<RScalar<bool>>>;
using ComplexSite = PScalar<PScalar<RComplex<double>>>;
using ComplexFSite = PScalar<PScalar<RComplex<float>>>;
using SeedSite = PScalar<PSeed<RScalar<int>>>;
using ColorMatrixSite = PScalar<PColorMatrix<RComplex<double>, Nc>>;
using ColorMatrixFSite = PScalar<PColorMatrix<RComplex<float>, Nc>>;
using ColorVectorSite = PScalar<PColorVector<RComplex<double>, Nc>>;
using ColorVectorFSite = PScalar<PColorVector<RComplex<float>, Nc>>;
using FermionSite = PSpinVector<PColorVector<RComplex<double>, Nc>, Ns>;
using FermionFSite = PSpinVector<PColorVector<RComplex<float>, Nc>, Ns>;
using HalfFermionSite = PSpinVector<PColorVector<RComplex<double>, Nc>, 2>;
using StaggeredFermionSite = PSpinVector<PColorVector<RComplex<double>, Nc>, 1>;
using StaggeredFermionFSite = PSpinVector<PColorVector<RComplex<float>, Nc>, 1>;
using PropagatorSite = PSpinMatrix<PColorMatrix<RComplex<double>, Nc>, Ns>;
using PropagatorFSite = PSpinMatrix<PColorMatrix<RComplex<float>, Nc>, Ns>;
using StaggeredPropagatorSite = PSpinMatrix<PColorMatrix<RComplex<double>, Nc>, 1>;
using StaggeredPropagatorFSite = PSpinMatrix<PColorMatrix<RComplex<float>, Nc>, 1>;
using SpinMatrixSite = PSpinMatrix<PScalar<RComplex<double>>, Ns>;

using LatticeColorMatrix = OLattice<ColorMatrixSite>;
using LatticeColorMatrixD3 = LatticeColorMatrix;
using LatticeColorVector = OLattice<ColorVectorSite>;
using LatticeFermion = OLattice<FermionSite>;
using LatticeHalfFermion = OLattice<HalfFermionSite>;
using LatticeStaggeredFermion = OLattice<StaggeredFermionSite>;
using LatticePropagator = OLattice<PropagatorSite>;
using LatticeStaggeredPropagator = OLattice<StaggeredPropagatorSite>;
using LatticeSpinMatrix = OLattice<SpinMatrixSite>;
using LatticeComplex = OLattice<ComplexSite>;
using LatticeReal = OLattice<RealSite>;
using LatticeInteger = OLattice<IntegerSite>;
using LatticeBoolean = OLattice<BooleanSite>;
using LatticeSeed = OLattice<SeedSite>;
using LatticeColorMatrixF = OLattice<ColorMatrixFSite>;
using LatticeColorVectorF = OLattice<ColorVectorFSite>;
using LatticeFermionF = OLattice<FermionFSite>;
using LatticeStaggeredFermionF = OLattice<StaggeredFermionFSite>;
using LatticePropagatorF = OLattice<PropagatorFSite>;
using LatticeStaggeredPropagatorF = OLattice<StaggeredPropagatorFSite>;
using LatticeComplexF = OLattice<ComplexFSite>;

using Real = OScalar<RealSite>;
using RealF = OScalar<RealFSite>;
using Complex = OScalar<ComplexSite>;
using Integer = OScalar<IntegerSite>;
using Boolean = OScalar<BooleanSite>;
using Seed = OScalar<SeedSite>;
using SpinMatrix = OScalar<SpinMatrixSite>;
using ColorMatrix = OScalar<ColorMatrixSite>;
using ColorVector = OScalar<ColorVectorSite>;
using Fermion = OScalar<FermionSite>;
using StaggeredFermion = OScalar<StaggeredFermionSite>;
using Propagator = OScalar<PropagatorSite>;

// Site objects are plain words: no padding, nothing but the words, so that
// site arrays can be copied as bytes and handed to kernels.
#define FENN_SITE_SIZE(Site, bytes)                                                                                    \
  static_assert(sizeof(Site) == (bytes) && std::is_trivially_copyable_v<Site> && std::is_standard_layout_v<Site>,      \
                #Site " is not a plain block of " #bytes " bytes");
// Each size is components times word size: 3 * 3 complex doubles of 16 bytes give 144, and a
// propagator has 4 * 4 of these, 2304. A user-written copy constructor or destructor in a level
// class would fail the trivially copyable test here.
FENN_SITE_SIZE(ColorMatrixSite, 144)
FENN_SITE_SIZE(ColorVectorSite, 48)
FENN_SITE_SIZE(FermionSite, 192)
FENN_SITE_SIZE(HalfFermionSite, 96)
FENN_SITE_SIZE(StaggeredFermionSite, 48)
FENN_SITE_SIZE(PropagatorSite, 2304)
FENN_SITE_SIZE(StaggeredPropagatorSite, 144)
FENN_SITE_SIZE(SpinMatrixSite, 256)
FENN_SITE_SIZE(ComplexSite, 16)
FENN_SITE_SIZE(RealSite, 8)
FENN_SITE_SIZE(IntegerSite, 4)
FENN_SITE_SIZE(BooleanSite, 1)
FENN_SITE_SIZE(SeedSite, 16)
FENN_SITE_SIZE(ColorMatrixFSite, 72)
FENN_SITE_SIZE(ColorVectorFSite, 24)
FENN_SITE_SIZE(FermionFSite, 96)
FENN_SITE_SIZE(StaggeredFermionFSite, 24)
FENN_SITE_SIZE(PropagatorFSite, 1152)
FENN_SITE_SIZE(StaggeredPropagatorFSite, 72)
FENN_SITE_SIZE(ComplexFSite, 8)
FENN_SITE_SIZE(RealFSite, 4)
#undef FENN_SITE_SIZE

// The class parts (constructors, destructor, copy, zeroing) of every named
// field, compiled in the library.
extern template class OLattice<ColorMatrixSite>;
// Extern applies to the ordinary members of the class; member templates are still instantiated
// where they are used. Without a matching explicit instantiation, a listed type can fail at link
// time.
extern template class OLattice<ColorVectorSite>;
extern template class OLattice<FermionSite>;
extern template class OLattice<HalfFermionSite>;
// Same 48 bytes as ColorVectorSite but a different type, with a spin level of extent 1, so it
// needs its own instantiation.
extern template class OLattice<StaggeredFermionSite>;
extern template class OLattice<PropagatorSite>;
extern template class OLattice<StaggeredPropagatorSite>;
extern template class OLattice<SpinMatrixSite>;
extern template class OLattice<ComplexSite>;
// One double per site: random accepts it, while gaussian rejects it at compile time because it
// needs an even number of words.
extern template class OLattice<RealSite>;
extern template class OLattice<IntegerSite>;
extern template class OLattice<BooleanSite>;
// Four int limbs per site. The fills in random.h reject this type, as they accept double words
// only.
extern template class OLattice<SeedSite>;
// The float fields start here; random and gaussian refuse them as well, for the same reason.
extern template class OLattice<ColorMatrixFSite>;
extern template class OLattice<ColorVectorFSite>;
extern template class OLattice<FermionFSite>;
extern template class OLattice<StaggeredFermionFSite>;
extern template class OLattice<PropagatorFSite>;
extern template class OLattice<StaggeredPropagatorFSite>;
extern template class OLattice<ComplexFSite>;

} // namespace Fenn
