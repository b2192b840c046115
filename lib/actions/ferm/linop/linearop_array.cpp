/*
 * The five-dimensional counterparts of the defaults in linearop.cpp, sharing its stop function.
 */
#include "actions/ferm/linop/linearop_array.h"

namespace Tamrik {

template <class T, class P, class Q>
void DiffLinearOperatorArray<T, P, Q>::deriv(P&, const Fenn::multi1d<T>&, const Fenn::multi1d<T>&, PlusMinus) const {
  LinOpDefaults::stop("deriv: not implemented");
}

template <class T, class P, class Q>
void DslashLinearOperatorArray<T, P, Q>::operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi,
                                                     PlusMinus isign) const {
  // Resizing has to come before both calls, since each apply fills only one checkerboard and a
  // later resize would lose it. The this-> is required because size() comes from a base class that
  // depends on T.
  chi.resize(this->size());
  apply(chi, psi, isign, 0);
  apply(chi, psi, isign, 1);
}

template <class T, class P, class Q>
void DslashLinearOperatorArray<T, P, Q>::deriv(P&, const Fenn::multi1d<T>&, const Fenn::multi1d<T>&,
                                               PlusMinus) const {
  LinOpDefaults::stop("deriv: not implemented");
}

// A hopping operator overriding only this form still stops in the form without cb, which does not
// sum over checkerboards.
template <class T, class P, class Q>
void DslashLinearOperatorArray<T, P, Q>::deriv(P&, const Fenn::multi1d<T>&, const Fenn::multi1d<T>&, PlusMinus,
                                               int) const {
  LinOpDefaults::stop("deriv: not implemented");
}

template class DiffLinearOperatorArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class DslashLinearOperatorArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
