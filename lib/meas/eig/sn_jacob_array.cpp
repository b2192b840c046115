/*
 * Provides the five-dimensional entry points of the Jacobi routine in sn_jacob_impl.h. The plain
 * function calls the template, which converts tol to double and passes the other arguments through
 * unchanged.
 */
#include "meas/eig/sn_jacob_array.h"

#include "meas/eig/sn_jacob_impl.h"

namespace Tamrik {

template <class T>
int SN_Jacob_Array_t(Fenn::multi2d<T>& psi, int N, Fenn::multi1d<Fenn::Real>& lambda,
                     Fenn::multi1d<Fenn::Complex>& off_diag, Fenn::Real tol, int max_sweeps,
                     const Fenn::OrderedSubset& s) {
  return EigDetail::jacobi(psi, N, lambda, off_diag, EigVec::toDouble(tol), max_sweeps, s);
}

// Supplies the one instantiation that the header declares extern, so including files link to it.
template int SN_Jacob_Array_t(Fenn::multi2d<Fenn::LatticeFermion>&, int, Fenn::multi1d<Fenn::Real>&,
                              Fenn::multi1d<Fenn::Complex>&, Fenn::Real, int,
                              const Fenn::OrderedSubset&);

int SN_Jacob_Array(Fenn::multi2d<Fenn::LatticeFermion>& psi, int N,
                   Fenn::multi1d<Fenn::Real>& lambda, Fenn::multi1d<Fenn::Complex>& off_diag,
                   Fenn::Real tol, int max_sweeps, const Fenn::OrderedSubset& s) {
  return SN_Jacob_Array_t(psi, N, lambda, off_diag, tol, max_sweeps, s);
}

} // namespace Tamrik
