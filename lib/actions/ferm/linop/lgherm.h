#pragma once
// Hermitian forms built with gamma_5 (the product numbered 15):
//
//   lgherm<T>         chi = gamma_5 A psi on A's subset, for either sign
//                     (gamma_5 M is Hermitian for the Wilson-type operators)
//   lg5RHermArray<T>  chi[n] = gamma_5 (A psi)[N - 1 - n]: the reflection of
//                     the fifth dimension, then gamma_5, for either sign
//
// gamma_5 only flips signs: nFlops() is A's. Applications are collective.
// Instantiated for LatticeFermion.

#include "actions/ferm/linop/linearop.h"
#include "actions/ferm/linop/linearop_array.h"
#include "init/handle.h"

namespace Tamrik {

template <class T>
class lgherm : public LinearOperator<T> {
public:
  using LinearOperator<T>::operator();
  explicit lgherm(const LinearOperator<T>* A_) : A(A_) {}
  explicit lgherm(const Handle<const LinearOperator<T>>& A_) : A(A_) {}
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }
  unsigned long nFlops() const override { return A->nFlops(); }

private:
  Handle<const LinearOperator<T>> A;
};

template <class T>
class lg5RHermArray : public LinearOperatorArray<T> {
public:
  using LinearOperatorArray<T>::operator();
  explicit lg5RHermArray(const LinearOperatorArray<T>* A_) : A(A_) {}
  explicit lg5RHermArray(const Handle<const LinearOperatorArray<T>>& A_) : A(A_) {}
  int size() const override { return A->size(); }
  void operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }
  unsigned long nFlops() const override { return A->nFlops(); }

private:
  Handle<const LinearOperatorArray<T>> A;
};

extern template class lgherm<Fenn::LatticeFermion>;
extern template class lg5RHermArray<Fenn::LatticeFermion>;

} // namespace Tamrik
