/*
 * Transports quark fields along lattice axes with the links that keep the result covariant, and
 * builds first and second differences from those moves. Both public shift forms check the
 * direction and then run the same loop, shiftInPlace, one on a copy and the other on the caller's
 * field. rightNabla subtracts two such displacements. rightB and rightD feed its output through it
 * again in secondOrder, where a tensor function picks the direction pairs and their signs.
 */
#include "meas/smear/displace.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/map.h"
#include "util/ferm/antisymtensor.h"
#include "util/ferm/symtensor.h"

namespace Tamrik {

namespace {

void checkDirection(const char* who, int dir) {
  if (dir < 0 || dir >= Fenn::Nd) {
    FennIO::cerr << who << ": invalid direction: dir=" << dir << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// Does not check dir, which indexes u, so callers run checkDirection first. A length of 0 enters
// neither branch and leaves chi unchanged.
template <class T>
void shiftInPlace(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, T& chi, int length, int dir) {
  if (length > 0) {
    for (int n = 0; n < length; ++n) {
      // The neighbour's value is fetched before the local link multiplies it. For length 2 the
      // second pass wraps the first, giving U(x) U(x+dir) chi(x+2 dir).
      const T tmp = Fenn::shift(chi, +1, dir);
      chi = u[dir] * tmp;
    }
  } else if (length < 0) {
    for (int n = 0; n < -length; ++n) {
      // Backwards the order is reversed: the link joining x-dir to x is stored at x-dir, so its
      // adjoint must be applied there before the shift carries the product to x.
      const T tmp = Fenn::adj(u[dir]) * chi;
      chi = Fenn::shift(tmp, -1, dir);
    }
  }
}

template <class T>
T displaceT(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const T& chi, int length, int dir) {
  checkDirection("displace", dir);
  T result = chi;
  shiftInPlace(u, result, length, dir);
  return result;
}

template <class T>
void displacementT(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, T& chi, int length, int dir) {
  checkDirection("displacement", dir);
  shiftInPlace(u, chi, length, dir);
}

// Sum over the (i, j) pairs where the tensor of mu is non-zero, with the
// inner derivative along i and the outer along j, weighted by the entry.
Fenn::LatticePropagator secondOrder(const Fenn::LatticePropagator& F,
                                    const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu,
                                    int length, int (*tensor)(int, int, int)) {
  Fenn::LatticePropagator result = Fenn::zero;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int e = tensor(mu, i, j);
      // For mu = 0 and the antisymmetric tensor only (1,2) and (2,1) pass, giving N_2 N_1 F - N_1
      // N_2 F. Each pair costs four displacements, so zero entries are skipped.
      if (e != 0) {
        result += Fenn::Real(double(e)) * rightNabla(rightNabla(F, u, i, length), u, j, length);
      }
    }
  }
  return result;
}

} // namespace

#define TAMRIK_DISPLACE_FORMS(Field)                                                               \
  Field displace(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Field& chi, int length,   \
                 int dir) {                                                                        \
    return displaceT(u, chi, length, dir);                                                         \
  }                                                                                                \
  void displacement(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Field& chi, int length,      \
                    int dir) {                                                                     \
    displacementT(u, chi, length, dir);                                                            \
  }

TAMRIK_DISPLACE_FORMS(Fenn::LatticeStaggeredFermion)
TAMRIK_DISPLACE_FORMS(Fenn::LatticeFermion)
TAMRIK_DISPLACE_FORMS(Fenn::LatticeColorVector)
TAMRIK_DISPLACE_FORMS(Fenn::LatticePropagator)
TAMRIK_DISPLACE_FORMS(Fenn::LatticeStaggeredPropagator)

#undef TAMRIK_DISPLACE_FORMS

Fenn::LatticePropagator rightNabla(const Fenn::LatticePropagator& F,
                                   const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu,
                                   int length) {
  // Both terms start from the unchanged F. A negative length swaps them and flips the sign, while
  // length 0 gives zero.
  const Fenn::LatticePropagator forward = displace(u, F, length, mu);
  const Fenn::LatticePropagator backward = displace(u, F, -length, mu);
  return forward - backward;
}

Fenn::LatticePropagator rightB(const Fenn::LatticePropagator& F,
                               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu,
                               int length) {
  return secondOrder(F, u, mu, length, antiSymTensor3d);
}

Fenn::LatticePropagator rightD(const Fenn::LatticePropagator& F,
                               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu,
                               int length) {
  return secondOrder(F, u, mu, length, symTensor3d);
}

} // namespace Tamrik
