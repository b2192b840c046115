/*
 * Puts unit entries or random phases into colour-vector and fermion fields. The deterministic
 * fillers check their indices, build a single site value with one entry equal to 1, then store it
 * on the node that owns the site or spread it over the lattice, with a mask for the hyperplane
 * case. The noise fillers walk the spin and colour components in a fixed order and draw
 * whole-lattice uniform fields from the shared generator, so the order of the draws is part of the
 * result.
 */
#include "meas/sources/source_fillers.h"

#include "fenn/builders.h"
#include "fenn/components.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "util/constants.h"

namespace Tamrik {

namespace {

constexpr unsigned Nc = 3;
constexpr unsigned Ns = 4;

void checkColor(int c) {
  // The cast makes a negative index a very large unsigned value, so one comparison covers both
  // ends: -1 fails, and so does 3, because Nc - 1 is 2.
  if (static_cast<unsigned>(c) > Nc - 1) {
    Fenn::Fenn_error_exit("invalid color index");
  }
}
void checkSpin(int s) {
  if (static_cast<unsigned>(s) > Ns - 1) {
    Fenn::Fenn_error_exit("invalid spin index");
  }
}

Fenn::FermionSite unitSpinor(int c, int s) {
  Fenn::FermionSite e;
  for (unsigned ss = 0; ss < Ns; ++ss) {
    for (unsigned cc = 0; cc < Nc; ++cc) {
      e.elem(ss).elem(cc) = Fenn::RComplex<double>(0.0, 0.0);
    }
  }
  e.elem(s).elem(c) = Fenn::RComplex<double>(1.0, 0.0);
  return e;
}

// The site coord of a field, on the node that holds it.
template <class F, class S> void storeAt(F& a, const Fenn::multi1d<int>& coord, const S& site) {
  // The linear index addresses this node's own storage, so without the test the other nodes would
  // overwrite an unrelated site.
  if (Fenn::Layout::nodeNumber() == Fenn::Layout::nodeNumber(coord)) {
    a.elem(Fenn::Layout::linearSiteIndex(coord)) = site;
  }
}

// +1 or -1 per site from one uniform fill; exactly 0.5 gives -1.
Fenn::LatticeReal z2Sign() {
  Fenn::LatticeReal r;
  Fenn::random(r);
  Fenn::LatticeReal plus = 1.0;
  Fenn::LatticeReal minus = -1.0;
  Fenn::LatticeReal sign = Fenn::where(r > 0.5, plus, minus);
  return sign;
}

// The primary template has no body, so a field type needs its own specialisation here before
// z2_src_t can be built for it.
template <class T> constexpr int spinsOf();
template <> constexpr int spinsOf<Fenn::LatticeFermion>() {
  return 4;
}
template <> constexpr int spinsOf<Fenn::LatticeStaggeredFermion>() {
  return 1;
}

} // namespace

void srcfil(Fenn::LatticeFermion& a, const Fenn::multi1d<int>& coord, int color_index,
            int spin_index) {
  checkColor(color_index);
  checkSpin(spin_index);
  storeAt(a, coord, unitSpinor(color_index, spin_index));
}

void srcfil(Fenn::LatticeStaggeredFermion& a, const Fenn::multi1d<int>& coord, int color_index) {
  checkColor(color_index);
  Fenn::StaggeredFermionSite e;
  for (unsigned cc = 0; cc < Nc; ++cc) {
    e.elem(0).elem(cc) = Fenn::RComplex<double>(0.0, 0.0);
  }
  e.elem(0).elem(color_index) = Fenn::RComplex<double>(1.0, 0.0);
  storeAt(a, coord, e);
}

void srcfil(Fenn::LatticeColorVector& a, const Fenn::multi1d<int>& coord, int color_index) {
  checkColor(color_index);
  Fenn::ColorVectorSite e;
  for (unsigned cc = 0; cc < Nc; ++cc) {
    e.elem().elem(cc) = Fenn::RComplex<double>(0.0, 0.0);
  }
  e.elem().elem(color_index) = Fenn::RComplex<double>(1.0, 0.0);
  storeAt(a, coord, e);
}

void walfil(Fenn::LatticeFermion& a, int slice, int mu, int color_index, int spin_index) {
  checkColor(color_index);
  checkSpin(spin_index);
  Fenn::OScalar<Fenn::FermionSite> e;
  e.elem() = unitSpinor(color_index, spin_index);
  Fenn::LatticeFermion unit;
  unit = e;
  Fenn::LatticeFermion nothing = Fenn::zero;
  // The whole field is replaced, unlike in srcfil. A slice that no site has as its coordinate
  // gives a zero field.
  a = Fenn::where(Fenn::Layout::latticeCoordinate(mu) == slice, unit, nothing);
}

void boxfil(Fenn::LatticeFermion& a, int color_index, int spin_index) {
  checkColor(color_index);
  checkSpin(spin_index);
  Fenn::OScalar<Fenn::FermionSite> e;
  e.elem() = unitSpinor(color_index, spin_index);
  a = e;
}

template <class T> void z2_src_t(T& a) {
  // The loop reads a back through peekSpin before all of it is written, so it must start from a
  // defined value.
  a = Fenn::zero;
  Fenn::LatticeColorVector tmp = Fenn::zero;
  for (int s = 0; s < spinsOf<T>(); ++s) {
    for (unsigned c = 0; c < Nc; ++c) {
      // Two statements fix the order of the draws; as two arguments of cmplx they could be
      // evaluated in either order.
      const Fenn::LatticeReal re = z2Sign();
      const Fenn::LatticeReal im = z2Sign();
      Fenn::LatticeComplex z = Fenn::cmplx(re, im);
      // Taking the spin out, changing one colour and putting it back keeps the colours of earlier
      // passes: at c = 1, tmp still carries colour 0.
      tmp = Fenn::peekSpin(a, s);
      Fenn::pokeColor(tmp, z, c);
      Fenn::pokeSpin(a, tmp, s);
    }
  }
}

// The header only declares the template, so users of it in other files link against these two
// instantiations.
template void z2_src_t<Fenn::LatticeFermion>(Fenn::LatticeFermion&);
template void z2_src_t<Fenn::LatticeStaggeredFermion>(Fenn::LatticeStaggeredFermion&);

void z2_src(Fenn::LatticeFermion& a) {
  z2_src_t(a);
}
void z2_src(Fenn::LatticeStaggeredFermion& a) {
  z2_src_t(a);
}

void z2_src(Fenn::LatticeFermion& a, int slice, int mu) {
  Fenn::LatticeFermion noise;
  // The full 4 * 3 * 2 = 24 fills are drawn whichever slice is kept, so the generator advances
  // equally for each slice.
  z2_src_t(noise);
  Fenn::LatticeFermion nothing = Fenn::zero;
  a = Fenn::where(Fenn::Layout::latticeCoordinate(mu) == slice, noise, nothing);
}

void zN_src(Fenn::LatticeFermion& a, int N) {
  // floor(N r) with N < 1 would give no roots of unity at all.
  if (N < 1) {
    Fenn::Fenn_error_exit("zN_src: N = %d must be at least 1", N);
  }
  a = Fenn::zero;
  const double w = twopi / static_cast<double>(N);
  Fenn::LatticeColorVector tmp = Fenn::zero;
  for (unsigned s = 0; s < Ns; ++s) {
    for (unsigned c = 0; c < Nc; ++c) {
      Fenn::LatticeReal r;
      Fenn::random(r);
      // For N = 4 and r = 0.6, floor(2.4) = 2 gives theta = pi and an entry of -1 up to rounding.
      Fenn::LatticeReal theta = w * Fenn::floor(static_cast<double>(N) * r);
      Fenn::LatticeComplex z = Fenn::cmplx(Fenn::cos(theta), Fenn::sin(theta));
      tmp = Fenn::peekSpin(a, s);
      Fenn::pokeColor(tmp, z, c);
      Fenn::pokeSpin(a, tmp, s);
    }
  }
}

} // namespace Tamrik
