#pragma once
// The five-dimensional operator interfaces: the four-dimensional ones of
// linearop.h on an array of size() four-dimensional fields, one per slice of
// the fifth dimension.
//
//   LinearOperatorArray<T>          chi = M psi (PLUS) or M^dag psi (MINUS)
//   DiffLinearOperatorArray<T,P,Q>  adds the boundary condition and deriv
//   UnprecLinearOperatorArray       acts on all sites
//   DslashLinearOperatorArray       a hopping term, one checkerboard at a time
//
// Callers pass chi with size() slices (only the hopping form resizes chi
// itself) and psi with at least size() slices. nFlops() counts per site of
// subset() and per slice. Applications are collective, as for the
// four-dimensional forms. Instantiated for LatticeFermion.

#include "actions/ferm/linop/linearop.h"
#include "fenn/multi.h"

namespace Tamrik {

template <class T>
class LinearOperatorArray {
public:
  virtual ~LinearOperatorArray() {}
  virtual int size() const = 0;
  virtual void operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign) const = 0;
  virtual void operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign,
                          Fenn::Real /*epsilon*/) const {
    (*this)(chi, psi, isign);
  }
  virtual const Fenn::OrderedSubset& subset() const = 0;
  virtual unsigned long nFlops() const { return 0; }
};

template <class T, class P, class Q>
class DiffLinearOperatorArray : public LinearOperatorArray<T> {
public:
  virtual const FermBC<T, P, Q>& getFermBC() const = 0;
  // Stops unless the operator provides it.
  virtual void deriv(P& ds_u, const Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign) const;
  virtual void deriv(P& ds_u, const Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign,
                     const Fenn::Real& /*epsilon*/) const {
    deriv(ds_u, chi, psi, isign);
  }
};

template <class T, class P, class Q>
class UnprecLinearOperatorArray : public DiffLinearOperatorArray<T, P, Q> {
public:
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
};

template <class T, class P, class Q>
class DslashLinearOperatorArray : public DiffLinearOperatorArray<T, P, Q> {
public:
  using LinearOperatorArray<T>::operator();
  using DiffLinearOperatorArray<T, P, Q>::deriv;
  // chi resized to size() slices (its contents are lost), then apply on cb 0
  // and on cb 1.
  void operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign) const override;
  // Stops.
  void deriv(P& ds_u, const Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign) const override;
  virtual void apply(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign, int cb) const = 0;
  // Stops unless the operator provides it.
  virtual void deriv(P& ds_u, const Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign,
                     int cb) const;
};

// A work field shaped for an operator: one field, or size() slices.
namespace LinOpFields {
template <class T>
T like(const LinearOperator<T>&) {
  return T();
}
template <class T>
Fenn::multi1d<T> like(const LinearOperatorArray<T>& a) {
  return Fenn::multi1d<T>(a.size());
}
} // namespace LinOpFields

extern template class DiffLinearOperatorArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class DslashLinearOperatorArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
