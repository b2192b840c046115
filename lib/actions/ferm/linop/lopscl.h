#pragma once
// A scaled operator: chi = s A psi, the scaling applied on A's subset only
// (sites outside keep what A wrote). lopscl over a LinearOperator,
// lopsclArray over a LinearOperatorArray (every slice scaled). nFlops() is
// A's plus one multiplication per real word of a site.
//
// Applications are collective. Instantiated for LatticeFermion with C = Real.

#include "actions/ferm/linop/linearop.h"
#include "actions/ferm/linop/linearop_array.h"
#include "init/handle.h"

namespace Tamrik {

template <class T, class C>
class lopscl : public LinearOperator<T> {
public:
  using LinearOperator<T>::operator();
  lopscl(const LinearOperator<T>* A_, const C& s_) : A(A_), s(s_) {}
  lopscl(const Handle<const LinearOperator<T>>& A_, const C& s_) : A(A_), s(s_) {}
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }
  unsigned long nFlops() const override;

private:
  Handle<const LinearOperator<T>> A;
  C s;
};

template <class T, class C>
class lopsclArray : public LinearOperatorArray<T> {
public:
  using LinearOperatorArray<T>::operator();
  lopsclArray(const LinearOperatorArray<T>* A_, const C& s_) : A(A_), s(s_) {}
  lopsclArray(const Handle<const LinearOperatorArray<T>>& A_, const C& s_) : A(A_), s(s_) {}
  int size() const override { return A->size(); }
  void operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }
  unsigned long nFlops() const override;

private:
  Handle<const LinearOperatorArray<T>> A;
  C s;
};

extern template class lopscl<Fenn::LatticeFermion, Fenn::Real>;
extern template class lopsclArray<Fenn::LatticeFermion, Fenn::Real>;

} // namespace Tamrik
