/*
 * Holds the out-of-line defaults of the operator interfaces: derivatives that end the job through
 * LinOpDefaults::stop, and the full hopping application composed of two checkerboard ones.
 */
#include "actions/ferm/linop/linearop.h"

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

namespace LinOpDefaults {
void stop(const char* what) {
  FennIO::cerr << what << std::endl;
  Fenn::Fenn_abort(1);
}
} // namespace LinOpDefaults

template <class T, class P, class Q>
void DiffLinearOperator<T, P, Q>::deriv(P&, const T&, const T&, PlusMinus) const {
  LinOpDefaults::stop("deriv: not implemented");
}

// chi and psi must be different fields: the second apply reads psi on checkerboard 0, which the
// first has just written in chi.
template <class T, class P, class Q>
void DslashLinearOperator<T, P, Q>::operator()(T& chi, const T& psi, PlusMinus isign) const {
  apply(chi, psi, isign, 0);
  apply(chi, psi, isign, 1);
}

template <class T, class P, class Q>
void DslashLinearOperator<T, P, Q>::deriv(P&, const T&, const T&, PlusMinus) const {
  LinOpDefaults::stop("deriv: not implemented");
}

template <class T, class P, class Q>
void DslashLinearOperator<T, P, Q>::deriv(P&, const T&, const T&, PlusMinus, int) const {
  LinOpDefaults::stop("deriv: not implemented");
}

// The header declares these instantiations extern, so other units link against the ones here; a
// further field type needs its line in both places.
template class LinearOperator<Fenn::LatticeFermion>;
template class LinearOperator<Fenn::LatticeStaggeredFermion>;
template class DiffLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class DiffLinearOperator<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
template class DslashLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class DslashLinearOperator<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
