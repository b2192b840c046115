#pragma once
// The four-dimensional operator interfaces every Dirac-type operator is used
// through:
//
//   LinearOperator<T>          chi = M psi (PLUS) or M^dag psi (MINUS) on
//                              subset(); nFlops() per site of subset()
//   DiffLinearOperator<T,P,Q>  adds the operator's fermion boundary condition
//                              and the derivative with respect to the links
//   UnprecLinearOperator       acts on all sites
//   DslashLinearOperator       a hopping term, applied one checkerboard at a
//                              time (apply writes checkerboard cb only)
//
// Operators are immutable; every operation is const. Applying an operator
// that shifts fields exchanges halos: it is collective, all nodes apply the
// same operators in the same order. A default that "stops" prints its
// message on the error stream and ends the job with status 1 (an operation
// the concrete class was meant to provide).
//
// Instantiated for LatticeFermion and LatticeStaggeredFermion.

#include "actions/ferm/fermbcs/fermbc.h"
#include "fenn/lattice.h"
#include "fenn/subset.h"

namespace Tamrik {

enum PlusMinus { PLUS = 1, MINUS = -1 };

// The opposite sign: the adjoint of an adjoint.
inline PlusMinus operator-(PlusMinus isign) { return isign == PLUS ? MINUS : PLUS; }

namespace LinOpDefaults {
// Prints what (e.g. "deriv: not implemented") and ends the job with status 1.
[[noreturn]] void stop(const char* what);
} // namespace LinOpDefaults

template <class T>
class LinearOperator {
public:
  virtual ~LinearOperator() {}
  virtual void operator()(T& chi, const T& psi, PlusMinus isign) const = 0;
  // Only operators evaluated by an inner iteration use epsilon.
  virtual void operator()(T& chi, const T& psi, PlusMinus isign, Fenn::Real /*epsilon*/) const {
    (*this)(chi, psi, isign);
  }
  virtual const Fenn::OrderedSubset& subset() const = 0;
  // Floating-point operations per site of subset() for one application; a
  // caller multiplies it by the subset's sites once per application.
  virtual unsigned long nFlops() const { return 0; }
};

template <class T, class P, class Q>
class DiffLinearOperator : public LinearOperator<T> {
public:
  virtual const FermBC<T, P, Q>& getFermBC() const = 0;
  // ds_u = d(chi^dag M psi)/dU (of chi^dag M^dag psi for MINUS), per
  // direction. Stops unless the operator provides it.
  virtual void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const;
  virtual void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign, const Fenn::Real& /*epsilon*/) const {
    deriv(ds_u, chi, psi, isign);
  }
};

template <class T, class P, class Q>
class UnprecLinearOperator : public DiffLinearOperator<T, P, Q> {
public:
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
};

template <class T, class P, class Q>
class DslashLinearOperator : public DiffLinearOperator<T, P, Q> {
public:
  using LinearOperator<T>::operator();
  using DiffLinearOperator<T, P, Q>::deriv;
  // Both checkerboards: apply on cb 0, then on cb 1.
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  // Stops.
  void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  // chi on checkerboard cb only, from psi on the other one.
  virtual void apply(T& chi, const T& psi, PlusMinus isign, int cb) const = 0;
  // Stops unless the operator provides it.
  virtual void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign, int cb) const;
};

extern template class LinearOperator<Fenn::LatticeFermion>;
extern template class LinearOperator<Fenn::LatticeStaggeredFermion>;
extern template class DiffLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class DiffLinearOperator<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
extern template class DslashLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class DslashLinearOperator<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
