#pragma once
// M^dag M of an operator A: chi = A^dag (A psi) for either sign (the product
// is Hermitian), on A's subset, costing two applications of A per site.
//
//   MdagMLinOp<T>             over a LinearOperator
//   DiffMdagMLinOp<T,P,Q>     over a DiffLinearOperator, with A's boundary
//                             condition and the derivative of M^dag M
//   MdagMLinOpArray<T>        over a LinearOperatorArray
//   DiffMdagMLinOpArray<T,P,Q>
//
// Each takes over an operator just created (or shares one held in a handle).
// Applications are collective. Instantiated for LatticeFermion (and
// DiffMdagMLinOp for LatticeStaggeredFermion too).

#include "actions/ferm/linop/linearop.h"
#include "actions/ferm/linop/linearop_array.h"
#include "init/handle.h"

namespace Tamrik {

template <class T>
class MdagMLinOp : public LinearOperator<T> {
public:
  using LinearOperator<T>::operator();
  explicit MdagMLinOp(const LinearOperator<T>* A_) : A(A_) {}
  explicit MdagMLinOp(const Handle<const LinearOperator<T>>& A_) : A(A_) {}
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }
  unsigned long nFlops() const override { return 2 * A->nFlops(); }

private:
  Handle<const LinearOperator<T>> A;
};

template <class T, class P, class Q>
class DiffMdagMLinOp : public DiffLinearOperator<T, P, Q> {
public:
  using LinearOperator<T>::operator();
  explicit DiffMdagMLinOp(const DiffLinearOperator<T, P, Q>* A_) : A(A_) {}
  explicit DiffMdagMLinOp(const Handle<const DiffLinearOperator<T, P, Q>>& A_) : A(A_) {}
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }
  unsigned long nFlops() const override { return 2 * A->nFlops(); }
  const FermBC<T, P, Q>& getFermBC() const override { return A->getFermBC(); }
  // A.deriv(chi, A psi, MINUS) + A.deriv(A chi, psi, PLUS); isign is ignored.
  void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign, const Fenn::Real& epsilon) const override;

private:
  Handle<const DiffLinearOperator<T, P, Q>> A;
};

template <class T>
class MdagMLinOpArray : public LinearOperatorArray<T> {
public:
  using LinearOperatorArray<T>::operator();
  explicit MdagMLinOpArray(const LinearOperatorArray<T>* A_) : A(A_) {}
  explicit MdagMLinOpArray(const Handle<const LinearOperatorArray<T>>& A_) : A(A_) {}
  int size() const override { return A->size(); }
  void operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }
  unsigned long nFlops() const override { return 2 * A->nFlops(); }

private:
  Handle<const LinearOperatorArray<T>> A;
};

template <class T, class P, class Q>
class DiffMdagMLinOpArray : public DiffLinearOperatorArray<T, P, Q> {
public:
  using LinearOperatorArray<T>::operator();
  explicit DiffMdagMLinOpArray(const DiffLinearOperatorArray<T, P, Q>* A_) : A(A_) {}
  explicit DiffMdagMLinOpArray(const Handle<const DiffLinearOperatorArray<T, P, Q>>& A_) : A(A_) {}
  int size() const override { return A->size(); }
  void operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }
  unsigned long nFlops() const override { return 2 * A->nFlops(); }
  const FermBC<T, P, Q>& getFermBC() const override { return A->getFermBC(); }
  void deriv(P& ds_u, const Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign) const override;
  void deriv(P& ds_u, const Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign,
             const Fenn::Real& epsilon) const override;

private:
  Handle<const DiffLinearOperatorArray<T, P, Q>> A;
};

extern template class MdagMLinOp<Fenn::LatticeFermion>;
extern template class DiffMdagMLinOp<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class DiffMdagMLinOp<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
extern template class MdagMLinOpArray<Fenn::LatticeFermion>;
extern template class DiffMdagMLinOpArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
